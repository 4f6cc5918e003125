// gha, sun, earth: the sidereal angle and the Sun and Earth vectors at times.
#include <string>

#include "args.hpp"
#include "commands.hpp"
#include "numbers.hpp"
#include "qeb2g/solar.hpp"
#include "qeb2g/time.hpp"
#include "time_arg.hpp"

namespace qeb2g::cli {
namespace {

constexpr OptionSpec time_options[] = {
    {"at", true, true}, {"from"}, {"to"}, {"step"}};


const char* const gha_help =
    "usage: qeb2g gha TIME... | --from T0 --to T1 --step DT\n"
    "Greenwich mean sidereal angle (IAU 1982), degrees in [0, 360).\n"
    "Output CSV: utc,mjd,gha\n";

const char* const sun_help =
    "usage: qeb2g sun TIME... | --from T0 --to T1 --step DT\n"
    "Geocentric position of the Sun (Earth to Sun), km, equatorial coordinates of date,\n"
    "from the library's low-precision solar theory.\n"
    "Output CSV: utc,mjd,x,y,z\n";

const char* const earth_help =
    "usage: qeb2g earth TIME... | --from T0 --to T1 --step DT\n"
    "Heliocentric position of the Earth (Sun to Earth), km, ecliptic coordinates of\n"
    "date (z is 0).\n"
    "Output CSV: utc,mjd,x,y,z\n";

void append_time(std::string& out, const Instant& t) {
  out += format_utc(t.mjd);
  out += ',';
  append_number(out, t.mjd);
}

// One row per requested time: utc, mjd, then the columns `row` appends.
template <class Row>
int run_times(Words words, const char* help, const char* header, const Row& row) {
  const Args args(words, time_options);
  if (args.help()) return print_help(help, time_help);
  const std::vector<Instant> times = time_points(args, args.positional());
  std::string csv = header;
  for (const Instant& t : times) {
    append_time(csv, t);
    row(csv, t);
    csv += '\n';
  }
  return finish(csv);
}

void append_vector(std::string& out, const double v[3]) {
  for (int k = 0; k < 3; ++k) {
    out += ',';
    append_number(out, v[k]);
  }
}

}  // namespace

int run_gha(Words words) {
  return run_times(words, gha_help, "utc,mjd,gha\n", [](std::string& out, const Instant& t) {
    out += ',';
    append_number(out, qeb2g::time::gha(t.jt));
  });
}

int run_sun(Words words) {
  return run_times(words, sun_help, "utc,mjd,x,y,z\n", [](std::string& out, const Instant& t) {
    double v[3];
    qeb2g::time::sun_vect(t.jt, v);
    append_vector(out, v);
  });
}

int run_earth(Words words) {
  return run_times(words, earth_help, "utc,mjd,x,y,z\n", [](std::string& out, const Instant& t) {
    double v[3];
    qeb2g::time::earth_vect(t.jt, v);
    append_vector(out, v);
  });
}

}  // namespace qeb2g::cli
