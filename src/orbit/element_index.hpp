// The element-file index: what a whole element-set file holds for the scan
// of load_elements, kept per thread for the files read last, so that a request
// on an unchanged file replays the scan over parsed sets instead of reading
// and parsing the file again.
//
// The rule (a file is answered from its index only when all of these hold):
//   - the request opens the file as the sequential read does (a missing or
//     unreadable file is never answered from the index: the open fails first);
//   - fstat of the opened file is a regular file whose device, inode, size,
//     modification and status-change times (in ns) equal those recorded
//     when the index was built;
//   - the index was built only from a file whose modification and
//     status-change times were both more than 2 s before the moment of the
//     build (a file changed within the file system's timestamp granularity of
//     the read could look unchanged afterwards; such a "racy" file is read
//     sequentially, exactly as before, on every request until it is older);
//   - the file is at most 64 MiB (larger files are read sequentially).
// Otherwise a file old enough is read once, whole, into a fresh index, and any
// other file is read sequentially, exactly as before.  A request replays the
// scan over the index: binary search over the ascending run of epochs, the
// sequential rule beyond it, the same messages at the same point.  The index
// is per thread (like the rest of the query's state): no locks; each thread
// reads a file once for itself.
#pragma once

#include <cstddef>
#include <vector>

#include "orbit/element_file.hpp"
#include "qeb2g/orbit.hpp"

namespace qeb2g::orbit {

// Status of the scan when it stops where the original program ended the
// process (file not opened, phase error).
inline constexpr int load_failed = -2;

// Prints "orbit request for time earlier than the start of data\n".
void message_refused();

// Everything of one element-set file that the scan reads: the complete sets
// in file order with their epochs, and how the file ends after them.
struct element_index {
  std::vector<double> epochs;  // mjd of the epoch of each complete set
  std::vector<relem> sets;     // the sets as read
  // epochs[1 .. ascending_end) are ascending (equal neighbours allowed) and
  // none is NaN: the scan over them is a binary search.
  std::size_t ascending_end = 0;
  // What stands where the next set would: the end of the file (with " end
  // of element file encountered\n" when a last set lacks its second line), or
  // a line that fails its line-number check, with its messages.
  read_status end = read_status::end_of_file;
  set_messages end_messages{};
};

// index_element_file: reads a whole element-set file into an index.
//   file   open element file at its first byte; read to where the scan would
//          end at the latest (end of file or first phase error)
//   index  out: the sets, epochs and ending (its storage is reused)
// Reads the title line and the sets exactly as load_elements does; prints
// nothing (the messages are held in the index).  May throw std::bad_alloc.
void index_element_file(element_file& file, element_index& index);

// replay_scan: the scan of load_elements over an index.
//   index   the file's index
//   t       requested time, mjd
//   mjd1    out: mjd of the epoch of the set in use, as the sequential scan
//   mjd2    out: mjd of the epoch of the set after it, 1e9 or mjd1, as the
//           sequential scan
//   chosen  out: index of the set in use (when the result is 1)
// Returns 1, -1 (refused, with its message) or load_failed, printing the
// messages the sequential scan prints, in its order, at the same point: those
// of the file's ending only when the scan reaches it.
int replay_scan(const element_index& index, double t, double& mjd1, double& mjd2,
                std::size_t& chosen);

// indexed_element_file: this thread's index of an element-set file, if the
// file may be answered from it (the rule above).
//   file_name  path of the file, as given to the request
//   file       the file, just opened by the request, at its first byte
// Returns the index, found unchanged or built now by reading `file` to its
// end; nullptr when the file must be read sequentially (then `file` is still
// at its first byte).  At most four files are indexed per thread; the least
// recently used is dropped.
const element_index* indexed_element_file(const char* file_name, element_file& file);

// drop_element_index: forgets this thread's index of `file_name` (if any)
// and frees its memory; drop_element_indexes: forgets every index of this
// thread.  The next request of such a file reads it again.
void drop_element_index(const char* file_name);
void drop_element_indexes();

// element_index_holds: whether this thread holds an index of `file_name`.
bool element_index_holds(const char* file_name);

// load_elements_sequential, sat_pos_sequential: load_elements and sat_pos
// reading the file line by line on every request, without the index: the
// reference behaviour the indexed requests reproduce.
int load_elements_sequential(const char* file_name, double t, double& mjd1, double& mjd2);
int sat_pos_sequential(const char* file_name, double t, double position[3],
                       double velocity[3]);

}  // namespace qeb2g::orbit
