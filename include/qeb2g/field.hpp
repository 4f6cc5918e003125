// qeb2g: the magnetic field of the magnetosphere at a time, in GSM: an
// internal field plus an external one, with the dipole tilt of that time.
//
//   internal  igrf    the IGRF (embedded IGRF-14, or another generation read
//                     from its SHC file) of the time, all degrees
//             dipole  its centred dipole alone (g_1^0, g_1^1, h_1^1), of
//                     equatorial surface strength B0 = sqrt(g10^2 + g11^2 + h11^2)
//                     along the dipole axis of the time
//             none    no internal field
//   external  none, t87 or t89 at an activity level, t96 with its four
//             parameters, t01 and ts05 (the storm-time models,
//             docs/storm_models.md) with theirs; each gets the
//             tilt of the time (the frames' tilt: sine and cosine for t87 and
//             t89, the angle for the others) or a given one
//
// A model is described by a Model value, built and checked by make_model
// from names and numbers (ModelInputs): the one place where the tool, Python
// and C++ callers have their models refused, with one message (ModelError);
// docs/names.md maps its names across the front ends.
//
// Positions in GSM, Earth radii of 6371.2 km (the IGRF's reference radius and
// the unit of the external models); fields in nT, GSM.  GSM is the frame of
// qeb2g/frames.hpp at the time, rotated from GEO for the IGRF.
//
// A Field is built once per time and parameter set (the IGRF interpolated,
// the frames and the tilt computed, the external model's coefficients of the
// level, or the 1996 model's part that depends on its parameters and the tilt
// alone) and is then immutable: gsm() is const, allocates nothing and reads no
// per-thread state, so its result depends on its inputs alone, whatever the
// thread computed before.  (The host's entry points qeb2g/t87.hpp, t89.hpp,
// t96.hpp keep the per-thread caches the models define; a Field never uses
// them.)
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "qeb2g/frames.hpp"
#include "qeb2g/igrf.hpp"
#include "qeb2g/t96.hpp"
#include "qeb2g/trace.hpp"

namespace qeb2g::field {

using Vec3 = std::array<double, 3>;

enum class Internal { igrf, dipole, none };
enum class External { none, t87, t89, t96, t01, ts05 };
// Where a trace of the field stops besides the inner sphere and the outer
// limit: nowhere, the 1996 model's magnetopause (the model's own for t96;
// make_model's stop "t96" gives it any model, "model" t96 alone: t01 and
// ts05 have none to stop on here), or that of Shue et al. (1998), sized by
// the model's pdyn and bz_imf (qeb2g/magnetopause.hpp).
enum class Stop { none, model, shue98 };

// The driving parameters of the 2001 and 2005 storm-time models, in double
// precision (their interface).  Not yet in agreement with the author's
// reference values inside the magnetopause (docs/storm_models.md).
struct StormParams {
  double pdyn = 0, dst = 0, by_imf = 0, bz_imf = 0;  // nPa, nT, nT, nT
  double g1 = 0, g2 = 0;                             // t01's solar-wind indices
  std::array<double, 6> w{};                         // ts05's W1..W6
};

// The choice of field, a value type.  Build it with make_model, which checks
// every input; a Model assembled by hand is used as it is.
struct Model {
  Internal internal = Internal::igrf;
  External external = External::none;
  double level = 0;        // activity level 0..5 of t87 and t89
  t96::T96Params t96{};    // pdyn (nPa), dst (nT), by_imf, bz_imf (nT) of t96
  StormParams storm{};     // the parameters of t01 and ts05
  bool tilt_given = false; // the external model's tilt is `tilt`, not the time's
  double tilt = 0;         // radians, |tilt| <= pi/2, when tilt_given
  Stop stop = Stop::none;  // where make_trace_options stops a trace
  // The internal field's coefficients (igrf, dipole): null for the
  // built-in IGRF-14, else a model read from an SHC file.
  std::shared_ptr<const igrf::Model> igrf_model{};

