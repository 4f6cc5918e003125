// libFuzzer target: the satellite position query over arbitrary element files.
//
// Input: a first line of up to three requested times in mjd, as text read by
// strtod in the C locale (so "nan", "inf", "-1e300", "0", "10" all count),
// then the bytes of an element-set file.  The file is written to this
// process's temporary file and the times are requested in order with sat_pos,
// on a thread started for the input: the query's per-thread state carries
// from one request to the next (a t = 0 request propagates the set of the last
// load, or fails before any), and every input starts from a fresh thread's
// load-time state, so that a finding reproduces from its input alone.
//
// Checked for every request (a violation traps, which libFuzzer reports):
//   - the result is status 0 with six finite values, or -1 with both arrays
//     exactly (1.0, 1.0, 1.0);
//   - every message is one of the library's own texts;
//   - the file's index, built directly from the file, replays the scan with
//     the status, mjd1, mjd2 (bit for bit) and messages, in order, of the
//     sequential read;
//   - so does an index built as the requests read: partial, read only up to
//     where each request's scan stops and extended from where it ended;
//   - sat_pos gives what the replayed scan, Sgp and Nsgp4 give for the chosen
//     set (bit for bit), with the gap warning, the propagation failure and
//     the t = 0 carry-over as the query states them;
//   - read_line splits the file into the lines C's fgets gives, with the
//     scan's limits (the title, then element lines).
// Crashes, sanitizer reports, leaks and requests slower than libFuzzer's
// -timeout are reported by libFuzzer itself.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <unistd.h>

#include "host/element_file.hpp"
#include "host/element_index.hpp"
#include "qeb2g/message.hpp"
#include "qeb2g/orbit.hpp"

