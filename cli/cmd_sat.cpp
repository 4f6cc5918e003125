// sat: satellite positions and velocities from a file of two-line element sets.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "args.hpp"
#include "cli_error.hpp"
#include "commands.hpp"
#include "messages.hpp"
#include "numbers.hpp"
#include "parallel.hpp"
#include "qeb2g/orbit.hpp"
#include "time_arg.hpp"

namespace qeb2g::cli {
namespace {

const char* const sat_help =
    "usage: qeb2g sat FILE [--mjd|--days1950] --at TIME [--at TIME...] [--threads N] [--quiet]\n"
    "       qeb2g sat FILE [--mjd|--days1950] --from T0 --to T1 --step DT [--threads N] [--quiet]\n"
    "Position (km) and velocity (km/s) of a satellite from a file of two-line element\n"
    "sets (a title line, then the sets in order of epoch), near-Earth SGP4, in the\n"
    "inertial equatorial frame of the element sets.  Each time uses the set before\n"
    "the first set whose epoch is at or after it.\n"
    "Output CSV: utc,mjd,x,y,z,vx,vy,vz,status  (utc,days1950,... with --days1950)\n"
    "status 0: computed; -1: refused (before the data, or outside the model's domain),\n"
    "with nan values; the exit status is then 1.  The library's messages (element\n"
    "gaps over 14 days, refusals) go to standard error; --quiet drops them.\n"
    "--threads N splits the times over N threads; the output is the same.\n";

constexpr OptionSpec sat_options[] = {TIME_OPTIONS, {"threads"}, {"quiet", false}};

struct SatRow {
  double position[3];
  double velocity[3];
  int status;
};

// What the reader's messages say is wrong: the phase-error line, with the
// offending element line when it was shown (" line #N TEXT").
std::string fault_of(const std::string& messages) {
  const auto line_of = [&](std::size_t at) {
    return at == std::string::npos ? std::string()
                                   : messages.substr(at, messages.find('\n', at) - at);
  };
  std::string fault = line_of(messages.find("phase error"));
  if (fault.empty()) fault = line_of(0);
  const std::size_t shown = messages.find(" line #");
  if (shown != std::string::npos) {
    fault += " at '" + line_of(shown + 9) + "'";
  }
  return fault;
}

// check_element_file: InputError unless `file` is a readable regular file
// whose sets the requests up to `t_max` can read: the file is scanned as the
// latest request will scan it, with the library's messages collected.
void check_element_file(const std::string& file, double t_max) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    throw InputError("cannot read " + file + ": " + std::strerror(errno));
  }
  if (!S_ISREG(st.st_mode)) throw InputError("cannot read " + file + ": not a regular file");
  if (std::FILE* f = std::fopen(file.c_str(), "r")) {
    std::fclose(f);
  } else {
    throw InputError("cannot read " + file + ": " + std::strerror(errno));
  }
  double mjd1 = 0, mjd2 = 0;
  const CapturedMessages captured;
  const int status = qeb2g::orbit::load_elements(file.c_str(), t_max, mjd1, mjd2);
  if (status == -2) {
    throw InputError(file + " is not an element-set file: " + fault_of(captured.text()));
  }
  if (status < 0 && mjd1 == -1) throw InputError(file + " holds no complete element set");
}

// One request.  At exactly mjd 0 the query reads no file and repeats the set
// of this thread's last load at that set's own epoch; loading this file for
// mjd 0 first makes that the file's first set, whatever ran before on the
// thread.
SatRow request(const std::string& file, double mjd) {
  SatRow row{};
  if (mjd == 0) {
    double mjd1 = 0, mjd2 = 0;
    qeb2g::orbit::load_elements(file.c_str(), 0, mjd1, mjd2);
  }
  row.status = qeb2g::orbit::sat_pos(file.c_str(), mjd, row.position, row.velocity);
  return row;
}

void append_values(std::string& out, const double v[3], bool valid) {
  for (int k = 0; k < 3; ++k) {
    out += ',';
    if (valid) {
      append_number(out, v[k]);
    } else {
      out += "nan";
    }
  }
}

}  // namespace

int run_sat(Words words) {
  const Args args(words, sat_options);
  if (args.help()) return print_help(sat_help, time_help);
  const std::string file(args.only("element file"));
  const TimePoints times(args, {});
  const int threads = parse_count(args.get("threads").value_or("1"), "--threads", 1, 256);
  check_element_file(file, times.latest().days1950);
  route_messages_to_stderr(args.has("quiet"));

  std::vector<SatRow> rows(times.size());
  parallel_for(times.size(), threads, [&](std::size_t i) { rows[i] = request(file, times[i].days1950); });

  std::string csv = times.header() + ",x,y,z,vx,vy,vz,status\n";
  bool all_ok = true;
  for (std::size_t i = 0; i < times.size(); ++i) {
    const SatRow& r = rows[i];
    csv += times.columns(times[i]);
    append_values(csv, r.position, r.status == 0);
    append_values(csv, r.velocity, r.status == 0);
    csv += r.status == 0 ? ",0\n" : ",-1\n";
    all_ok = all_ok && r.status == 0;
  }
  const int written = finish(csv);
  return written != exit_ok ? written : all_ok ? exit_ok : exit_failed;
}

}  // namespace qeb2g::cli