  // The solar wind that sizes the model's magnetopause: pdyn and bz_imf of
  // t96, t01, ts05 (NaN for a model without them).
  double pdyn() const;
  double bz_imf() const;
  // Traces (fn()) drop the IGRF's degrees whose field at the point is at most
  // this, nT, by qeb2g/igrf.hpp's bound on them (0: every degree everywhere).
  double igrf_trace_bound_nT = igrf::default_trace_bound_nT;
};

bool operator==(const Model& a, const Model& b);

// The parameters a model may take, by their one name across the C++ API,
// the tool (--NAME and a column NAME) and Python (NAME=).
enum class Parameter { level, pdyn, dst, by_imf, bz_imf, g1, g2, w1, w2, w3, w4, w5, w6, tilt };
inline constexpr int parameter_count = 14;

struct ParameterInfo {
  Parameter id;
  const char* name;       // canonical name
  // Older spellings still read (nullptr: none): [0] a column and Python
  // alias (imf_by), [1] the tool's option alias (--by; as a column, by is a
  // field's own component, never the IMF).
  const char* aliases[2];
  const char* unit;       // "" for a dimensionless one
  double default_value;   // taken when it is not given (NaN: none, as for tilt)
};

// parameters: the table of every parameter, in the order of Parameter.
const ParameterInfo* parameters();
const ParameterInfo& info(Parameter p);
// find_parameter: the parameter of a name or an alias, or nullptr.
const ParameterInfo* find_parameter(std::string_view name);
// takes: the external model takes the parameter (tilt: every model does).
bool takes(External external, Parameter p);

// The names of the choices: "igrf", "dipole", "none"; "none", "t87", "t89",
// "t96", "t01", "ts05"; "none", "model", "shue98".
const char* name(Internal internal);
const char* name(External external);
const char* name(Stop stop);

// Why a model (or a time for it) was refused.
class ModelError : public std::invalid_argument {
 public:
  enum class Kind {
    unknown_name,  // no such internal, external model or stop
    not_taken,     // a parameter the model does not take
    not_finite,    // a parameter that is NaN or infinite
    out_of_range,  // level outside [0, 5], pdyn <= 0, |tilt| > 90 deg, beyond a float
    time,          // a time outside the IGRF's span
    file,          // an SHC file that cannot be read or is malformed
  };
  ModelError(Kind kind, std::string parameter, const std::string& message)
      : std::invalid_argument(message), kind_(kind), parameter_(std::move(parameter)) {}
  Kind kind() const { return kind_; }
  // The parameter (its canonical name, "internal", "external", "stop" or
  // "time") the error is about.
  const std::string& parameter() const { return parameter_; }

 private:
  Kind kind_;
  std::string parameter_;
};

// The inputs of a model as a front end reads them: names, and the values
// of the parameters that were given (absent ones take their default).
struct ModelInputs {
  std::string_view internal = "igrf";
  std::string_view external = "none";
  std::string_view stop = "none";  // also "t96": the 1996 model's surface (the model's own)
  std::string_view igrf_file;      // an SHC file of the internal field ("": the IGRF-14)
  // The internal field's model already read (a row's inputs reuse the
  // options'); when set, igrf_file is not read again.
  std::shared_ptr<const igrf::Model> igrf_model{};
  std::array<std::optional<double>, parameter_count> values{};