namespace {

using namespace qeb2g::orbit;

// Inputs above this size are skipped: a file of 1 MiB already holds some
// 7,000 sets, and nothing in the scan depends on more.
constexpr std::size_t max_input = std::size_t{1} << 20;

// Requested times per input, and the longest first line read for them.
constexpr int max_times = 3;
constexpr std::size_t max_times_text = 256;

// The messages of one request, in order.  A request prints at most six (two
// of a phase error, the end of the file, a refusal, the gap, the propagation
// failure): more, or a longer text, is itself a finding.
struct message_log {
  static constexpr int capacity = 16;
  static constexpr int size = 192;
  int count = 0;
  bool overflow = false;
  char text[capacity][size];
};

// What one request gave.
struct outcome {
  int status = 0;
  double position[3] = {0, 0, 0};
  double velocity[3] = {0, 0, 0};
  message_log messages;
};

// The harness's own state: the temporary file, the message log the sink
// fills, a reader for building the index directly.  One input is processed at
// a time, on one thread.
struct harness_state {
  char path[64] = "";
  int fd = -1;
  message_log log;
  outcome got[max_times];  // of the sat_pos requests
  element_file reader;
};

harness_state* harness = nullptr;

[[noreturn]] void finding(const char* what, double t) {
  std::fprintf(stderr, "elements_fuzz: %s (t = %.17g)\n", what, t);
  std::fflush(stderr);
  __builtin_trap();
}

void require(bool ok, const char* what, double t) {
  if (!ok) finding(what, t);
}

void collect(const char* text) {
  message_log& log = harness->log;
  if (log.count == message_log::capacity || std::strlen(text) >= message_log::size) {
    log.overflow = true;
    return;
  }
  std::memcpy(log.text[log.count++], text, std::strlen(text) + 1);
}

bool starts_with(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// " line #1 %s\n" or " line #2 %s\n": the line as read (at most 99
// characters, a newline only as its last) and a newline.
bool is_line_message(const char* text) {
  if (!starts_with(text, " line #1 ") && !starts_with(text, " line #2 ")) return false;
  const char* line = text + std::strlen(" line #1 ");
  const std::size_t n = std::strlen(line);
  if (n == 0 || line[n - 1] != '\n' || n - 1 > line_buffer_size - 1) return false;
  const void* newline = std::memchr(line, '\n', n - 1);
  return newline == nullptr || newline == line + n - 2;
}

// "phase error, i=%d, should be %d\n" with a digit i other than the one
// expected (1 or 2).
bool is_phase_message(const char* text) {
  char want[64];
  for (int expected = 1; expected <= 2; ++expected) {
    for (int i = 0; i <= 9; ++i) {
      if (i == expected) continue;
      std::snprintf(want, sizeof want, "phase error, i=%d, should be %d\n", i, expected);
      if (std::strcmp(text, want) == 0) return true;
    }
  }
  return false;
}

// "orbit element gap %.1lf days\n" of a gap above 14 and below 1000 days.
bool is_gap_message(const char* text) {
  static constexpr char prefix[] = "orbit element gap ";
  if (!starts_with(text, prefix)) return false;
  char* end = nullptr;
  const double gap = std::strtod(text + sizeof prefix - 1, &end);
  if (!(gap >= 14.0 && gap <= 1000.0) || std::strcmp(end, " days\n") != 0) return false;
  char want[64];
  std::snprintf(want, sizeof want, "orbit element gap %.1lf days\n", gap);
  return std::strcmp(text, want) == 0;
}

bool is_known_message(const char* text) {
  char cannot_open[128];
  std::snprintf(cannot_open, sizeof cannot_open, "cannot open orbit elements file %s\n",
                harness->path);
  return std::strcmp(text, "orbit request for time earlier than the start of data\n") == 0 ||
         std::strcmp(text, " end of element file encountered\n") == 0 ||
         std::strcmp(text, "orbit propagation outside the model's domain\n") == 0 ||
         std::strcmp(text, cannot_open) == 0 || is_line_message(text) ||
         is_phase_message(text) || is_gap_message(text);
}

void check_messages(const message_log& log, double t) {
  require(!log.overflow, "more or longer messages than a request prints", t);
  for (int k = 0; k < log.count; ++k) {
    if (!is_known_message(log.text[k])) {
      std::fprintf(stderr, "elements_fuzz: message \"%s\"\n", log.text[k]);
      finding("a message that is not one of the library's", t);
    }
  }
}

bool same_messages(const message_log& a, const message_log& b) {
  if (a.count != b.count || a.overflow != b.overflow) return false;
  for (int k = 0; k < a.count; ++k) {
    if (std::strcmp(a.text[k], b.text[k]) != 0) return false;
  }
  return true;
}

bool same_bits(const double* a, const double* b, std::size_t n) {
  return std::memcmp(a, b, n * sizeof(double)) == 0;
}

bool all_finite(const double v[3]) {
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

void check_contract(const outcome& r, double t) {
  static constexpr double ones[3] = {1.0, 1.0, 1.0};
  if (r.status == 0) {
    require(all_finite(r.position) && all_finite(r.velocity), "status 0 with a non-finite value", t);
  } else {
    require(r.status == -1, "status neither 0 nor -1", t);
    require(same_bits(r.position, ones, 3) && same_bits(r.velocity, ones, 3),
            "status -1 without the arrays (1, 1, 1)", t);
  }
}

// The requests, in order, on the calling thread.
void request_all(const double* times, int n) {
  for (int k = 0; k < n; ++k) {
    outcome& r = harness->got[k];
    harness->log.count = 0;
    harness->log.overflow = false;
    r.status = sat_pos(harness->path, times[k], r.position, r.velocity);
    r.messages = harness->log;
    check_contract(r, times[k]);
    check_messages(r.messages, times[k]);
  }
}

void append(message_log& log, const char* text) {
  if (log.count < message_log::capacity) {
    std::snprintf(log.text[log.count++], message_log::size, "%s", text);
  }
}

void set_failure(outcome& r) {
  r.status = -1;
  for (int k = 0; k < 3; ++k) r.position[k] = r.velocity[k] = 1.0;
}

// What sat_pos must give at time t, after the scan of load_elements gave
// `status`, `mjd1`, `mjd2` and the messages already in `want` (for t = 0,
// where no file is read, none), with `loaded` the set the query's state is
// built from (nullptr: none yet on this thread).
void expected_query(int status, double t, double mjd1, double mjd2, const relem* loaded,
                    outcome& want) {
  if (t != 0) {
    if (status == load_failed) return set_failure(want);
    const double gap = mjd2 - mjd1;
    if (gap > 14 && gap < 1000) {
      char text[64];
      std::snprintf(text, sizeof text, "orbit element gap %.1lf days\n", gap);
      append(want.messages, text);
    }
    if (status != 1) return set_failure(want);
  } else {
    mjd1 = 0;  // the interval the request cleared
    if (!loaded) return set_failure(want);
  }
  sgp_state state{};
  Sgp(*loaded, state);
  want.status = Nsgp4((t - mjd1) * 1440, state, want.position, want.velocity);
  if (!all_finite(want.position) || !all_finite(want.velocity)) {
    append(want.messages, "orbit propagation outside the model's domain\n");
    set_failure(want);
  }
}

// The index built directly from the file against the sequential read, and
// the sat_pos results against the replayed scan, request by request.
void compare_all(const double* times, int n) {
  element_file& reader = harness->reader;
  require(open_element_file(reader, harness->path), "the temporary file does not open", 0);
  element_index index;
  harness->log.count = 0;
  index_element_file(reader, index);
  close_element_file(reader);
  require(harness->log.count == 0 && !harness->log.overflow, "building an index printed", 0);
  require(index.epochs.size() == index.sets.size(), "an index of unequal lengths", 0);
  element_index partial;
  partial.complete = false;
  partial.resume = -1;

  const relem* loaded = nullptr;  // the set the query's state was last built from
  for (int k = 0; k < n; ++k) {
    const double t = times[k];
    outcome want;
    harness->log.count = 0;
    double mjd_index[2];
    std::size_t chosen = 0;
    const int status = replay_scan(index, t, mjd_index[0], mjd_index[1], chosen);
    want.messages = harness->log;
    require(status == 1 || status == -1 || status == load_failed, "replay status", t);
    require(status != 1 || chosen < index.sets.size(), "replay chose no set of the index", t);

    harness->log.count = 0;
    double mjd_read[2];
    const int read_status = load_elements_sequential(harness->path, t, mjd_read[0], mjd_read[1]);
    require(read_status == status, "index and sequential read differ in status", t);
    require(same_bits(mjd_index, mjd_read, 2), "index and sequential read differ in mjd1, mjd2", t);
    require(same_messages(want.messages, harness->log),
            "index and sequential read differ in their messages", t);

    // The index as the requests build it: extended when the scan passes its end.
    harness->log.count = 0;
    double mjd_partial[2];
    std::size_t chosen_partial = 0;
    int partial_status = replay_scan(partial, t, mjd_partial[0], mjd_partial[1], chosen_partial);
    if (partial_status == needs_more_sets) {
      require(harness->log.count == 0, "a partial index printed before it was extended", t);
      const std::size_t held = partial.sets.size();
      require(open_element_file(reader, harness->path), "the temporary file does not open", t);
      require(partial.resume < 0 || seek_element_file(reader, partial.resume),
              "the temporary file does not seek", t);
      require(extend_element_index(reader, partial, t, 2 * held), "a read error extending", t);
      close_element_file(reader);
      require(partial.sets.size() > held || partial.complete, "an extension read nothing", t);
      partial_status = replay_scan(partial, t, mjd_partial[0], mjd_partial[1], chosen_partial);
    }
    require(partial_status == status, "partial index and sequential read differ in status", t);
    require(same_bits(mjd_partial, mjd_read, 2),
            "partial index and sequential read differ in mjd1, mjd2", t);
    require(same_messages(want.messages, harness->log),
            "partial index and sequential read differ in their messages", t);
    require(status != 1 || std::memcmp(&partial.sets[chosen_partial], &index.sets[chosen],
                                       sizeof(relem)) == 0,
            "partial and whole index chose different sets", t);

    if (t == 0) want.messages.count = 0;  // a t = 0 request reads no file
    if (t != 0 && status == 1) loaded = &index.sets[chosen];
    expected_query(status, t, mjd_index[0], mjd_index[1], loaded, want);
    const outcome& got = harness->got[k];
    require(got.status == want.status, "sat_pos status differs from the replayed scan's", t);
    require(same_bits(got.position, want.position, 3) && same_bits(got.velocity, want.velocity, 3),
            "sat_pos values differ from the chosen set's propagation", t);
    require(same_messages(got.messages, want.messages),
            "sat_pos messages differ from the replayed scan's", t);
  }
}

// The file read line by line by read_line and by fgets, with the limits of
// the scan (the title, then element lines): the same lines, the same bytes
// of the buffer written (both start from the same filler).
void compare_line_reading() {
  element_file& reader = harness->reader;
  require(open_element_file(reader, harness->path), "the temporary file does not open", 0);
  std::FILE* file = std::fopen(harness->path, "rb");
  require(file != nullptr, "the temporary file does not open for fgets", 0);
  int size = title_limit + 1;
  for (;;) {
    char got[line_buffer_size], want[line_buffer_size];
    std::memset(got, '#', sizeof got);
    std::memset(want, '#', sizeof want);
    const bool read = read_line(reader, got, size);
    require(read == (std::fgets(want, size, file) != nullptr) &&
                std::memcmp(got, want, sizeof got) == 0,
            "read_line differs from fgets", 0);
    if (!read) break;
    size = line_buffer_size;
  }
  std::fclose(file);
  close_element_file(reader);
}

// The requested times of the first line: up to three numbers, separated by
// blanks or commas; reading stops at the first text that is not a number.
int parse_times(const std::uint8_t* data, std::size_t size, double times[max_times]) {
  char text[max_times_text + 1];
  const std::size_t n = size < max_times_text ? size : max_times_text;
  std::memcpy(text, data, n);
  text[n] = '\0';
  int count = 0;
  const char* p = text;
  while (count < max_times) {
    while (*p == ' ' || *p == '\t' || *p == ',' || *p == '\r') ++p;
    if (*p == '\0') break;
    char* end = nullptr;
    const double t = std::strtod(p, &end);
    if (end == p) break;
    times[count++] = t;
    p = end;
  }
  return count;
}

void write_content(const std::uint8_t* data, std::size_t size) {
  require(::ftruncate(harness->fd, 0) == 0, "cannot empty the temporary file", 0);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(harness->fd, data + done, size - done, static_cast<off_t>(done));
    require(n > 0, "cannot write the temporary file", 0);
    done += static_cast<std::size_t>(n);
  }
}

void remove_temporary_file() {
  if (harness && harness->fd >= 0) {
    ::close(harness->fd);
    ::unlink(harness->path);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  harness = new harness_state;  // lives for the process
  const char* dir = std::getenv("TMPDIR");
  if (!dir || !*dir || std::strlen(dir) > 32) dir = "/tmp";
  std::snprintf(harness->path, sizeof harness->path, "%s/qeb2g_fuzz_elements_XXXXXX", dir);
  harness->fd = ::mkstemp(harness->path);
  if (harness->fd < 0) {
    std::perror("elements_fuzz: mkstemp");
    std::abort();
  }
  std::atexit(remove_temporary_file);
  qeb2g::set_message_sink(collect);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > max_input) return 0;
  const void* newline = std::memchr(data, '\n', size);
  const std::size_t first_line =
      newline ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(newline) - data) : size;
  double times[max_times];
  const int n = parse_times(data, first_line, times);
  const std::size_t content = newline ? first_line + 1 : size;
  write_content(data + content, size - content);
  std::thread worker([&times, n] {
    request_all(times, n);
    compare_all(times, n);
    compare_line_reading();
  });
  worker.join();
  return 0;
}
