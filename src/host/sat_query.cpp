// The satellite position query: choose the element set around the requested
// time, initialise SGP4 from it, propagate.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "host/c_locale.hpp"
#include "host/element_file.hpp"
#include "host/element_index.hpp"
#include "qeb2g/message.hpp"
#include "qeb2g/orbit.hpp"
#include "qeb2g/time.hpp"

namespace qeb2g::orbit {
namespace {

// The query's working state, one per thread: zero at load time, kept between
// requests (only a request at exactly t = 0 reads any of it back).
struct sat_query_state {
  double mjd1 = 0;  // mjd of the epoch of the set in use
  double mjd2 = 0;  // mjd of the epoch of the set after it, 1e9, or mjd1
  relem current{};  // the set in use
  relem next{};     // the set read after it
  line_buffer line{};
  sgp_state sgp{};  // SGP4 state of the set in use
  relem sgp_elements{};     // the set sgp was built from
  bool sgp_loaded = false;  // Sgp has run on this thread
  element_file file{};      // the reader's fixed buffer
};

thread_local sat_query_state query;

// `prefix` and the file name on one line ("cannot open orbit elements file
// %s\n"); a name too long for the fixed buffer is written in pieces, giving
// the same text on standard output.
void message_file(const char* prefix, const char* file_name) {
  char text[512];
  const int n = std::snprintf(text, sizeof text, "%s%s\n", prefix, file_name);
  if (n >= 0 && n < static_cast<int>(sizeof text)) {
    message(text);
  } else {
    message(prefix);
    message(file_name);
    message("\n");
  }
}

// "orbit element gap %.1lf days\n", formatted in the C locale.
void message_gap(double gap) {
  char text[64];
  const locale_t c = c_locale();
  const locale_t previous = c ? uselocale(c) : static_cast<locale_t>(0);
  std::snprintf(text, sizeof text, "orbit element gap %.1lf days\n", gap);
  if (c) uselocale(previous);
  message(text);
}

void set_failure(double position[3], double velocity[3]) {
  for (int k = 0; k < 3; ++k) {
    position[k] = 1.0;
    velocity[k] = 1.0;
  }
}

bool all_finite(const double v[3]) {
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

void message_cannot_open(const char* file_name) {
  message_file("cannot open orbit elements file ", file_name);
}

// A read error fails the request; it is never taken for the end of the file
// (which would answer from an earlier set).
int failed_read(const char* file_name) {
  message_file("cannot read orbit elements file ", file_name);
  return load_failed;
}

// The scan proper, on an open file; load_elements opens and closes it.
int scan_elements(sat_query_state& q, const char* file_name, double t, double& mjd1,
                  double& mjd2) {
  mjd1 = -1;
  mjd2 = -1;
  read_line(q.file, q.line, title_limit + 1);  // the title, ignored

  double epoch[2];
  read_status status = read_element_set(q.file, q.line, q.current, epoch);
  if (status == read_status::phase_error) return load_failed;
  if (status == read_status::read_error) return failed_read(file_name);
  if (status == read_status::set_read) time::mjd_jtime(epoch, mjd1);
  if ((t > 10 && t < mjd1) || status == read_status::end_of_file) {
    message_refused();
    mjd2 = mjd1;
    return -1;
  }
  while (t > mjd2) {
    status = read_element_set(q.file, q.line, q.next, epoch);
    if (status == read_status::phase_error) return load_failed;
    if (status == read_status::read_error) return failed_read(file_name);
    if (status == read_status::end_of_file) {
      mjd2 = 1e9;
      break;
    }
    time::mjd_jtime(epoch, mjd2);
    if (t > mjd2) {
      mjd1 = mjd2;
      q.current = q.next;
    }
  }
  return 1;
}

// Builds the SGP4 state from the set in use.  Sgp depends on nothing but the
// set, so when `reuse` is set and the set is, bit for bit, the one the state
// was last built from, the state is kept as it is.
void load_state(sat_query_state& q, const relem& elements, bool reuse) {
  if (!(reuse && q.sgp_loaded && std::memcmp(&elements, &q.sgp_elements, sizeof elements) == 0)) {
    Sgp(elements, q.sgp);
    q.sgp_elements = elements;
  }
  q.sgp_loaded = true;
}

// load_elements, answered from an index of the file when `use_index` is set
// and the file may be (element_index.hpp), else by the sequential scan.
int load(const char* file_name, double t, double& mjd1, double& mjd2, bool use_index) {
  sat_query_state& q = query;
  if (!file_name) file_name = "";  // no name: a file that cannot be opened
  if (use_index) {
    relem chosen;
    const int status = indexed_load(file_name, t, mjd1, mjd2, chosen, q.file);
    if (status != not_indexed) {
      if (status == 1) load_state(q, chosen, true);
      return status;
    }
  }
  if (q.file.fd < 0 && !open_element_file(q.file, file_name)) {
    message_cannot_open(file_name);
    return load_failed;
  }
  const int status = scan_elements(q, file_name, t, mjd1, mjd2);
  close_element_file(q.file);
  if (status == 1) load_state(q, q.current, use_index);
  return status;
}

// sat_pos over the given way of loading.
int position_query(const char* file_name, double t, double position[3], double velocity[3],
                   bool use_index) {
  sat_query_state& q = query;
  q.mjd1 = 0;
  q.mjd2 = 0;
  if (!(q.mjd1 <= t && t <= q.mjd2)) {
    const int status = load(file_name, t, q.mjd1, q.mjd2, use_index);
    if (status == load_failed) {
      set_failure(position, velocity);
      return -1;
    }
    const double gap = q.mjd2 - q.mjd1;
    if (gap > 14 && gap < 1000) message_gap(gap);
    if (status < 0) {
      set_failure(position, velocity);
      return -1;
    }
  } else if (!q.sgp_loaded) {
    // t = 0 before any set was loaded on this thread: the state is all zeros.
    set_failure(position, velocity);
    return -1;
  }
  const double tsince = (t - q.mjd1) * 1440;
  Nsgp4(tsince, q.sgp, position, velocity);
  if (!all_finite(position) || !all_finite(velocity)) {
    message("orbit propagation outside the model's domain\n");
    set_failure(position, velocity);
    return -1;
  }
  return 0;
}

}  // namespace

int load_elements(const char* file_name, double t, double& mjd1, double& mjd2) {
  return load(file_name, t, mjd1, mjd2, true);
}

int load_elements_sequential(const char* file_name, double t, double& mjd1, double& mjd2) {
  return load(file_name, t, mjd1, mjd2, false);
}

int sat_pos(const char* file_name, double t, double position[3], double velocity[3]) {
  return position_query(file_name, t, position, velocity, true);
}

int sat_pos_sequential(const char* file_name, double t, double position[3],
                       double velocity[3]) {
  return position_query(file_name, t, position, velocity, false);
}

}  // namespace qeb2g::orbit
