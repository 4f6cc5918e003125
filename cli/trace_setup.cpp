// The field model, trace options and output columns of trace and footprint.
#include "trace_setup.hpp"

#include <cmath>
#include <limits>

#include "cli_error.hpp"
#include "numbers.hpp"

namespace qeb2g::cli {

const char* const trace_options_help =
    "Field (GSM, at the time of each trace, with the dipole tilt of that time):\n"
    "  --internal igrf|dipole  the IGRF-14 main field, or its centred dipole (igrf)\n"
    "  --external none|t87|t89|t96  the external model (none)\n"
    "  --level L               activity level 0..5 of t87 and t89\n"
    "  --pdyn P --dst D --by BY --bz BZ  the four t96 parameters (nPa, nT, nT, nT)\n"
    "Tracing (Dormand-Prince 5(4) in arc length):\n"
    "  --tolerance T    local error per step relative to the distance (2e-5: footprints\n"
    "                   to about 0.004 degree in IGRF + t96)\n"
    "  --height KM      the inner sphere the lines end on, km above 6371.2 km (100)\n"
    "  --rmax RE        the outer limit, Earth radii (60)\n"
    "  --stop t96|shue98  stop where the line leaves a magnetopause: the 1996 model's\n"
    "                   (sized by --pdyn, or 2 nPa) or that of Shue et al. (1998) (sized\n"
    "                   by --pdyn and --bz, or 2 nPa and 0 nT; with any --external,\n"
    "                   and per row by columns pdyn, imf_bz); the end is magnetopause\n"
    "  --magnetopause   the same as --stop t96\n"
    "  --threads N      trace on N threads; the output is the same\n";

field::Model parse_field_model(const Args& args, bool per_row) {
  field::Model m;
  const std::string_view internal = args.get("internal").value_or("igrf");
  if (internal == "igrf") {
    m.internal = field::Internal::igrf;
  } else if (internal == "dipole") {
    m.internal = field::Internal::dipole;
  } else {
    throw InputError("--internal must be igrf or dipole");
  }
  const std::string_view external = args.get("external").value_or("none");
  if (external == "none") {
    m.external = field::External::none;
  } else if (external == "t87") {
    m.external = field::External::t87;
  } else if (external == "t89") {
    m.external = field::External::t89;
  } else if (external == "t96") {
    m.external = field::External::t96;
  } else {
    throw InputError("--external must be none, t87, t89 or t96");
  }
  const bool tilt_model = m.external == field::External::t87 || m.external == field::External::t89;
  const bool t96 = m.external == field::External::t96;
  const bool shue98 = stops_at_shue98(args);
  for (const char* name : {"pdyn", "dst", "by", "bz"}) {
    const bool sizes_magnetopause = shue98 && (name[0] == 'p' || name[1] == 'z');
    if (!t96 && !sizes_magnetopause && args.has(name)) {
      throw InputError(std::string("--") + name + " is a parameter of --external t96");
    }
  }
  if (!tilt_model && args.has("level")) {
    throw InputError("--level is a parameter of --external t87 or t89");
  }
  const auto number = [&](const char* name, double fallback) {
    const auto text = args.get(name);
    if (!text) {
      if (!per_row) throw InputError(std::string("missing option --") + name);
      return fallback;
    }
    return parse_number(*text, std::string("--") + name);
  };
  if (tilt_model) m.level = number("level", std::numeric_limits<double>::quiet_NaN());
  if (t96) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    m.t96.pdyn = static_cast<float>(number("pdyn", nan));
    m.t96.dst = static_cast<float>(number("dst", nan));
    m.t96.by_imf = static_cast<float>(number("by", nan));
    m.t96.bz_imf = static_cast<float>(number("bz", nan));
  }
  if (!per_row) check_field_model(m, "options");
  return m;
}

void check_field_model(const field::Model& m, std::string_view where) {
  const std::string at = " (" + std::string(where) + ")";
  if (m.external == field::External::t87 || m.external == field::External::t89) {
    if (std::isnan(m.level)) throw InputError("no level: give --level L or a level column" + at);
    if (!(m.level >= 0 && m.level <= 5)) throw InputError("level must lie in [0, 5]" + at);
  }
  if (m.external == field::External::t96) {
    if (std::isnan(m.t96.pdyn)) throw InputError("no pdyn: give --pdyn P or a pdyn column" + at);
    if (!(m.t96.pdyn > 0) || !std::isfinite(m.t96.pdyn)) {
      throw InputError("pdyn must be above 0 nPa" + at);
    }
    for (const float v : {m.t96.dst, m.t96.by_imf, m.t96.bz_imf}) {
      if (!std::isfinite(v)) {
        throw InputError("dst, by and bz must be given (--dst, --by, --bz or columns dst, imf_by, "
                         "imf_bz), as floats" + at);
      }
    }
  }
}

