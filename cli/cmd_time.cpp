// gha, sun, earth: the sidereal angle and the Sun and Earth vectors at times.
#include <string>

#include "args.hpp"
#include "commands.hpp"
#include "numbers.hpp"
#include "output.hpp"
#include "progress.hpp"
#include "qeb2g/solar.hpp"
#include "qeb2g/time.hpp"
#include "time_arg.hpp"

namespace qeb2g::cli {
namespace {

// Prints astronomical quantities as CSV, one row for each requested time. The shared run_times
// parses the arguments, writes the header, starts each line with the time columns and hands it to
// a callable that appends the command's own values. The commands differ only in their help, header
// columns and callable, and each callable computes from the instant's jt.
constexpr OptionSpec time_options[] = {TIME_OPTIONS};

const char* const gha_help =
    "usage: qeb2g gha [--mjd|--days1950] TIME... | --from T0 --to T1 --step DT\n"
    "Greenwich mean sidereal angle (IAU 1982), degrees in [0, 360).\n"
    "Output CSV: utc,mjd,gha_deg  (utc,days1950,gha_deg with --days1950)\n";

const char* const sun_help =
    "usage: qeb2g sun [--mjd|--days1950] TIME... | --from T0 --to T1 --step DT\n"
    "Geocentric position of the Sun (Earth to Sun), km, equatorial coordinates of date,\n"
    "from the library's low-precision solar theory.\n"
    "Output CSV: utc,mjd,x_km,y_km,z_km  (utc,days1950,... with --days1950)\n";

const char* const earth_help =
    "usage: qeb2g earth [--mjd|--days1950] TIME... | --from T0 --to T1 --step DT\n"
    "Heliocentric position of the Earth (Sun to Earth), km, ecliptic coordinates of\n"
    "date (z is 0).\n"
    "Output CSV: utc,mjd,x_km,y_km,z_km  (utc,days1950,... with --days1950)\n";

// One row per requested time: the time columns, then the columns `row`
// appends; written as they are computed.
template <class Row>
int run_times(Words words, const char* help, const char* columns, const Row& row) {
  const Args args(words, time_options);
  if (args.help()) return print_help(help, time_help);
  // Here the positional arguments are the times themselves, beside those given by options.
  const TimePoints times(args, args.positional());
  Output out;
  // columns must start with a comma, as it is joined straight onto the time header.
  out.write(times.header() + columns + "\n");
  Progress progress("times", times.size());
  std::string line;
  for (std::size_t i = 0; i < times.size(); ++i) {
    const Instant t = times[i];
    line = times.columns(t);
    // The line already holds the time columns, so row must append, not assign, and add as many
    // fields as columns names, each with its comma in front.
    row(line, t);
    line += '\n';
    out.write(line);
    progress.advance();
  }
  progress.done();
  return out.close();
}

// Puts a comma before each component, so the result can follow the time columns directly and adds
// exactly three fields, x, y, z in order.
void append_vector(std::string& out, const double v[3]) {
  for (int k = 0; k < 3; ++k) {
    out += ',';
    append_number(out, v[k]);
  }
}

}  // namespace

int run_gha(Words words) {
  return run_times(words, gha_help, ",gha_deg", [](std::string& out, const Instant& t) {
    out += ',';
    append_number(out, qeb2g::time::gha(t.jt));
  });
}

// The library's vector is printed unscaled, so its unit must stay the km named in the header.
int run_sun(Words words) {
  return run_times(words, sun_help, ",x_km,y_km,z_km", [](std::string& out, const Instant& t) {
    double v[3];
    qeb2g::time::sun_vect(t.jt, v);
    append_vector(out, v);
  });
}

int run_earth(Words words) {
  return run_times(words, earth_help, ",x_km,y_km,z_km", [](std::string& out, const Instant& t) {
    double v[3];
    qeb2g::time::earth_vect(t.jt, v);
    append_vector(out, v);
  });
}

}  // namespace qeb2g::cli
