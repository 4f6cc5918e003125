// Element-set files: fixed-buffer line reading, fields, epochs, two-line sets.
#include "host/element_file.hpp"

#include <cmath>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

#include "host/c_locale.hpp"
#include "qeb2g/message.hpp"
#include "qeb2g/time.hpp"

namespace qeb2g::orbit {
namespace {

// The blanks that C's number scanning skips in the C locale.
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Column range [first, last] (1-based, inclusive) of the line as a half-open
// range of buffer indices, cut at the first NUL; empty when outside 1..99.
struct field_range {
  int begin;
  int end;
};

field_range field_columns(const line_buffer& line, int first, int last) {
  const int b = first < 1 ? 0 : first - 1;
  const int e = last > line_buffer_size - 1 ? line_buffer_size - 1 : last;
  int i = b;
  while (i < e && line[i] != '\0') ++i;
  return {b, i < b ? b : i};
}

// Length of the run of digits at text[i..end).
int digits_at(const line_buffer& line, int i, int end) {
  int n = 0;
  while (i + n < end && is_digit(line[i + n])) ++n;
  return n;
}

// Appends a decimal digit, saturating: any value above 2^53 takes the slow path.
std::uint64_t append_digit(std::uint64_t digits, char c) {
  constexpr std::uint64_t limit = std::uint64_t{1} << 60;
  return digits < limit ? digits * 10 + static_cast<std::uint64_t>(c - '0') : limit;
}

// Exact powers of ten: 10^22 is the largest held exactly by a double.
constexpr double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Value of digits * 10^exponent when one correctly rounded multiplication or
// division of two exact doubles gives it (digits <= 2^53, |exponent| <= 22):
// then it equals strtod's correctly rounded value (Clinger 1990, "How to read
// floating point numbers accurately", the fast path).  False otherwise.
bool exact_decimal(std::uint64_t digits, long exponent, double& value) {
  constexpr std::uint64_t two53 = std::uint64_t{1} << 53;
  if (digits > two53 || exponent < -22 || exponent > 22) return false;
  const double m = static_cast<double>(digits);
  value = exponent >= 0 ? m * exact_powers_of_ten[exponent] : m / exact_powers_of_ten[-exponent];
  return true;
}

}  // namespace

double field_double(const line_buffer& line, int first, int last) {
  const field_range f = field_columns(line, first, last);
  int i = f.begin;
  while (i < f.end && is_blank(line[i])) ++i;
  const int start = i;
  const bool negative = i < f.end && line[i] == '-';
  if (i < f.end && (line[i] == '+' || line[i] == '-')) ++i;
  // Mantissa digits as an integer (saturating far above 2^53), and the power
  // of ten that the digits after the point take away.
  std::uint64_t digits = 0;
  long exponent = 0;
  const int whole = digits_at(line, i, f.end);
  for (int k = 0; k < whole; ++k) digits = append_digit(digits, line[i + k]);
  i += whole;
  int fraction = 0;
  if (i < f.end && line[i] == '.') {
    fraction = digits_at(line, i + 1, f.end);
    for (int k = 0; k < fraction; ++k) digits = append_digit(digits, line[i + 1 + k]);
    exponent = -fraction;
    i += 1 + fraction;
  }
  if (whole + fraction == 0) return 0.0;  // no number: reads 0
  if (i < f.end && (line[i] == 'e' || line[i] == 'E')) {
    int j = i + 1;
    const bool negative_exponent = j < f.end && line[j] == '-';
    if (j < f.end && (line[j] == '+' || line[j] == '-')) ++j;
    const int n = digits_at(line, j, f.end);
    if (n > 0) {  // else the 'e' is not part of the number
      long e = 0;
      for (int k = 0; k < n; ++k) e = e < 100000 ? e * 10 + (line[j + k] - '0') : e;
      exponent += negative_exponent ? -e : e;
      i = j + n;
    }
  }
  double value;
  if (exact_decimal(digits, exponent, value)) return negative ? -value : value;
  char text[line_buffer_size];
  std::memcpy(text, &line[start], static_cast<std::size_t>(i - start));
  text[i - start] = '\0';
  return c_strtod(text);
}

long field_long(const line_buffer& line, int first, int last) {
  const field_range f = field_columns(line, first, last);
  int i = f.begin;
  while (i < f.end && is_blank(line[i])) ++i;
  const bool negative = i < f.end && line[i] == '-';
  if (i < f.end && (line[i] == '+' || line[i] == '-')) ++i;
  long value = 0;  // accumulated with the sign, saturating like strtol
  for (; i < f.end && is_digit(line[i]); ++i) {
    const int d = line[i] - '0';
    if (negative) {
      value = value < (LONG_MIN + d) / 10 ? LONG_MIN : value * 10 - d;
    } else {
      value = value > (LONG_MAX - d) / 10 ? LONG_MAX : value * 10 + d;
    }
  }
  return value;
}

int line_number(const line_buffer& line, int previous) {
  int i = 0;
  while (i < line_buffer_size && is_blank(line[i])) ++i;
  return i < line_buffer_size && is_digit(line[i]) ? line[i] - '0' : previous;
}

void jul_ep(int year, double day, double jt[2]) {
  double jan1[2];
  time::date_jtime(year, 1, 1, 0.0, 0.0, 0.0, jan1);
  jt[0] = jan1[0] + std::trunc(day - 1.0);
  jt[1] = std::fmod(day, 1.0);
}

element_file_calls default_element_file_calls() {
  return {[](const char* path, int flags) { return ::open(path, flags); },
          [](int fd, void* buffer, size_t size) { return ::read(fd, buffer, size); },
          [](const char* path, struct stat* st) { return ::stat(path, st); },
          [](int fd, struct stat* st) { return ::fstat(fd, st); },
          [](int fd, struct statfs* st) { return ::fstatfs(fd, st); }};
}

element_file_calls file_calls = default_element_file_calls();

bool open_element_file(element_file& file, const char* name) {
  do {
    file.fd = file_calls.open(name, O_RDONLY | O_CLOEXEC);
  } while (file.fd < 0 && errno == EINTR);
  file.pos = 0;
  file.len = 0;
  file.at_end = false;
  file.failed = false;
  file.offset = 0;
  file.hash = nullptr;
  file.hashed = 0;
  return file.fd >= 0;
}

bool seek_element_file(element_file& file, off_t offset) {
  if (file.fd < 0 || ::lseek(file.fd, offset, SEEK_SET) != offset) return false;
  file.pos = 0;
  file.len = 0;
  file.at_end = false;
  file.failed = false;
  file.offset = offset;
  file.hashed = 0;
  return true;
}

bool rewind_element_file(element_file& file) { return seek_element_file(file, 0); }

void close_element_file(element_file& file) {
  if (file.fd >= 0) ::close(file.fd);
  file.fd = -1;
}

namespace {

// Refills the buffer; false when nothing more can be read.
bool refill(element_file& file) {
  if (file.at_end || file.fd < 0) return false;
  if (file.hash) {  // the buffer's bytes returned, before they are replaced
    file.hash->update(file.buffer + file.hashed, static_cast<std::size_t>(file.pos - file.hashed));
  }
  file.hashed = 0;
  ssize_t n;
  do {
    n = file_calls.read(file.fd, file.buffer, element_file::buffer_size);
  } while (n < 0 && errno == EINTR);
  file.offset += file.len;
  file.len = 0;
  file.pos = 0;
  if (n <= 0) {
    file.at_end = true;
    file.failed = n < 0;
    return false;
  }
  file.pos = 0;
  file.len = static_cast<int>(n);
  return true;
}

}  // namespace

namespace {

std::uint64_t load_word(const unsigned char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// One 16-byte block into the two lanes (multiply and fold, as in the
// finalisers of MurmurHash3).
void mix_block(std::uint64_t lanes[2], const unsigned char* p) {
  lanes[0] = (lanes[0] ^ load_word(p)) * 0xFF51AFD7ED558CCDULL;
  lanes[0] ^= lanes[0] >> 32;
  lanes[1] = (lanes[1] ^ load_word(p + 8)) * 0xC4CEB9FE1A85EC53ULL;
  lanes[1] ^= lanes[1] >> 29;
}

}  // namespace

void content_hash::update(const char* data, std::size_t size) {
  const auto* p = reinterpret_cast<const unsigned char*>(data);
  length += size;
  while (size > 0 && tail_bytes > 0) {
    tail[tail_bytes++] = *p++;
    --size;
    if (tail_bytes == sizeof tail) {
      mix_block(lanes, tail);
      tail_bytes = 0;
    }
  }
  for (; size >= sizeof tail; p += sizeof tail, size -= sizeof tail) mix_block(lanes, p);
  std::memcpy(tail + tail_bytes, p, size);
  tail_bytes += static_cast<unsigned>(size);
}

std::uint64_t content_hash::value() const {
  std::uint64_t l[2] = {lanes[0], lanes[1]};
  unsigned char last[16] = {};
  std::memcpy(last, tail, tail_bytes);
  mix_block(l, last);
  std::uint64_t h = l[0] ^ ((l[1] << 23) | (l[1] >> 41)) ^ (length * 0x9E3779B97F4A7C15ULL);
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDULL;
  h ^= h >> 33;
  return h;
}

void start_hashing(element_file& file, content_hash& hash) {
  file.hash = &hash;
  file.hashed = file.pos;
}

void stop_hashing(element_file& file) {
  if (file.hash) {
    file.hash->update(file.buffer + file.hashed, static_cast<std::size_t>(file.pos - file.hashed));
  }
  file.hash = nullptr;
  file.hashed = file.pos;
}

bool read_line(element_file& file, char* line, int size) {
  if (size < 1) return false;
  int n = 0;
  while (n < size - 1) {
    if (file.pos == file.len && !refill(file)) break;
    const int room = size - 1 - n;
    const int avail = file.len - file.pos;
    const int take = avail < room ? avail : room;
    const char* src = file.buffer + file.pos;
    const void* nl = std::memchr(src, '\n', static_cast<std::size_t>(take));
    const int count = nl ? static_cast<int>(static_cast<const char*>(nl) - src) + 1 : take;
    std::memcpy(line + n, src, static_cast<std::size_t>(count));
    file.pos += count;
    n += count;
    if (nl) break;
  }
  if (n == 0) return false;
  line[n] = '\0';
  return true;
}

namespace {

// Fills the line buffer with blanks and reads the next element line into it.
bool read_element_line(element_file& file, line_buffer& line) {
  std::memset(line, ' ', sizeof line);
  return read_line(file, line, line_buffer_size);
}

void hold_text(set_messages& held, const char* text) {
  std::snprintf(held.text[held.count++], set_messages::size, "%s", text);
}

void hold_line(set_messages& held, const char* format, const line_buffer& line) {
  std::snprintf(held.text[held.count++], set_messages::size, format, line);
}

void hold_phase_error(set_messages& held, int i, int expected) {
  std::snprintf(held.text[held.count++], set_messages::size,
                "phase error, i=%d, should be %d\n", i, expected);
}

// Four-digit year of a two-digit epoch year: 50 or less is 20yy, above 19yy.
int epoch_year(long yy) {
  return static_cast<int>(yy <= 50 ? 2000 + yy : 1900 + yy);
}

// Mantissa with an implied point before its five digits, times a power of ten.
double implied_point_value(double mantissa, double exponent) {
  return mantissa * 0.00001 * std::pow(10.0, exponent);
}

}  // namespace

void print_messages(const set_messages& held) {
  for (int k = 0; k < held.count; ++k) message(held.text[k]);
}

read_status read_element_set(element_file& file, line_buffer& line,
                             relem& elements, double epoch[2]) {
  set_messages held;
  const read_status status = read_element_set(file, line, elements, epoch, held);
  print_messages(held);
  return status;
}

read_status read_element_set(element_file& file, line_buffer& line,
                             relem& elements, double epoch[2], set_messages& held) {
  held.count = 0;
  // A read error, also one that cut the line just read, is never taken for
  // the end of the file: the set is not read.
  const bool got1 = read_element_line(file, line);
  if (file.failed) return read_status::read_error;
  if (!got1) return read_status::end_of_file;
  int i = line_number(line, 0);
  if (i != 1) {
    hold_line(held, " line #1 %s\n", line);
    hold_phase_error(held, i, 1);
    return read_status::phase_error;
  }
  // Two columns hold at most two digits and a sign: the year cannot overflow.
  const int year = epoch_year(field_long(line, 19, 20));
  const double day = field_double(line, 21, 32);
  const double xndt2o = field_double(line, 34, 43);
  const double xndd6o = implied_point_value(field_double(line, 45, 50), field_double(line, 51, 52));
  const double bstar = implied_point_value(field_double(line, 54, 59), field_double(line, 60, 61));
  jul_ep(year, day, epoch);

  const bool got2 = read_element_line(file, line);
  if (file.failed) return read_status::read_error;
  if (!got2) {
    hold_text(held, " end of element file encountered\n");
    return read_status::end_of_file;
  }
  i = line_number(line, i);
  if (i != 2) {
    hold_phase_error(held, i, 2);
    hold_line(held, " line #2 %s\n", line);
    return read_status::phase_error;
  }
  elements.xndt2o = xndt2o;
  elements.xndd6o = xndd6o;
  elements.bstar = bstar;
  elements.xincl = field_double(line, 9, 16);
  elements.xnodeo = field_double(line, 18, 25);
  elements.eo = field_double(line, 27, 33) * 0.0000001;
  elements.omegao = field_double(line, 35, 42);
  elements.xmo = field_double(line, 44, 51);
  elements.xno = field_double(line, 53, 63);
  return read_status::set_read;
}

}  // namespace qeb2g::orbit
