// mlat, sm: solar-magnetic positions to and from altitude, magnetic latitude
// and magnetic local time.
#include <string>

#include "args.hpp"
#include "cli_error.hpp"
#include "commands.hpp"
#include "numbers.hpp"
#include "output.hpp"
#include "point_flags.hpp"
#include "points.hpp"
#include "progress.hpp"
#include "qeb2g/geodesy.hpp"
#include "qeb2g/magcoords.hpp"

namespace qeb2g::cli {
namespace {

// Runs both conversion commands through one streaming loop that reads a triple, converts it,
// classifies it and writes its CSV row before reading the next. run_mlat and run_sm supply the
// column names, the header and a lambda that does the conversion. The lambda fills the result
// array and returns the SM position, so one surface check serves both directions. Status flags
// gather in PointFlags during the loop and become warnings and the exit status after it.
const char* const mlat_help =
    "usage: qeb2g mlat [X,Y,Z...] [--at X,Y,Z] [--in FILE|-]\n"
    "Solar-magnetic (SM) positions, Earth radii, to altitude above the sphere of\n"
    "6371.2 km (km), magnetic latitude (degrees) and magnetic local time (hours,\n"
    "12 towards the Sun).  Input CSV: columns x,y,z (or the first three columns).\n"
    "Output CSV: x,y,z,alt,mlat,mlt,frame (sm),status\n"
    "status 0: computed; 1: the point lies more than 20 km below the Earth's surface\n"
    "(nearer the centre than 0.994593 RE, the WGS84 polar radius less 20 km); -1: not\n"
    "finite (the exit status is then 1).  Flagged rows get one warning line per kind.\n";

const char* const sm_help =
    "usage: qeb2g sm [ALT,MLAT,MLT...] [--at ALT,MLAT,MLT] [--in FILE|-]\n"
    "Altitude (km), magnetic latitude (degrees) and magnetic local time (hours) to\n"
    "solar-magnetic (SM) positions, Earth radii.  Input CSV: columns alt,mlat,mlt\n"
    "(or the first three columns), so the output of mlat reads back.\n"
    "Output CSV: alt,mlat,mlt,x,y,z,frame (sm),status, status as for qeb2g mlat.\n"
    "A latitude beyond 90 degrees or an altitude below -6371.2 km is refused.\n";

// Rows of the input triple followed by the converted triple, a row at a time,
// and the frame of their positions (sm), so that a reader of GSM positions
// (field, trace) refuses them.
// convert(in, out) returns the SM position (RE) of the row, checked for a
// point below the surface.
template <class Convert>
int run_conversion(Words words, const char* command, const char* help,
                   std::array<std::string_view, 3> in_names, const char* header,
                   const Convert& convert) {
  const Args args(words, point_options);
  if (args.help()) return print_help(help);
  PointStream points(args, args.positional(), "triple", in_names);
  Output out;
  out.write(header);
  Progress progress("rows", 0);
  std::string row;
  Triple p;
  PointFlags flags;
  for (std::size_t n = 1; points.next(p); ++n) {
    double result[3];
    const std::string where = "row " + std::to_string(n);
    // Must run before point_status, which reads the result array filled here. The row number,
    // counted from 1, goes along so that a refusal can name the row.
    const geodesy::Vec3 sm = convert(p, result, where);
    // The status joins two tests: the surface test uses the SM position, whichever side of the
    // conversion it is on, and the other looks at the three converted values.
    flags.add(geodesy::point_status(geodesy::below_surface_re(sm),
                                    {result[0], result[1], result[2]}),
              where);
    row.clear();
    for (int k = 0; k < 3; ++k) {
      if (k) row += ',';
      append_number(row, p[k]);
    }
    for (int k = 0; k < 3; ++k) {
      row += ',';
      append_number(row, result[k]);
    }
    row += ",sm,";
    // Same arguments as for the flags above, so the printed status and the warnings agree; change
    // both calls together.
    row += std::to_string(geodesy::point_status(geodesy::below_surface_re(sm),
                                                {result[0], result[1], result[2]}));
    row += '\n';
    out.write(row);
    progress.advance();
  }
  progress.done();
  flags.warn(command);
  const int closed = out.close();
  // A failure to close the output takes precedence over failed rows, and both are known only after
  // the last row.
  return closed != exit_ok ? closed : flags.failed() ? exit_failed : exit_ok;
}

}  // namespace

int run_mlat(Words words) {
  return run_conversion(words, "mlat", mlat_help, {"x", "y", "z"},
                        "x,y,z,alt,mlat,mlt,frame,status\n",
                        [](const Triple& sm, double out[3], const std::string&) {
                          qeb2g::mag::sm_to_mlat(sm.data(), out[0], out[1], out[2]);
                          // The input is already the SM position, so it goes back unchanged for
                          // the surface check.
                          return geodesy::Vec3{sm[0], sm[1], sm[2]};
                        });
}

int run_sm(Words words) {
  return run_conversion(words, "sm", sm_help, {"alt", "mlat", "mlt"},
                        "alt,mlat,mlt,x,y,z,frame,status\n",
                        [](const Triple& t, double out[3], const std::string& where) {
                          // Latitude is tested first, so a row with both values out of range
                          // reports its latitude. For example, a latitude of 95 in the third row
                          // throws an error starting "row 3: ", which ends the loop instead of
                          // giving the row a status.
                          const char* refused = geodesy::latitude_error(t[1]);
                          if (!refused) refused = geodesy::altitude_error(t[0]);
                          if (refused) throw InputError(where + ": " + refused);
                          qeb2g::mag::mlat_to_sm(t[0], t[1], t[2], out);
                          // Here the position is the output, so the surface check needs the
                          // conversion done first.
                          return geodesy::Vec3{out[0], out[1], out[2]};
                        });
}

}  // namespace qeb2g::cli