  std::optional<double>& operator[](Parameter p) { return values[static_cast<int>(p)]; }
  const std::optional<double>& operator[](Parameter p) const {
    return values[static_cast<int>(p)];
  }
};

// make_model: the model of the inputs, every input checked.  Throws
// ModelError: an unknown name; a given parameter the external model does not
// take; a parameter not finite; level outside [0, 5], pdyn <= 0, |tilt| > 90
// deg; a t96 parameter beyond single precision; stop "model" for a model
// without a magnetopause of its own, or "shue98" without the solar wind that
// sizes it (external none, t87, t89 take pdyn and bz_imf for it then).
// External "dipole" is read as "none" (the older name for it).
Model make_model(const ModelInputs& in);

// check_time: ModelError (Kind::time) unless the time (days since
// 1950-01-01 00:00 UT) lies in the span of the model's internal field (the
// IGRF-14's 1900.0 to 2030.0, or its SHC file's epochs).
void check_time(double days1950, const Model& model = {});

// make_trace_options: `base` with the model's stop surface sized by its
// solar wind.
trace::TraceOptions make_trace_options(const Model& model, const trace::TraceOptions& base);

// Flags of a point of the 2001 and 2005 models (Field::gsm's flags): its
// value is computed, but the point lies where the model is not valid.
enum Flag : int {
  flag_tailward = 1,       // x < -15 RE, tailward of the models' stated domain
  flag_not_converged = 2,  // the model's magnetopause frame did not converge
};

// The status of a field value at a point: geodesy::point_status (0 computed,
// 1 more than 20 km below the surface, -1 not finite), or 2 for a finite
// value above the surface at a point the model flags (Flag: beyond its
// stated domain).  The tool's status column and Python's status= arrays.
inline constexpr int point_outside_domain = 2;
int point_status(const Vec3& x, const Vec3& b, int flags);

// check_start: ModelError (Kind::out_of_range, parameter "start") when a
// trace's start lies inside the Earth, more than 20 km below its surface
// (geodesy::below_surface_re, the status 1 of every point function): the
// models describe no field there.  A start between the surface and the inner
// sphere is traced (trace::EndReason::below_inner going down).
void check_start(const Vec3& start);

class Field {
 public:
  // The field of `model` at jtime jt (Julian day at 0h UT, fraction of the day).
  // With model.tilt_given the external model gets that tilt; the internal
  // field and the frames stay those of the time.  With model.igrf_model the
  // internal field and the dipole that defines GSM are that model's.
  Field(const Model& model, const double jt[2]);
  // The same at a time in days1950 (days since 1950-01-01 00:00 UT).
  static Field at_days1950(const Model& model, double days1950);

  // True when the time lies in the IGRF's span (1900.0 to 2030.0, or the
  // SHC model's epochs); otherwise every field is NaN.
  bool valid() const { return frames_.valid() && igrf_.valid(); }
  const Model& model() const { return model_; }
  const frames::Frames& frames() const { return frames_; }
  const igrf::Igrf& igrf() const { return igrf_; }
  const frames::Tilt& tilt() const { return frames_.tilt(); }

  // gsm: the total field at a GSM position.
  //   x  position, GSM, RE
  //   returns B, nT, GSM (internal + external)
  //   flags  (the overload) written: 0 or an OR of the Flag values the
  //          external model gives the point (t01 and ts05 only)
  Vec3 gsm(const Vec3& x) const;
  Vec3 gsm(const Vec3& x, int& flags) const;
  // internal_gsm, external_gsm: the two parts.
  Vec3 internal_gsm(const Vec3& x) const;
  Vec3 external_gsm(const Vec3& x) const;
  // trace_gsm: gsm(x) with the IGRF's degrees that add at most
  // model().igrf_trace_bound_nT at x dropped (igrf::Igrf::field_geo with a
  // Truncation): within that bound of gsm(x), nT, GSM; the field traces follow.
  Vec3 trace_gsm(const Vec3& x) const;
  Vec3 external_gsm(const Vec3& x, int& flags) const;
  // The tilt the external model gets, radians (the given one, or the time's).
  double model_tilt() const { return tilt_; }
  // trace_gsm4: b[i] = trace_gsm(x[i]) for four positions, bit for bit, the
  // 1996 model's part of the four at once where the processor allows
  // (t96::t96_points).
  void trace_gsm4(const Vec3 x[4], Vec3 b[4]) const;

  // fn: this field for the tracer, trace_gsm (the object must outlive the
  // traces).
  trace::FieldFn fn() const;

