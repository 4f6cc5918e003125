// igrf: the IGRF main field at points, for a time.
#include <cmath>
#include <optional>
#include <string>

#include "args.hpp"
#include "cli_error.hpp"
#include "commands.hpp"
#include "frame_time.hpp"
#include "numbers.hpp"
#include "output.hpp"
#include "point_flags.hpp"
#include "progress.hpp"
#include "qeb2g/geodesy.hpp"
#include "qeb2g/igrf.hpp"
#include "time_arg.hpp"
#include "triple_rows.hpp"

namespace qeb2g::cli {
namespace {

// Evaluates the main field at each input point and writes its three components, the total
// intensity and a status. The point's form, picked from the flags, decides the column names, the
// range checks, the evaluation call and the output names. The time is either one decimal year for
// all rows or each row's own, and the field is rebuilt only when that year changes. Options and
// header units are checked before any output, while coordinates and row times are checked as the
// rows arrive.
const char* const igrf_help =
    "usage: qeb2g igrf [--geodetic|--spherical|--geo] [--time TIME|--year Y] [A,B,C...]\n"
    "                  [--in FILE|-] [--model FILE.shc] [--degree N]\n"
    "The Earth's main field from the IGRF-14 (or another IGRF generation read from the\n"
    "SHC file of --model), nT, at the time of the row (decimal years 1900.0 to 2030.0;\n"
    "2025 to 2030 is the model's forecast; other times are refused), or at the decimal\n"
    "year of --year (2005.5 is the middle of 2005; a plain number after --time is not a\n"
    "year, and is refused without --mjd or --days1950).  Points:\n"
    "  --geodetic   (default) lat,lon,height: WGS84 geodetic latitude and east longitude\n"
    "               in degrees, height above the ellipsoid in km; gives north,east,down\n"
    "               (X, Y, Z of geomagnetism, down along the ellipsoid normal)\n"
    "  --spherical  r,colat,lon: geocentric distance in km, colatitude and east longitude\n"
    "               in degrees; gives br,btheta,bphi (outward, southward, eastward)\n"
    "  --geo        x,y,z: geocentric Earth-fixed (GEO) Cartesian km; gives bx,by,bz (GEO)\n"
    "and f, the total intensity.  --degree N truncates the series (1: the centred dipole).\n"
    "Output CSV: utc,mjd,A,B,C,<three components>,f,status (A,B,C named as the input,\n"
    "with the unit added where the name has none: lat_deg, r_km, x_km ...); with --year,\n"
    "year,A,B,C,...\n"
    "status 0: computed; 1: computed, but the point lies more than 20 km below the\n"
    "surface (geocentric distance below 6336.752 km, the WGS84 polar radius less\n"
    "20 km), where the series does not describe the field; -1: not finite (at the\n"
    "centre), and the exit status is then 1.  Flagged rows get one warning line per\n"
    "kind on standard error.  A latitude beyond 90 degrees, a colatitude outside 0 to\n"
    "180 or a negative distance is refused.\n";

constexpr OptionSpec igrf_options[] = {{"geodetic", false}, {"spherical", false}, {"geo", false},
                                       {"model"},           {"degree"},           {"year"},
                                       TRIPLE_ROW_OPTIONS};

// The values index the tables columns, outputs and units in run_igrf, as 0, 1 and 2, so a change
// of order here must be made in all three.
enum class Form { geodetic, spherical, geo };

}  // namespace

// Refusals of options and column units come before the header, but a latitude out of range is met
// only at its row, after the rows before it have been written.
int run_igrf(Words words) {
  const Args args(words, igrf_options);
  if (args.help()) return print_help(igrf_help, triple_rows_help);
  // Each flag counts as 0 or 1, so a sum above 1 means that two forms were asked for; none at all
  // means geodetic.
  const int forms = int(args.has("geodetic")) + int(args.has("spherical")) + int(args.has("geo"));
  if (forms > 1) throw InputError("give one of --geodetic, --spherical, --geo");
  const Form form = args.has("spherical") ? Form::spherical
                    : args.has("geo")     ? Form::geo
                                          : Form::geodetic;
  // Holds the model read from a file. The reference model below may refer into it, so it has to
  // live until the last row is done.
  std::optional<igrf::Model> file_model;
  if (const auto path = args.get("model")) {
    try {
      file_model = igrf::Model::read_shc(std::string(*path));
    } catch (const igrf::ShcError& e) {
      // Turned into an InputError that names the option, so a bad coefficient file is reported
      // like other bad input.
      throw InputError(std::string("--model: ") + e.what());
    }
  }
  const igrf::Model& model = file_model ? *file_model : igrf::Model::igrf14();
  // The upper limit is the degree of the model chosen above, not a fixed number, so the model has
  // to be known first.
  const int degree = args.get("degree")
                         ? parse_count(*args.get("degree"), "--degree", 1, model.degree())
                         : model.degree();
  static constexpr std::array<std::string_view, 3> columns[] = {
      {"lat", "lon", "height|h|alt"}, {"r", "colat", "lon"}, {"x", "y", "z"}};
  static constexpr const char* outputs[] = {"north,east,down,f", "br,btheta,bphi,f", "bx,by,bz,f"};
  if (const auto t = args.get("time")) {
    // A plain number is refused as everywhere; here it is most likely a year.
    bool explicit_scale = false;
    // Called only for explicit_scale; the scale it returns is not needed here. With --time 2005.5
    // and no scale option, the message then suggests --year 2005.5.
    time_scale(args, &explicit_scale);
    if (!explicit_scale && to_number(*t)) {
      throw InputError(plain_number_refusal(*t) + " (a decimal year is --year " + std::string(*t) +
                       ")");
    }
  }
  TripleRows rows(args, args.positional(), columns[static_cast<int>(form)]);
  if (form == Form::geo) {
    rows.require_frame("geo", "igrf --geo", " (write them with qeb2g sat ... --frame geo)");
  } else if (form == Form::geodetic) {
    rows.require_frame("geodetic", "igrf", " (write them with qeb2g sat ... --frame geodetic)");
  }
  // --year: one decimal year for every row, the IGRF's own time argument;
  // the model says whether it lies in its span.
  std::optional<igrf::Igrf> field;
  if (const auto text = args.get("year")) {
    if (args.has("time")) throw InputError("give --time or --year, not both");
    if (rows.has_time()) {
      throw InputError("--year given, but the CSV has a time column: each row has its own time");
    }
    // The one field for all rows is built here, before any row is read, and the row loop leaves it
    // as it is.
    field.emplace(model, parse_number(*text, "--year"), degree);
    if (!field->valid()) {
      throw InputError("--year " + std::string(*text) + " is outside the IGRF span (" +
                       igrf_span(model) + ")");
    }
  } else if (!rows.has_time()) {
    throw InputError("no time: give --time TIME or --year Y, or CSV with a utc, time, mjd or "
                     "days1950 column");
  }
  // Recorded now because the loop also fills field for rows with their own times; testing field
  // later would take those for a fixed year.
  const bool fixed_year = field.has_value();
  if (rows.from_csv() && !rows.unit().empty()) {
    const bool km = rows.unit() == "km";
    // Geodetic points pass this test, as two of their columns are angles; only the unit of their
    // height matters, and that is looked at below.
    if (form != Form::geodetic && !km) {
      throw InputError("positions in '" + rows.unit() + "': --spherical and --geo take km");
    }
  }
  const auto& names = rows.names();
  if (form == Form::geodetic) {
    // The height column's unit, when it names one, must be km.
    const std::string& h = names[2];
    // The unit is what follows the first underscore: height_km passes, height_m is refused with
    // 'm', and a plain height has no underscore and is taken as km.
    const auto bar = h.find('_');
    if (bar != std::string::npos && h.substr(bar + 1) != "km" && h.substr(bar + 1) != "KM") {
      throw InputError("heights in '" + h.substr(bar + 1) + "' (column " + h + "): --geodetic takes km");
    }
  }
  // The point's columns as the input names them, with the unit added where
  // the name has none, so that km never reach a reader of Earth radii.
  static constexpr std::array<std::string_view, 3> units[] = {
      {"deg", "deg", "km"}, {"km", "deg", "deg"}, {"km", "km", "km"}};
  std::string point_header;
  for (int k = 0; k < 3; ++k) {
    point_header += "," + names[k];
    // A name that already has an underscore stays as it is: lat,lon,height_km becomes
    // lat_deg,lon_deg,height_km.
    if (names[k].find('_') == std::string::npos) {
      point_header += '_';  // not "_" + std::string(...): a false g++ 12 -Wrestrict
      point_header += units[static_cast<int>(form)][k];
    }
  }
  Output out;
  out.write((fixed_year ? "year" : "utc,mjd") + point_header + "," +
            outputs[static_cast<int>(form)] + ",status\n");
  Progress progress("igrf", 0);
  // The decimal year field was built for. NaN compares unequal to any year, so for timed rows the
  // first one cannot match by accident.
  double year = fixed_year ? field->year() : NAN;
  std::string line;
  Triple p;
  std::optional<Instant> t;
  PointFlags flags;
  while (rows.next(p, t)) {
    line.clear();
    if (fixed_year) {
      append_number(line, year);
    } else {
      // The row's time is held to the span of the chosen model, which may differ from the built-in
      // one, before a field is built for it.
      check_igrf_time(*t, rows.where(), model);
      const double y = igrf::decimal_year(t->days1950);
      // Building a field is skipped while consecutive rows share a time. Only the last year is
      // remembered, so rows that alternate between two times rebuild it each time.
      if (!field || y != year) {
        field.emplace(model, y, degree);
        year = y;
      }
      append_time_columns(line, *t);
    }
    // Each check gives a null pointer for a good value and the reason otherwise. Cartesian points
    // have no range to check.
    const char* refused = form == Form::geodetic    ? geodesy::latitude_error(p[0])
                          : form == Form::spherical ? geodesy::colatitude_error(p[1])
                                                    : nullptr;
    // The distance is looked at only if the colatitude passed, so the first reason found is the
    // one reported.
    if (!refused && form == Form::spherical) refused = geodesy::distance_error(p[0]);
    if (refused) throw InputError(rows.where() + ": " + refused);
    const igrf::Vec3 b = form == Form::geodetic    ? field->field_geodetic(p[0], p[1], p[2])
                         : form == Form::spherical ? field->field_spherical(p[0], p[1], p[2])
                                                   : field->field_geo({p[0], p[1], p[2]});
    // Only the distance from the Earth's centre counts here, so a spherical point is placed on the
    // x axis at its r: 6300 km becomes (6300, 0, 0), which lies below the limit of 6336.752 km.
    const bool below = geodesy::below_surface_km(
        form == Form::geodetic    ? geodesy::geodetic_to_geo({p[0], p[1], p[2]})
        : form == Form::spherical ? geodesy::Vec3{p[0], 0, 0}
                                  : geodesy::Vec3{p[0], p[1], p[2]});
    const int status = geodesy::point_status(below, b);
    // With a fixed year the row has no time to name it by, so its place in the input is used
    // instead.
    flags.add(status, fixed_year ? rows.where() : format_utc(*t));
    // The intensity comes from the components just computed: 3, 4 and 12 give 13. A component that
    // is not finite makes it not finite too.
    append_values(line, {p[0], p[1], p[2], b[0], b[1], b[2],
                         std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2])});
    line += ',';
    line += std::to_string(status);
    line += '\n';
    out.write(line);
    progress.advance();
  }
  progress.done();
  flags.warn("igrf");
  // The output is closed before the exit status is chosen, because a failed close outranks flagged
  // rows.
  const int closed = out.close();
  return closed != exit_ok ? closed : flags.failed() ? exit_failed : exit_ok;
}

}  // namespace qeb2g::cli
