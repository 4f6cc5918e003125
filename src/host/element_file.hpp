// Reading element-set files: a line reader over a fixed buffer and the
// two-line set reader.
#pragma once

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

#include "qeb2g/orbit.hpp"

namespace qeb2g::orbit {

// Size of the reader's line buffer: an element line of up to 99 characters
// including its newline, and the terminating NUL.
inline constexpr int line_buffer_size = 100;
using line_buffer = char[line_buffer_size];

// field_double: value of a decimal field of an element line.
//   line         blank-filled line buffer holding the line as read
//   first, last  column range, numbered from 1, both ends inclusive
// Returns the value of the longest leading text of the field, after leading
// blanks, that forms a number: optional sign, digits, optional point and
// digits, optional exponent (e or E, optional sign, digits); no "inf", "nan"
// or hexadecimal.  The value is what strtod gives for that text in the C
// locale (overflow gives +-HUGE_VAL), whatever the process locale is.  A field
// holding no number reads 0.  Only the field's own columns are read; a NUL
// ends the text.  Columns outside 1..99 are not read.
double field_double(const line_buffer& line, int first, int last);

// field_long: value of an integer field (optional sign and digits) of an
// element line, by the rules of field_double; no number reads 0, values
// beyond the range of long saturate.
long field_long(const line_buffer& line, int first, int last);

// jul_ep: epoch of an element set as a jtime.
//   year  four-digit year
//   day   day of the year with its fraction, 1.0 = 1 January 00:00 UT
//   jt    out: jt[0] = day number of 1 January 0h + the whole days of
//         (day - 1), truncated toward zero; jt[1] = fmod(day, 1).
// So a day below 1.0 falls in 1 January.
void jul_ep(int year, double day, double jt[2]);

// The system calls through which element files are opened, read and
// examined.  Tests replace them to inject faults (a read that fails with EIO)
// or to count calls; everything else leaves them as they are.  One indirect
// call per system call costs nothing next to the call itself.
struct element_file_calls {
  int (*open)(const char* path, int flags);
  ssize_t (*read)(int fd, void* buffer, size_t size);
  int (*stat)(const char* path, struct stat* st);
  int (*fstat)(int fd, struct stat* st);
  int (*fstatfs)(int fd, struct statfs* st);
};

// The calls in use; default_element_file_calls() gives the system's own.
extern element_file_calls file_calls;
element_file_calls default_element_file_calls();

// A hash of a run of bytes that does not depend on how the run is cut into
// pieces: two lanes over 16-byte blocks at fixed offsets from its start,
// then the tail and the length.  It tells whether bytes read again are those
// read before (a change, not a forgery).
struct content_hash {
  std::uint64_t lanes[2] = {0x9E3779B97F4A7C15ULL, 0xC2B2AE3D27D4EB4FULL};
  std::uint64_t length = 0;
  unsigned char tail[16] = {};
  unsigned tail_bytes = 0;

  void update(const char* data, std::size_t size);
  std::uint64_t value() const;
  bool operator==(const content_hash& other) const {
    return length == other.length && value() == other.value();
  }
};

// A text file read line by line through a fixed buffer: opening and reading
// allocate nothing (the buffer lives in the caller's storage).
struct element_file {
  static constexpr int buffer_size = 16384;
  int fd = -1;
  int pos = 0;  // next unread byte of buffer
  int len = 0;  // bytes held in buffer
  bool at_end = false;  // end of file or read error met
  bool failed = false;  // a read error met (reading stops there; never an end of file)
  off_t offset = 0;     // file offset of buffer[0]
  content_hash* hash = nullptr;  // when set, takes every byte read_line returns
  int hashed = 0;                // bytes of buffer before this one are in it
  char buffer[buffer_size];
};

// Opens `name` for reading; false when it cannot be opened.
bool open_element_file(element_file& file, const char* name);

// Moves an open regular file back to its first byte; false when it cannot.
bool rewind_element_file(element_file& file);

// Moves an open regular file to byte `offset`; false when it cannot.
bool seek_element_file(element_file& file, off_t offset);

// The file offset of the next byte read_line would return.
inline off_t element_file_position(const element_file& file) { return file.offset + file.pos; }

// start_hashing: from the next byte on, every byte read_line returns goes
// into `hash` (in pieces of the buffer's size, not line by line);
// stop_hashing: the bytes returned so far are in it, and no more go.
void start_hashing(element_file& file, content_hash& hash);
void stop_hashing(element_file& file);

// Closes the file (if open).
void close_element_file(element_file& file);

// read_line: the next line, as C's fgets(line, size, file) reads it: at most
// size - 1 characters, up to and including a newline, then a NUL.  Returns
// false, leaving `line` unchanged, when no character is left (end of file or
// read error).  A longer line is returned in pieces.
bool read_line(element_file& file, char* line, int size);

// line_number: the line number of an element line, its first non-blank
// character read as a one-digit number.
//   line      line buffer
//   previous  value returned when that character is not a digit (or there is
//             none)
int line_number(const line_buffer& line, int previous);

// Title lines are read with a limit of 78 characters including the newline.
inline constexpr int title_limit = 78;

// Outcome of reading one element set.
enum class read_status {
  set_read,     // a complete set was read
  end_of_file,  // the file ended before or inside the set; record unchanged
  phase_error,  // a line was not the expected line 1 or 2; messages printed
  read_error,   // reading the file failed (at or inside the set); record
                // unchanged, nothing printed: the request fails, the file
                // has not ended
};

// The messages met while reading one set, held back instead of printed: at
// most two lines (a phase error prints the offending line and the error).
struct set_messages {
  static constexpr int capacity = 2;
  static constexpr int size = line_buffer_size + 16;  // " line #2 %s\n" of a full buffer
  int count = 0;
  char text[capacity][size];
};

// Prints held messages in the order they were met.
void print_messages(const set_messages& held);

// read_element_set: reads the next two-line set.
//   file      open element file positioned at line 1 of a set
//   line      the line buffer, filled with blanks before each line is read
//   elements  out: the set's record (written only when a set was read)
//   epoch     out: the set's jul_ep (written once line 1 is read)
// Messages: " end of element file encountered\n" when the file ends after
// line 1; for a wrong line number " line #1 %s\n" then "phase error, i=%d,
// should be 1\n", or "phase error, i=%d, should be 2\n" then " line #2 %s\n"
// (%s the line as read, newline included; on line 2 i keeps the value of
// line 1 when no digit can be read).  The set is not read further after a
// phase error: that is where the original program ended the process.
read_status read_element_set(element_file& file, line_buffer& line,
                             relem& elements, double epoch[2]);

// The same, holding the messages back in `held` (cleared first) instead of
// printing them.
read_status read_element_set(element_file& file, line_buffer& line,
                             relem& elements, double epoch[2], set_messages& held);

}  // namespace qeb2g::orbit