 private:
  Vec3 trace_internal_gsm(const Vec3& x) const;  // trace_gsm's internal part
  Model model_;
  frames::Frames frames_;
  igrf::Igrf igrf_;
  igrf::Truncation trace_truncation_;  // igrf_'s, at model_.igrf_trace_bound_nT
  frames::Matrix gsm_to_geo_{}, geo_to_gsm_{};
  double b0_ = 0;  // dipole strength, nT
  double tilt_ = 0, sin_tilt_ = 0, cos_tilt_ = 1;  // the external model's tilt
  // What the external model derives once from its parameters and the tilt
  // (a level's coefficients; the 1996 model's setup), shared by every point
  // and never changed (null without an external model), defined where it
  // is used.
  struct ExternalPart;
  std::shared_ptr<const ExternalPart> external_;
};

// external_field: the external model of `model` alone at GSM points (RE), at
// the dipole tilt `tilt` (radians), nT, GSM; no time, no internal field.  The
// bits are those of the models' own batch functions: t87 and t89 get the
// tilt's sine and cosine, t96 the points, the tilt and its parameters in
// single precision (the Java host's interface) and gives floats, widened;
// t01 and ts05 are double.  flags[i] (when flags is not empty) gets the
// point's Flag values.  On the worker pool; returns 0, or -1 with nothing
// written when the sizes differ (or no worker could be started: then the
// caller may run it with threads = 1).
int external_field(const Model& model, double tilt, std::span<const Vec3> pos, std::span<Vec3> b,
                   std::span<int> flags, int threads);

// external_point: external_field at one point, on the calling thread, from
// its inputs alone (no per-thread cache; the level's coefficients and the 1996
// model's set-up are derived for the call).
Vec3 external_point(const Model& model, double tilt, const Vec3& pos, int* flags = nullptr);

// external_field (rows): the same with a model and a tilt per point (one of
// each for all when models or tilts hold one); runs of points with the same
// model and tilt go through one batch.
int external_field(std::span<const Model> models, std::span<const double> tilts,
                   std::span<const Vec3> pos, std::span<Vec3> b, std::span<int> flags,
                   int threads);

// Where a traced line meets the Earth (or wherever it ended), in the frames
// users map with.
struct Footprint {
  trace::EndReason reason = trace::EndReason::not_finite;
  Vec3 gsm{};                 // GSM, RE
  Vec3 geo{};                 // GEO, RE
  double r = 0;               // geocentric distance, RE
  double lat_deg = 0;         // geocentric latitude, degrees
  double lon_deg = 0;         // east longitude, degrees, (-180, 180]
  double geodetic_lat_deg = 0;  // WGS84 geodetic latitude of the point, degrees
  double height_km = 0;       // its height above the WGS84 ellipsoid, km
};

// footprint: the end of a trace in GEO, geocentric and geodetic coordinates,
// with the field's frames.
Footprint footprint(const Field& field, const trace::TraceEnd& end);

// A field line with its two footprints.
struct Line {
  trace::FieldLine line;
  Footprint north, south;  // line.north and line.south, converted
};

// trace_line: the field line of `field` through a GSM start point (RE), with
// its footprints.
Line trace_line(const Field& field, const Vec3& start_gsm, const trace::TraceOptions& opt);

// A request to stop a batch early: requested(context) is called, on the
// calling thread, about every period_ms milliseconds while the batch runs;
// once it returns true no further block of lines is begun.
struct StopCheck {
  bool (*requested)(void* context) = nullptr;
  void* context = nullptr;
  int period_ms = 50;
};

// trace_lines (rows): out[i] = trace_line(Field::at_days1950(model_i, t_i),
// starts[i], make_trace_options(model_i, base)) for every row, model_i =
// models[i] and t_i = days1950[i] (models[0], days1950[0] for all when one is
// given), bit for bit whatever the number of threads.  One Field is built
// per run of consecutive rows of the same model and time, and each run's
// lines are traced four at a time in lockstep (trace::trace_lines), in
// blocks on the worker pool; threads of 1 or below traces on the calling
// thread.  Returns 0; 1 when `stop` asked to stop (rows of blocks not begun
// are left as they were); -1, with nothing traced, when the sizes differ
// (out and starts; models and days1950 each of one row or of starts' rows),
// or when no worker thread could be started.
int trace_lines(std::span<const Model> models, std::span<const double> days1950,
                std::span<const Vec3> starts, const trace::TraceOptions& base,
                std::span<Line> out, int threads, const StopCheck* stop = nullptr);

}  // namespace qeb2g::field
