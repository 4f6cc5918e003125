// The field model, trace options and output columns of trace and footprint.
#include "trace_setup.hpp"

#include <cmath>
#include <limits>

#include "cli_error.hpp"
#include "numbers.hpp"
#include "time_arg.hpp"

namespace qeb2g::cli {

const char* const trace_options_help =
    "Field (GSM, at the time of each trace, with the dipole tilt of that time):\n"
    "  --internal igrf|dipole|none  the IGRF-14 main field, its centred dipole, or none (igrf)\n"
    "  --igrf-file SHC  the internal field (and the dipole of GSM) from an SHC file instead\n"
    "  --external none|t87|t89|t96|t01|ts05  the external model (none)\n"
    "  the external model's parameters as below; per row, CSV columns of the same names\n"
    "  replace them (the row wins)\n"
    "Tracing (Dormand-Prince 5(4) in arc length):\n"
    "  --tolerance T    local error per step relative to the distance (2e-5: footprints\n"
    "                   to about 0.004 degree in IGRF + t96)\n"
    "  --height KM      the inner sphere the lines end on, km above 6371.2 km (100)\n"
    "  --r0 RE          the same as its radius, Earth radii (1.015696), as C++ and Python\n"
    "  --rmax RE        the outer limit, Earth radii (60)\n"
    "  --stop none|model|t96|shue98  where the line leaves a magnetopause, stop (none):\n"
    "                   model: the external model's own (t96's; t01 and ts05 have none\n"
    "                   here), t96: the 1996 model's surface (with any model),\n"
    "                   shue98: that of Shue et al. (1998); each sized by the row's pdyn\n"
    "                   (and bz_imf); the end is magnetopause\n"
    "  --magnetopause   the same as --stop t96\n"
    "  --threads N      trace on N threads; the output is the same\n";

// Both spellings of the stop surface set one value, so giving both is refused even when they
// agree.
field::ModelInputs trace_model_inputs(const Args& args) {
  const auto stop = args.get("stop");
  if (stop && args.has("magnetopause")) {
    throw InputError("--magnetopause is --stop t96: give one of them");
  }
  // An explicit --stop wins, the bare --magnetopause flag becomes t96, and with neither the stop
  // is none. The stop name goes in with the model names, not into TraceOptions.
  field::ModelInputs in = option_inputs(args, args.get("external").value_or("none"),
                                        args.get("internal").value_or("igrf"),
                                        stop ? *stop : args.has("magnetopause") ? "t96" : "none");
  in.igrf_file = args.get("igrf-file").value_or("");
  return in;
}

field::Model parse_field_model(const Args& args) { return build_model(trace_model_inputs(args)); }

// Starts from the defaults in TraceOptions and overwrites only what the user gave. The check runs
// once at the end, on the complete set, and a non-empty text from it becomes the InputError.
trace::TraceOptions parse_trace_options(const Args& args) {
  trace::TraceOptions opt;
  if (const auto t = args.get("tolerance")) opt.tolerance = parse_number(*t, "--tolerance");
  // Both options write opt.r0, so one would silently override the other.
  if (args.has("height") && args.has("r0")) throw InputError("give one of --height, --r0");
  if (const auto r0 = args.get("r0")) opt.r0 = parse_number(*r0, "--r0");
  // Kilometres above the sphere become a radius in Earth radii: --height 100 gives 1 + 100 /
  // 6371.2 = 1.015696.
  if (const auto h = args.get("height"))
    opt.r0 = 1 + parse_number(*h, "--height") / trace::earth_radius_km;
  if (const auto r = args.get("rmax")) opt.r_outer = parse_number(*r, "--rmax");
  // The library's check, its message (names as in docs/names.md).
  if (const std::string why = trace::check_options(opt); !why.empty()) throw InputError(why);
  return opt;
}

// Rethrows the core's ModelError as InputError; an empty where leaves out the prefix and its
// colon, so the message stands alone.
void check_start(const trace::Vec3& start, std::string_view where) {
  try {
    field::check_start(start);
  } catch (const field::ModelError& e) {
    throw InputError(where.empty() ? std::string(e.what()) : std::string(where) + ": " + e.what());
  }
}

void check_time(const Instant& t, const field::Model& model) {
  try {
    // The core takes days since 1950 here, while the message shows the same instant as UTC text.
    field::check_time(t.days1950, model);
  } catch (const field::ModelError& e) {
    throw InputError("time " + format_utc(t) + ": " + e.what());
  }
}

namespace {

// These eleven names must stay in the order append_footprint writes its values; p is the prefix of
// the end, so n gives n_end, n_x and so on to n_height.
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
  // The nan keeps the column in place, so a row has as many fields as the header.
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
  // Two levels of blanking: a finite line that ends at the outer limit still shows its GSM and GEO
  // point, but its latitude, longitude and height are nan. The reason is written in either case.
  const bool ground = valid && f.reason == trace::EndReason::inner_sphere;
  for (const double v : {f.gsm[0], f.gsm[1], f.gsm[2], f.geo[0], f.geo[1], f.geo[2]})
    append_or_nan(out, v, valid);
  for (const double v : {f.lat_deg, f.lon_deg, f.geodetic_lat_deg, f.height_km})
    append_or_nan(out, v, ground);
}

}  // namespace

// One status, eleven columns for each end and six for the line make 29, which append_line must
// match in number and order.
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
  // The equator has its own flag, separate from finite: length and apex can be shown while these
  // four are nan.
  for (const double v : {l.equator[0], l.equator[1], l.equator[2], l.b_equator})
    append_or_nan(out, v, l.has_equator);
  for (const double v : {l.length, l.apex}) append_or_nan(out, v, finite);
}

}  // namespace qeb2g::cli
