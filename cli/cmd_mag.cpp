// mlat, sm: solar-magnetic positions to and from altitude, magnetic latitude
// and magnetic local time.
#include <string>

#include "args.hpp"
#include "commands.hpp"
#include "numbers.hpp"
#include "output.hpp"
#include "progress.hpp"
#include "points.hpp"
#include "qeb2g/magcoords.hpp"

namespace qeb2g::cli {
namespace {

const char* const mlat_help =
    "usage: qeb2g mlat [X,Y,Z...] [--at X,Y,Z] [--in FILE|-]\n"
    "Solar-magnetic (SM) positions, Earth radii, to altitude above the sphere of\n"
    "6371.2 km (km), magnetic latitude (degrees) and magnetic local time (hours,\n"
    "12 towards the Sun).  Input CSV: columns x,y,z (or the first three columns).\n"
    "Output CSV: x,y,z,alt,mlat,mlt,frame (sm)\n";

const char* const sm_help =
    "usage: qeb2g sm [ALT,MLAT,MLT...] [--at ALT,MLAT,MLT] [--in FILE|-]\n"
    "Altitude (km), magnetic latitude (degrees) and magnetic local time (hours) to\n"
    "solar-magnetic (SM) positions, Earth radii.  Input CSV: columns alt,mlat,mlt\n"
    "(or the first three columns), so the output of mlat reads back.\n"
    "Output CSV: alt,mlat,mlt,x,y,z,frame (sm)\n";

// Rows of the input triple followed by the converted triple, a row at a time,
// and the frame of their positions (sm), so that a reader of GSM positions
// (field, trace) refuses them.
template <class Convert>
int run_conversion(Words words, const char* help, std::array<std::string_view, 3> in_names,
                   const char* header, const Convert& convert) {
  const Args args(words, point_options);
  if (args.help()) return print_help(help);
  PointStream points(args, args.positional(), "triple", in_names);
  Output out;
  out.write(header);
  Progress progress("rows", 0);
  std::string row;
  Triple p;
  while (points.next(p)) {
    double result[3];
    convert(p, result);
    row.clear();
    for (int k = 0; k < 3; ++k) {
      if (k) row += ',';
      append_number(row, p[k]);
    }
    for (int k = 0; k < 3; ++k) {
      row += ',';
      append_number(row, result[k]);
    }
    row += ",sm\n";
    out.write(row);
    progress.advance();
  }
  progress.done();
  return out.close();
}

}  // namespace

int run_mlat(Words words) {
  return run_conversion(words, mlat_help, {"x", "y", "z"}, "x,y,z,alt,mlat,mlt,frame\n",
                        [](const Triple& sm, double out[3]) {
                          qeb2g::mag::sm_to_mlat(sm.data(), out[0], out[1], out[2]);
                        });
}

int run_sm(Words words) {
  return run_conversion(words, sm_help, {"alt", "mlat", "mlt"}, "alt,mlat,mlt,x,y,z,frame\n",
                        [](const Triple& t, double out[3]) {
                          qeb2g::mag::mlat_to_sm(t[0], t[1], t[2], out);
                        });
}

}  // namespace qeb2g::cli