trace::TraceOptions parse_trace_options(const Args& args, const field::Model& model) {
  trace::TraceOptions opt;
  if (const auto t = args.get("tolerance")) {
    opt.tolerance = parse_number(*t, "--tolerance");
    if (!(opt.tolerance >= 1e-13 && opt.tolerance <= 1e-2)) {
      throw InputError("--tolerance must lie in [1e-13, 1e-2]");
    }
  }
  if (const auto h = args.get("height")) {
    const double km = parse_number(*h, "--height");
    if (!(km >= 0 && km <= 10000)) throw InputError("--height must lie in [0, 10000] km");
    opt.r0 = 1 + km / trace::earth_radius_km;
  }
  if (const auto r = args.get("rmax")) {
    opt.r_outer = parse_number(*r, "--rmax");
    if (!(opt.r_outer > opt.r0 && opt.r_outer <= 1000)) {
      throw InputError("--rmax must lie above the inner sphere and at most at 1000 RE");
    }
  }
  const auto stop = args.get("stop");
  if (stop && args.has("magnetopause")) {
    throw InputError("--magnetopause is --stop t96: give one of them");
  }
  if (stop && *stop != "t96" && *stop != "shue98") throw InputError("--stop must be t96 or shue98");
  opt.stop_at_magnetopause = stop || args.has("magnetopause");
  if (stops_at_shue98(args)) opt.magnetopause = trace::Magnetopause::shue98;
  if (model.external == field::External::t96) {
    // The model's own solar wind (checked with the model; NaN until a row gives it).
    if (std::isfinite(model.t96.pdyn) && model.t96.pdyn > 0) opt.magnetopause_pdyn = model.t96.pdyn;
    if (std::isfinite(model.t96.bz_imf)) opt.magnetopause_bz = model.t96.bz_imf;
  } else if (opt.magnetopause == trace::Magnetopause::shue98) {
    if (const auto p = args.get("pdyn")) opt.magnetopause_pdyn = parse_number(*p, "--pdyn");
    if (const auto b = args.get("bz")) opt.magnetopause_bz = parse_number(*b, "--bz");
    check_magnetopause(opt, "options");
  }
  return opt;
}

bool stops_at_shue98(const Args& args) { return args.get("stop") == "shue98"; }

void check_magnetopause(const trace::TraceOptions& opt, std::string_view where) {
  if (const char* why = trace::check_magnetopause(opt)) {
    throw InputError(std::string(why) + " (" + std::string(where) + ")");
  }
}

namespace {

void append_footprint_header(std::string& out, const char* p) {
  for (const char* c : {"_end", "_x", "_y", "_z", "_geo_x", "_geo_y", "_geo_z", "_lat", "_lon",
                        "_gdlat", "_height"}) {
    out += ',';
    out += p;
    out += c;
  }
}

// ",v", or ",nan" where the value is not shown.
void append_or_nan(std::string& out, double v, bool shown) {
  out += ',';
  if (shown) {
    append_number(out, v);
  } else {
    out += "nan";
  }
}

// The end point (GSM, GEO) of every finite line; its latitude, longitude and
// height only where it is a footprint (the end lies on r0): an end at the
// outer limit, on the magnetopause, at a limit or below r0 is no footprint.
void append_footprint(std::string& out, const field::Footprint& f, bool valid) {
  out += ',';
  out += trace::name(f.reason);
  const bool ground = valid && f.reason == trace::EndReason::inner_sphere;
  for (const double v : {f.gsm[0], f.gsm[1], f.gsm[2], f.geo[0], f.geo[1], f.geo[2]})
    append_or_nan(out, v, valid);
  for (const double v : {f.lat_deg, f.lon_deg, f.geodetic_lat_deg, f.height_km})
    append_or_nan(out, v, ground);
}

}  // namespace

std::string line_header() {
  std::string h = ",status";
  append_footprint_header(h, "n");
  append_footprint_header(h, "s");
  h += ",eq_x,eq_y,eq_z,eq_b,length,apex";
  return h;
}

void append_line(std::string& out, const field::Line& line) {
  const trace::FieldLine& l = line.line;
  const bool finite = l.status != trace::LineStatus::not_finite;
  out += ',';
  out += trace::name(l.status);
  append_footprint(out, line.north, finite);
  append_footprint(out, line.south, finite);
  for (const double v : {l.equator[0], l.equator[1], l.equator[2], l.b_equator})
    append_or_nan(out, v, l.has_equator);
  for (const double v : {l.length, l.apex}) append_or_nan(out, v, finite);
}

}  // namespace qeb2g::cli
