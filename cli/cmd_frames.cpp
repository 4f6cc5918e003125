// convert, tilt: the geophysical frames of a time and the dipole tilt.
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "args.hpp"
#include "cli_error.hpp"
#include "csv.hpp"
#include "commands.hpp"
#include "frame_time.hpp"
#include "numbers.hpp"
#include "output.hpp"
#include "progress.hpp"
#include "qeb2g/frames.hpp"
#include "time_arg.hpp"
#include "time_column.hpp"
#include "triple_rows.hpp"

namespace qeb2g::cli {
namespace {

// Serves two commands that depend on the geophysical frames of a time: convert rotates triples
// from one frame to another, and tilt lists the dipole's tilt. Both build a FramesOfTimes from the
// solar wind, ask it for the frames of each row's time and write the row at once. For tilt, the
// times come either from the command line or from CSV; each source is wrapped in a callable that
// write_tilts draws from, so both share one loop and one row layout.
const char* const frames_help =
    "Frames (geocentric, right-handed, of the row's time):\n"
    "  gei  equatorial of date: z to the north celestial pole, x to the mean equinox of\n"
    "       date (the frame of element-set positions and of `qeb2g sun`)\n"
    "  geo  geographic, Earth-fixed: GEI turned by the mean sidereal angle (`qeb2g gha`)\n"
    "  mag  geomagnetic, Earth-fixed: z the IGRF dipole's northern pole, y = z_geo x z\n"
    "  gse  x to the Sun, z to the ecliptic pole of date\n"
    "  gsm  x to the Sun, the dipole in the x-z plane (the frame of `qeb2g field`)\n"
    "  sm   z the dipole, the Sun in the x-z plane (the frame of `qeb2g mlat`, `qeb2g sm`)\n"
    "  gsw  GSM with x against the solar wind of --wind VX,VY,VZ (km/s, GSE; default\n"
    "       -400,0,0, radial: GSW = GSM)\n"
    "The dipole is the IGRF-14's of the time (1900.0 to 2030.0; other times refused).\n";

const char* const convert_help =
    "usage: qeb2g convert --from FRAME --to FRAME [--time TIME] [X,Y,Z...] [--in FILE|-]\n"
    "                     [--wind VX,VY,VZ]\n"
    "Positions or vectors from one frame to another: rotated only, so any unit (km,\n"
    "Earth radii, nT) is kept; the unit suffix of the input columns (x_km, x_re) is\n"
    "kept in the output's.\n"
    "Output CSV: utc,mjd,x,y,z,frame   (x,y,z named as in the input; frame: --to)\n";

const char* const tilt_help =
    "usage: qeb2g tilt [--mjd|--days1950] TIME... | --from T0 --to T1 --step DT\n"
    "                  | --in FILE|- [--wind VX,VY,VZ]\n"
    "Dipole tilt of the time: the angle of the IGRF-14 dipole's northern pole from the\n"
    "GSM z axis, positive when it leans towards the Sun (northern summer), as the\n"
    "field models take it (`qeb2g field ... --tilt`); with --wind also the tilt in GSW.\n"
    "Times from CSV (--in FILE, \"-\" or piped standard input when no TIME is given):\n"
    "each row's time from its column utc (ISO-8601), else time (ISO-8601, or numbers\n"
    "with --mjd or --days1950), else mjd, else days1950; a file of numbers without a\n"
    "header is a time column.\n"
    "Output CSV: utc,mjd,tilt_deg,tilt_rad,sin_tilt,cos_tilt[,gsw_tilt_deg]\n";

constexpr OptionSpec convert_options[] = {{"from"}, {"to"}, {"wind"}, TRIPLE_ROW_OPTIONS};
constexpr OptionSpec tilt_options[] = {TIME_OPTIONS, {"wind"}, {"in"}};

// The accepted names are spelled out in the message as well as known to frame_named, so a new
// frame has to be added in both places.
frames::Frame frame_option(const Args& args, std::string_view option) {
  const std::string_view text = args.require(option);
  const auto f = frames::frame_named(text);
  if (!f) {
    throw InputError("--" + std::string(option) + ": unknown frame '" + std::string(text) +
                     "' (gei, geo, mag, gse, gsm, sm, gsw)");
  }
  return *f;
}

// Without --wind the radial wind stands in, for which GSW coincides with GSM.
frames::Vec3 wind_option(const Args& args) {
  const auto w = args.get("wind");
  if (!w) return frames::radial_wind_gse;
  const Triple v = parse_triple(*w, "--wind");
  // A zero velocity has no direction, and the GSW x axis is defined by that direction. One or two
  // zero components are fine, as in -400,0,0.
  if (v[0] == 0 && v[1] == 0 && v[2] == 0) throw InputError("--wind: the velocity is zero");
  return {v[0], v[1], v[2]};
}

}  // namespace

// Both frames, the wind, the presence of a time and the rows' declared frame are settled before
// the header is written; the loop then handles one row at a time.
int run_convert(Words words) {
  const Args args(words, convert_options);
  if (args.help()) return print_help(convert_help, (std::string(frames_help) + triple_rows_help).c_str());
  const frames::Frame from = frame_option(args, "from"), to = frame_option(args, "to");
  const frames::Vec3 wind = wind_option(args);
  TripleRows rows(args, args.positional(), {"x", "y", "z"});
  // The loop below dereferences each row's time without a test, which relies on this check.
  if (!rows.has_time()) {
    throw InputError("no time: give --time TIME, or CSV with a utc, time, mjd or days1950 column");
  }
  // Rows are held to the frame named by --from, because rotating coordinates of another frame
  // would give plausible but wrong numbers.
  rows.require_frame(frames::name(from), "convert --from " + std::string(frames::name(from)),
                     " (give --from the frame of the rows)");
  Output out;
  // The input's own names go into the header: x_km,y_km,z_km gives utc,mjd,x_km,y_km,z_km,frame,
  // so the unit travels with the values.
  const auto& names = rows.names();
  // The rows' new frame in a frame column, so that a reader of one frame
  // (field, trace: GSM) refuses the others.
  // Appended rather than "," + std::string(...): g++ 12 reports a false
  // -Wrestrict overlap for operator+(const char*, std::string&&).
  std::string frame_column = ",";
  // Built once before the loop, since the target frame is the same for all rows.
  frame_column += frames::name(to);
  out.write("utc,mjd," + names[0] + "," + names[1] + "," + names[2] + ",frame\n");
  Progress progress("convert", 0);
  FramesOfTimes frames_of(wind);
  std::string line;
  Triple v;
  std::optional<Instant> t;
  while (rows.next(v, t)) {
    const frames::Frames& f = frames_of.at(*t, rows.where());
    // A rotation changes direction but not length, so 3,4,0 still has length 5 in the new frame
    // and no unit needs to be known.
    const frames::Vec3 w = f.convert(from, to, {v[0], v[1], v[2]});
    line.clear();
    append_time_columns(line, *t);
    append_values(line, {w[0], w[1], w[2]});
    line += frame_column;
    line += '\n';
    out.write(line);
    progress.advance();
  }
  progress.done();
  return out.close();
}

namespace {

// A row of tilts for each time `next(t, where)` gives (false at the end;
// `where` names the time in messages), written as they are computed.
template <class Next>
int write_tilts(TimeScale scale, std::size_t count, const frames::Vec3& wind, bool with_wind,
                const Next& next) {
  // The loop knows nothing of where the times come from: it stops at the first false from next and
  // otherwise uses the t and where that next has filled in.
  Output out;
  out.write(time_header(scale) + ",tilt_deg,tilt_rad,sin_tilt,cos_tilt" +
            (with_wind ? ",gsw_tilt_deg\n" : "\n"));
  // A count of 0 stands for a number of rows not known in advance, as when they are read from CSV.
  Progress progress("tilt", count);
  FramesOfTimes frames_of(wind);
  std::string line, where;
  Instant t;
  while (next(t, where)) {
    const frames::Frames& f = frames_of.at(t, where);
    line = time_columns(scale, t);
    // The order must match the header: degrees, radians, sine, cosine. The angle is held in
    // radians, so 0.5 is printed as about 28.65 degrees and then as 0.5.
    append_values(line, {f.tilt().angle * (180.0 / std::numbers::pi), f.tilt().angle,
                         f.tilt().sin, f.tilt().cos});
    // Guarded by the same flag as the header's last column, so that rows and header keep the same
    // width.
    if (with_wind) append_values(line, {f.gsw_tilt().angle * (180.0 / std::numbers::pi)});
    line += '\n';
    out.write(line);
    progress.advance();
  }
  progress.done();
  return out.close();
}

// The tilt of each CSV row's time, a row at a time.
int tilt_of_rows(const Args& args, std::string_view file, const frames::Vec3& wind,
                 bool with_wind) {
  bool explicit_scale = false;
  const TimeScale scale = time_scale(args, &explicit_scale);
  // The name given here is for input without a header line, whose single column of numbers is then
  // taken as the time.
  RowReader reader(file, {"time"});
  const TimeColumn times(reader, scale, explicit_scale);
  if (!times.index()) {
    const char* const what = "no time: give TIME, or CSV with a utc, time, mjd or days1950 column";
    // With an empty header there is no useful place in the input to point to, so the message
    // stands alone.
    throw InputError(reader.header().empty() ? std::string(what) : reader.where() + ": " + what);
  }
  std::vector<std::string_view> fields;
  // The callable borrows reader, times and fields by reference; that holds because write_tilts
  // finishes before this function returns.
  return write_tilts(scale, 0, wind, with_wind, [&](Instant& t, std::string& where) {
    if (!reader.next(fields)) return false;
    t = times.at(reader, fields);
    where = reader.where();
    return true;
  });
}

}  // namespace

// The source is picked in order: --in, then times on the command line, then piped standard input.
// Only the CSV case goes to tilt_of_rows.
int run_tilt(Words words) {
  const Args args(words, tilt_options);
  if (args.help()) return print_help(tilt_help, time_help);
  const bool with_wind = args.has("wind");
  const frames::Vec3 wind = wind_option(args);
  // All ways of giving a time on the command line are counted, so that any of them conflicts with
  // --in and keeps standard input from being read.
  const bool times_given = !args.positional().empty() || args.has("at") || args.has("from") ||
                           args.has("to") || args.has("step");
  std::optional<std::string_view> file = args.get("in");
  if (file && times_given) {
    throw InputError("give times (TIME, --at or --from/--to/--step) or --in FILE, not both");
  }
  // A terminal is not read, so a bare command does not sit waiting for typed rows.
  if (!file && !times_given && !::isatty(STDIN_FILENO)) file = "-";
  if (file) return tilt_of_rows(args, *file, wind, with_wind);
  const TimePoints times(args, args.positional());
  // Every time is checked before the first row is written, so one time outside the span leaves no
  // partial table. The list is already in memory, which makes this possible here but not for CSV.
  for (std::size_t i = 0; i < times.size(); ++i) check_igrf_time(times[i], "TIME");
  // The position lives outside the callable and is captured by reference, because write_tilts
  // takes the callable as const.
  std::size_t i = 0;
  return write_tilts(times.scale(), times.size(), wind, with_wind,
                     [&](Instant& t, std::string& where) {
                       if (i == times.size()) return false;
                       // The index moves on with the copy, so each call yields one time and the
                       // call after the last returns false.
                       t = times[i++];
                       where = "TIME";
                       return true;
                     });
}

}  // namespace qeb2g::cli
