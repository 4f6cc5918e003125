// The element-file index: the sets of an element-set file as the scan of
// load_elements reads them, shared by every thread of the process, so that a
// request on an unchanged file replays the scan over parsed sets instead of
// reading and parsing the file again.
//
// The rule (a request is answered from an index only when all of these hold):
//   - stat of the path (the one system call of such a request) shows a
//     regular file whose device, inode, size, modification and status-change
//     times (ns) equal those fstat gave of the file the index was read from;
//   - that file lies on a file system known to set the status-change time
//     (ctime) on every change of a file: ext2/3/4, XFS, Btrfs, tmpfs, F2FS,
//     ZFS, overlayfs (fstatfs of the file at each build: a device number
//     of a virtual file system is reused by later mounts).  On others
//     (vfat, NFS, SMB, FUSE, ...) ctime may follow mtime, which a writer can
//     set back, or come from another machine's clock: their files are read
//     sequentially;
//   - when it was read, its modification and status-change times lay more
//     than 2 s before the kernel's real-time clock, the clock that stamps the
//     files of those local file systems (so no skew between the two): a file
//     changed within a timestamp tick of the read could look unchanged after
//     a later change in the same tick;
//   - no read error was met while reading it;
//   - when no request used it for element_index_quiet_seconds, the bytes
//     it was read from are still the file's (read again and hashed).
// A request that finds no usable index reads the file itself, exactly like
// the sequential read; an index is built as the requests read (index as you
// read): a request reads the file only up to the set that stops its scan, as
// the sequential read does, and a later request beyond that continues from
// where the index ends (reading at least as many sets again as it holds).  A
// read error anywhere makes that request the sequential read of the whole
// file (from its start) and keeps nothing of what it read; the next request
// reads again.
//
// Memory: the indexes of the process hold at most element_index_budget bytes
// together (64 MiB, some 800,000 sets); the least recently used goes first,
// and a file whose index would not fit is read sequentially.  Each index is
// immutable once published: threads share it through shared pointers, each
// thread with its own cursor (the four files it used last, held weakly) and
// its own SGP4 state; a request in progress keeps the index it replays alive.
#pragma once

#include <cstddef>
#include <vector>

#include "host/element_file.hpp"
#include "qeb2g/orbit.hpp"

namespace qeb2g::orbit {

// Status of the scan when it stops where the original program ended the
// process (file not opened, phase error).
inline constexpr int load_failed = -2;

// replay_scan over a partial index whose sets end before the scan would stop.
inline constexpr int needs_more_sets = -3;

// indexed_load: the request must be read sequentially (nothing printed).
inline constexpr int not_indexed = -4;

// Prints "orbit request for time earlier than the start of data\n".
void message_refused();

// The sets of one element-set file that the scan reads, in file order with
// their epochs, and (once complete) how the file ends after them.
struct element_index {
  std::vector<double> epochs;  // mjd of the epoch of each complete set
  std::vector<relem> sets;     // the sets as read
  // epochs[1 .. ascending_end) are ascending (equal neighbours allowed) and
  // none is NaN: the scan over them is a binary search.
  std::size_t ascending_end = 0;
  // Complete: the sets run to where the scan ends at the latest; `end` is
  // what stands there: the end of the file (with " end of element file
  // encountered\n" when a last set lacks its second line), or a line that
  // fails its line-number check, with its messages.  Partial: the first sets
  // of the file; reading goes on at byte `resume` (-1: the title is not read).
  bool complete = true;
  off_t resume = -1;
  // The bytes read into the index: bytes [0, resume) of the file.
  content_hash hash{};
  read_status end = read_status::end_of_file;
  set_messages end_messages{};
};

// index_element_file: reads a whole element-set file into a complete index.
//   file   open element file at its first byte; read to where the scan would
//          end at the latest (end of file or first phase error)
//   index  out: the sets, epochs and ending (its storage is reused)
// Reads the title line and the sets exactly as load_elements does; prints
// nothing (the messages are held in the index).  May throw std::bad_alloc.
void index_element_file(element_file& file, element_index& index);

// extend_element_index: reads more sets of a file into a partial index.
//   file      the file, positioned at index.resume (its first byte when -1)
//   index     partial index, extended in place (complete once the file ends)
//   t         requested time, mjd: reading stops once the scan for t stops
//             within the sets (as the sequential scan stops reading)
//   at_least  and not before the index holds this many sets (or is complete)
// Returns false when a read error was met: the index is then of no use.
// May throw std::bad_alloc.
bool extend_element_index(element_file& file, element_index& index, double t,
                          std::size_t at_least);

// replay_scan: the scan of load_elements over an index.
//   index   the file's index
//   t       requested time, mjd
//   mjd1    out: mjd of the epoch of the set in use, as the sequential scan
//   mjd2    out: mjd of the epoch of the set after it, 1e9 or mjd1, as the
//           sequential scan
//   chosen  out: index of the set in use (when the result is 1)
// Returns 1, -1 (refused, with its message) or load_failed, printing the
// messages the sequential scan prints, in its order, at the same point: those
// of the file's ending only when the scan reaches it.  needs_more_sets (and
// nothing printed) when the index is partial and the scan passes its end.
int replay_scan(const element_index& index, double t, double& mjd1, double& mjd2,
                std::size_t& chosen);

// indexed_load: load_elements answered from an index (the rule above).
//   file_name  path of the file, as given to the request (not null)
//   t          requested time, mjd
//   mjd1, mjd2 out: as load_elements
//   chosen     out: the set in use (when the result is 1)
//   file       this thread's reader, closed on entry
// Returns 1, -1 or load_failed with the messages of the sequential read, or
// not_indexed (nothing printed) when the request must be read sequentially;
// then `file` may be open at its first byte, ready for that read.
int indexed_load(const char* file_name, double t, double& mjd1, double& mjd2, relem& chosen,
                 element_file& file);

// drop_element_index: forgets the index of `file_name` (if any);
// drop_element_indexes: forgets every index of the process and this thread's
// cursor.  The next request of such a file reads it again.
void drop_element_index(const char* file_name);
void drop_element_indexes();

// element_index_holds: whether this thread's cursor holds a live index of
// `file_name` (its next request on the unchanged file replays it).
bool element_index_holds(const char* file_name);

// The bound on the bytes all indexes of the process hold together, and what
// they hold now.  set_element_index_budget changes the bound (tests); the
// indexes held are dropped, least recently used first, until they fit.
inline constexpr std::size_t element_index_budget = std::size_t{64} << 20;
void set_element_index_budget(std::size_t bytes);
std::size_t element_index_bytes();

// An index that no request has used for this long is checked before it
// answers again: the bytes it was read from are read again and compared
// (by their hash) with what was read, since writes through a shared mapping
// to a page already written change no time that stat shows.  A changed
// file's index is dropped and the file read again.
// set_element_index_quiet_period changes the period (tests).
inline constexpr double element_index_quiet_seconds = 10;
void set_element_index_quiet_period(double seconds);

// ctime_follows_every_change: whether the file system of statfs type
// `f_type` is one whose status-change times the index may rely on.
bool ctime_follows_every_change(long f_type);

// load_elements_sequential, sat_pos_sequential: load_elements and sat_pos
// reading the file line by line on every request, without the index: the
// reference behaviour the indexed requests reproduce.
int load_elements_sequential(const char* file_name, double t, double& mjd1, double& mjd2);
int sat_pos_sequential(const char* file_name, double t, double position[3],
                       double velocity[3]);

}  // namespace qeb2g::orbit
