// A field model from the inputs a front end reads, every input checked here,
// so that the tool, Python and C++ callers refuse the same inputs with the
// same message.
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>

#include "qeb2g/constants.hpp"
#include "qeb2g/field.hpp"
#include "qeb2g/geodesy.hpp"
#include "qeb2g/igrf.hpp"

namespace qeb2g::field {
namespace {

// Default of the tilt: it stands for "take the tilt from the time".
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The rows must keep the order of the Parameter enumerators, because info() uses the enumerator as
// an index. A row holds the name, up to two aliases, the unit and the default used when the input
// is absent.
constexpr ParameterInfo kParameters[parameter_count] = {
    {Parameter::level, "level", {nullptr, nullptr}, "", 2.0},
    {Parameter::pdyn, "pdyn", {nullptr, nullptr}, "nPa", 2.0},
    {Parameter::dst, "dst", {nullptr, nullptr}, "nT", 0.0},
    {Parameter::by_imf, "by_imf", {"imf_by", "by"}, "nT", 0.0},
    {Parameter::bz_imf, "bz_imf", {"imf_bz", "bz"}, "nT", 0.0},
    {Parameter::g1, "g1", {nullptr, nullptr}, "", 0.0},
    {Parameter::g2, "g2", {nullptr, nullptr}, "", 0.0},
    {Parameter::w1, "w1", {nullptr, nullptr}, "", 0.0},
    {Parameter::w2, "w2", {nullptr, nullptr}, "", 0.0},
    {Parameter::w3, "w3", {nullptr, nullptr}, "", 0.0},
    {Parameter::w4, "w4", {nullptr, nullptr}, "", 0.0},
    {Parameter::w5, "w5", {nullptr, nullptr}, "", 0.0},
    {Parameter::w6, "w6", {nullptr, nullptr}, "", 0.0},
    {Parameter::tilt, "tilt", {nullptr, nullptr}, "rad", nan},
};

// The short form of a number in a message: %.17g without trailing noise.
std::string number(double v) {
  // Ten significant digits turn pi/2 into 1.570796327. The longest finite results, such as
  // -1.234567891e-308, take 17 characters and fit easily.
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", v);
  return text;
}

// Being noreturn, it ends the else branches of make_model: code after a refusal can rely on the
// input having been accepted.
[[noreturn]] void refuse(ModelError::Kind kind, const char* parameter, const std::string& text) {
  throw ModelError(kind, parameter, text);
}

// The models that take pdyn, dst, by_imf and bz_imf; takes() and the checks in make_model share
// this test.
bool solar_wind_model(External e) {
  return e == External::t96 || e == External::t01 || e == External::ts05;
}

}  // namespace

// Points at the first of parameter_count entries; there is no end marker.
const ParameterInfo* parameters() { return kParameters; }
const ParameterInfo& info(Parameter p) { return kParameters[static_cast<int>(p)]; }

// Exact match on the name or an alias, with case significant: "by" and "imf_by" both find by_imf.
// Unused alias slots are null and skipped. Returns null for an unknown name.
const ParameterInfo* find_parameter(std::string_view name) {
  for (const ParameterInfo& p : kParameters) {
    if (name == p.name) return &p;
    for (const char* a : p.aliases)
      if (a && name == a) return &p;
  }
  return nullptr;
}

// Tells whether the external model itself uses the parameter. The solar wind that a magnetopause
// stop needs is added separately in make_model.
bool takes(External e, Parameter p) {
  switch (p) {
    case Parameter::tilt: return true;
    case Parameter::level: return e == External::t87 || e == External::t89;
    case Parameter::pdyn:
    case Parameter::dst:
    case Parameter::by_imf:
    case Parameter::bz_imf: return solar_wind_model(e);
    case Parameter::g1:
    case Parameter::g2: return e == External::t01;
    // A parameter added to the enum without its own case would land here and be accepted by ts05
    // alone.
    default: return e == External::ts05;  // w1..w6
  }
}

const char* name(Internal i) {
  switch (i) {
    case Internal::igrf: return "igrf";
    case Internal::dipole: return "dipole";
    case Internal::none: return "none";
  }
  return "?";
}

// make_model compares the input with these strings, so changing one changes what callers may type
// as well as the messages.
const char* name(External e) {
  switch (e) {
    case External::none: return "none";
    case External::t87: return "t87";
    case External::t89: return "t89";
    case External::t96: return "t96";
    case External::t01: return "t01";
    case External::ts05: return "ts05";
  }
  return "?";
}

const char* name(Stop s) {
  switch (s) {
    case Stop::none: return "none";
    case Stop::model: return "model";
    case Stop::shue98: return "shue98";
  }
  return "?";
}

// The 1996 model keeps its solar wind as floats in t96, the others in storm. make_trace_options
// reads it through here and need not know which.
double Model::pdyn() const {
  return external == External::t96 ? t96.pdyn : storm.pdyn;
}

double Model::bz_imf() const { return external == External::t96 ? t96.bz_imf : storm.bz_imf; }

// Rows that compare equal are computed as one run with the first row's model, so a new member that
// affects the result must be added here. The IGRF model is compared by pointer: the same file read
// twice gives unequal models, which splits runs but does not alter results.
bool operator==(const Model& a, const Model& b) {
  return a.internal == b.internal && a.external == b.external && a.level == b.level &&
         a.t96.pdyn == b.t96.pdyn && a.t96.dst == b.t96.dst && a.t96.by_imf == b.t96.by_imf &&
         a.t96.bz_imf == b.t96.bz_imf && a.storm.pdyn == b.storm.pdyn &&
         a.storm.dst == b.storm.dst && a.storm.by_imf == b.storm.by_imf &&
         a.storm.bz_imf == b.storm.bz_imf && a.storm.g1 == b.storm.g1 &&
         a.storm.g2 == b.storm.g2 && a.storm.w == b.storm.w && a.tilt_given == b.tilt_given &&
         a.tilt == b.tilt && a.stop == b.stop && a.igrf_model == b.igrf_model &&
         a.igrf_trace_bound_nT == b.igrf_trace_bound_nT;
}

// Checks names first, then the IGRF file, the stop and the numbers, and fills the model's
// parameters last. The first input refused throws, so a message tells of one fault even if there
// are several.
Model make_model(const ModelInputs& in) {
  using Kind = ModelError::Kind;
  Model m;
  if (in.internal == "igrf") m.internal = Internal::igrf;
  else if (in.internal == "dipole") m.internal = Internal::dipole;
  else if (in.internal == "none") m.internal = Internal::none;
  else
    refuse(Kind::unknown_name, "internal",
           "unknown internal field '" + std::string(in.internal) + "' (igrf, dipole or none)");

  bool found = false;
  for (const External e : {External::none, External::t87, External::t89, External::t96,
                           External::t01, External::ts05}) {
    if (in.external == name(e)) m.external = e, found = true;
  }
  // Sets the external side alone; the internal field stays as in.internal chose it.
  if (in.external == "dipole") m.external = External::none, found = true;  // the older name
  if (!found)
    refuse(Kind::unknown_name, "external",
           "unknown external model '" + std::string(in.external) +
               "' (none, t87, t89, t96, t01 or ts05)");

  // A model already loaded wins over a file name, and the file is then not read. Either one is
  // refused without an internal field, which would ignore it.
  if (in.igrf_model || !in.igrf_file.empty()) {
    if (m.internal == Internal::none)
      refuse(Kind::not_taken, "igrf_file", "an SHC file takes the internal field igrf or dipole");
    if (in.igrf_model) {
      m.igrf_model = in.igrf_model;
    } else {
      // A reading error is rethrown as a ModelError, so callers have one type to catch for refused
      // inputs.
      try {
        m.igrf_model =
            std::make_shared<const igrf::Model>(igrf::Model::read_shc(std::string(in.igrf_file)));
      } catch (const igrf::ShcError& e) {
        refuse(Kind::file, "igrf_file", e.what());
      }
    }
  }

  if (in.stop == "none") m.stop = Stop::none;
  else if (in.stop == "model" || in.stop == "t96") m.stop = Stop::model;
  else if (in.stop == "shue98") m.stop = Stop::shue98;
  else
    refuse(Kind::unknown_name, "stop",
           "unknown stop '" + std::string(in.stop) + "' (none, model, t96 or shue98)");
  // "model" and "t96" lead to the same stop, but "model" asks for the external model's own
  // magnetopause. With t89, "t96" is accepted and "model" is refused.
  if (m.stop == Stop::model && in.stop == "model" && m.external != External::t96)
    refuse(Kind::not_taken, "stop",
           std::string("stop model: ") + name(m.external) +
               " has no magnetopause to stop on here (stop shue98 takes any model)");

  // The solar wind that sizes a Shue (or a 1996) magnetopause of a model
  // without one of its own.
  const bool wind_for_stop = m.stop != Stop::none && !solar_wind_model(m.external);
  // Final values by enumerator, given or default, filled in full before the range checks below
  // read them.
  double v[parameter_count];
  for (const ParameterInfo& p : kParameters) {
    const std::optional<double>& given = in[p.id];
    // With t89 and a shue98 stop, pdyn and bz_imf are accepted although t89 takes neither, while
    // dst is still refused.
    const bool for_stop =
        wind_for_stop && (p.id == Parameter::pdyn || p.id == Parameter::bz_imf);
    const bool taken = takes(m.external, p.id) || for_stop;
    // An input the model would ignore is refused and not silently dropped. An absent one passes
    // with its default.
    if (given && !taken) {
      // Names the models that do take the parameter: g1 given to t89 reads "t89 takes no g1 (t01
      // does)".
      std::string text = std::string(name(m.external)) + " takes no " + p.name;
      if (p.id == Parameter::pdyn || p.id == Parameter::bz_imf || p.id == Parameter::dst ||
          p.id == Parameter::by_imf)
        text += " (t96, t01 and ts05 do" +
                std::string(p.id == Parameter::pdyn || p.id == Parameter::bz_imf
                                ? ", and so does a shue98 stop"
                                : "") +
                ")";
      else if (p.id == Parameter::level)
        text += " (t87 and t89 do)";
      else if (p.id == Parameter::g1 || p.id == Parameter::g2)
        text += " (t01 does)";
      else
        text += " (ts05 does)";
      refuse(Kind::not_taken, p.name, text);
    }
    const double x = given ? *given : p.default_value;
    // Tested for given values alone, since the tilt's own default is NaN and must pass.
    if (given && !std::isfinite(x))
      refuse(Kind::not_finite, p.name, std::string(p.name) + " must be finite, not " + number(x));
    v[static_cast<int>(p.id)] = x;
  }
  const auto at = [&](Parameter p) { return v[static_cast<int>(p)]; };

  const double level = at(Parameter::level);
  // Both ends are accepted, as are levels between whole numbers.
  if (takes(m.external, Parameter::level) && !(level >= 0 && level <= 5))
    refuse(Kind::out_of_range, "level", "level must lie in [0, 5], not " + number(level));
  const double pdyn = at(Parameter::pdyn);
  // Also applies when a stop alone needs the pressure, so t89 with a shue98 stop and pdyn 0 is
  // refused.
  if ((solar_wind_model(m.external) || wind_for_stop) && !(pdyn > 0))
    refuse(Kind::out_of_range, "pdyn", "pdyn must be above 0 nPa, not " + number(pdyn));
  // Asks whether a tilt was given, not what it is: a given 0 fixes the tilt at 0, while an absent
  // one leaves it to the time.
  if (in[Parameter::tilt]) {
    const double tilt = at(Parameter::tilt);
    if (!(std::fabs(tilt) <= constants::pi / 2))
      refuse(Kind::out_of_range, "tilt",
             "tilt must lie within 90 deg (1.570796327 rad) of 0, not " + number(tilt) + " rad");
    m.tilt_given = true;
    m.tilt = tilt;
  }
  if (m.external == External::t96) {
    // The 1996 model's interface is single precision.
    for (const Parameter p : {Parameter::pdyn, Parameter::dst, Parameter::by_imf,
                              Parameter::bz_imf, Parameter::tilt}) {
      const double x = at(p);
      // Converting a double beyond the float range is undefined in C++, so it is refused before
      // the casts below: a dst of -1e39 stops here. An absent tilt is NaN and skipped.
      if (std::isfinite(x) && std::fabs(x) > FLT_MAX)
        refuse(Kind::out_of_range, info(p).name,
               std::string(info(p).name) + " " + number(x) +
                   " is beyond single precision (the 1996 model takes floats)");
    }
  }

  // v still holds the default 2 for a model without levels; 0 is stored instead, so an unused
  // value does not look like a choice.
  m.level = takes(m.external, Parameter::level) ? level : 0;
  // Just the parameters in use are copied, and the rest of the model keeps its initial values.
  if (m.external == External::t96) {
    m.t96 = {static_cast<float>(pdyn), static_cast<float>(at(Parameter::dst)),
             static_cast<float>(at(Parameter::by_imf)), static_cast<float>(at(Parameter::bz_imf))};
  } else if (solar_wind_model(m.external) || wind_for_stop) {
    m.storm.pdyn = pdyn;
    m.storm.bz_imf = at(Parameter::bz_imf);
    // A model that has the wind merely for its stop, such as t87, gets pdyn and bz_imf and no
    // more.
    if (solar_wind_model(m.external)) {
      m.storm.dst = at(Parameter::dst);
      m.storm.by_imf = at(Parameter::by_imf);
    }
    if (m.external == External::t01) {
      m.storm.g1 = at(Parameter::g1);
      m.storm.g2 = at(Parameter::g2);
    }
    if (m.external == External::ts05) {
      // Relies on w1 to w6 being consecutive enumerators: k = 2 reads w3.
      for (int k = 0; k < 6; ++k) m.storm.w[k] = at(static_cast<Parameter>(static_cast<int>(Parameter::w1) + k));
    }
  }
  return m;
}

// Throws if the time lies outside the span of the coefficients in use: the built-in IGRF's or
// those of the file's model. Both ends of a span are accepted.
void check_time(double days1950, const Model& model) {
  const double year = igrf::decimal_year(days1950);
  if (!model.igrf_model) {
    // Written as a negated range so that a NaN year, which fails both comparisons, is refused too.
    if (!(year >= 1900.0 && year <= 2030.0))
      throw ModelError(ModelError::Kind::time, "time",
                       "the time lies outside the IGRF's span (1900-01-01 to 2030-01-01)");
    return;
  }
  const igrf::Model& m = *model.igrf_model;
  if (!(year >= m.first_year() && year <= m.last_year()))
    throw ModelError(ModelError::Kind::time, "time",
                     "the time lies outside the span of the SHC file's model (" +
                         number(m.first_year()) + " to " + number(m.last_year()) + ")");
}

// The geodetic status comes first. The external model's flags matter only for a point that was
// otherwise computed, which they turn into point_outside_domain.
int point_status(const Vec3& x, const Vec3& b, int flags) {
  const int s = geodesy::point_status(geodesy::below_surface_re(x), b);
  return s == geodesy::point_computed && flags != 0 ? point_outside_domain : s;
}

// Refuses a start too deep in the Earth by throwing, and returns quietly otherwise. The limit in
// the message is the deep radius in km over the reference radius, to match r in Earth radii.
void check_start(const Vec3& start) {
  if (geodesy::below_surface_re(start)) {
    const double r = std::sqrt(start[0] * start[0] + start[1] * start[1] + start[2] * start[2]);
    char text[160];
    std::snprintf(text, sizeof text,
                  "start point at %.6f RE lies inside the Earth (more than 20 km below its "
                  "surface, r < %.6f RE): no field line starts there",
                  r, geodesy::deep_radius_km / igrf::reference_radius_km);
    throw ModelError(ModelError::Kind::out_of_range, "start", text);
  }
}

// The model decides about the magnetopause, overriding what base says; the other options are kept
// from base.
trace::TraceOptions make_trace_options(const Model& model, const trace::TraceOptions& base) {
  trace::TraceOptions opt = base;
  opt.stop_at_magnetopause = model.stop != Stop::none;
  // Without a stop the remaining magnetopause members stay as in base, and the flag just set to
  // false turns the stop off.
  if (model.stop == Stop::none) return opt;
  opt.magnetopause = model.stop == Stop::shue98 ? trace::Magnetopause::shue98
                                                : trace::Magnetopause::t96;
  // For models without a solar wind of their own, these are the values make_model stored in storm
  // for the stop.
  opt.magnetopause_pdyn = model.pdyn();
  opt.magnetopause_bz = model.bz_imf();
  return opt;
}

}  // namespace qeb2g::field
