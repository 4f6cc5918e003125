// The element-file index: building it from a file, replaying the scan over
// it, and this thread's few indexed files with their validation.
#include "orbit/element_index.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <string>
#include <utility>

#include <sys/stat.h>
#include <time.h>

#include "qeb2g/message.hpp"
#include "qeb2g/time.hpp"

namespace qeb2g::orbit {

void message_refused() { message("orbit request for time earlier than the start of data\n"); }

namespace {

// End of the run of ascending epochs from the second set on: the scan's
// comparisons start at the second set, so the first epoch is not part of it.
// A NaN ends the run (it compares false with everything).
std::size_t ascending_run_end(const std::vector<double>& epochs) {
  const std::size_t n = epochs.size();
  if (n < 2 || std::isnan(epochs[1])) return n < 2 ? n : 1;
  std::size_t end = 2;
  while (end < n && epochs[end - 1] <= epochs[end]) ++end;
  return end;
}

// The first set, from the second on, that stops the scan for time t (not
// NaN): the first whose epoch is not below t (!(t > epoch)); n when none does.
std::size_t first_stopping_set(const element_index& index, double t) {
  const auto begin = index.epochs.begin() + 1;
  const auto ascending = index.epochs.begin() + static_cast<std::ptrdiff_t>(index.ascending_end);
  const auto found =
      std::partition_point(begin, ascending, [t](double epoch) { return t > epoch; });
  if (found != ascending) return static_cast<std::size_t>(found - index.epochs.begin());
  for (std::size_t k = index.ascending_end; k < index.epochs.size(); ++k) {
    if (!(t > index.epochs[k])) return k;
  }
  return index.epochs.size();
}

}  // namespace

void index_element_file(element_file& file, element_index& index) {
  index.epochs.clear();
  index.sets.clear();
  line_buffer line;
  read_line(file, line, title_limit + 1);  // the title, ignored
  relem set;
  double epoch[2];
  for (;;) {
    index.end = read_element_set(file, line, set, epoch, index.end_messages);
    if (index.end != read_status::set_read) break;
    double mjd;
    time::mjd_jtime(epoch, mjd);
    index.epochs.push_back(mjd);
    index.sets.push_back(set);
  }
  index.ascending_end = ascending_run_end(index.epochs);
}

int replay_scan(const element_index& index, double t, double& mjd1, double& mjd2,
                std::size_t& chosen) {
  const std::size_t n = index.sets.size();
  mjd1 = -1;
  mjd2 = -1;
  if (n == 0) {  // the file ends (or fails) where the first set would be
    print_messages(index.end_messages);
    if (index.end == read_status::phase_error) return load_failed;
    message_refused();
    mjd2 = mjd1;
    return -1;
  }
  mjd1 = index.epochs[0];
  if (t > 10 && t < mjd1) {
    message_refused();
    mjd2 = mjd1;
    return -1;
  }
  chosen = 0;
  if (!(t > mjd2)) return 1;  // t at or below -1 (or NaN): no further set is read
  const std::size_t stop = first_stopping_set(index, t);
  if (stop < n) {
    chosen = stop - 1;
    mjd1 = index.epochs[chosen];
    mjd2 = index.epochs[stop];
    return 1;
  }
  // Every set was passed: the scan meets the end of the file.
  chosen = n - 1;
  mjd1 = index.epochs[chosen];
  mjd2 = n > 1 ? index.epochs[chosen] : -1;
  print_messages(index.end_messages);
  if (index.end == read_status::phase_error) return load_failed;
  mjd2 = 1e9;
  return 1;
}

namespace {

// Largest file indexed: 64 MiB, some 480,000 sets of 80 bytes of index each.
constexpr off_t max_indexed_size = off_t{64} << 20;

// A file's times must lie more than this before the build of its index, in
// seconds: more than any file system's timestamp granularity (2 s on FAT).
constexpr time_t racy_margin = 2;

// Bytes of a usual set (two 69-character lines and their newlines), for the
// first guess of a file's number of sets.
constexpr off_t usual_set_bytes = 140;

// What fstat tells of a file: which file it is, and which version of it.
struct file_identity {
  dev_t device;
  ino_t inode;
  off_t size;
  timespec modified;
  timespec changed;
};

file_identity identity_of(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

bool same_time(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool same_version(const file_identity& a, const file_identity& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size &&
         same_time(a.modified, b.modified) && same_time(a.changed, b.changed);
}

// Whether `time` lies more than the racy margin before `now`.
bool older_than_margin(const timespec& time, const timespec& now) {
  const time_t limit = now.tv_sec - racy_margin;
  return time.tv_sec < limit || (time.tv_sec == limit && time.tv_nsec < now.tv_nsec);
}

// One indexed file of this thread.
struct indexed_file {
  std::string path;  // as given to the request
  file_identity identity{};
  element_index index;
  std::uint64_t last_use = 0;  // 0: the slot is empty
};

// This thread's indexed files, the least recently used dropped first.
struct element_index_cache {
  static constexpr int capacity = 4;
  indexed_file files[capacity];
  std::uint64_t uses = 0;  // requests answered or indexed so far
};

thread_local element_index_cache index_cache;

indexed_file* find_indexed(element_index_cache& cache, const char* path) {
  for (indexed_file& f : cache.files) {
    if (f.last_use != 0 && f.path == path) return &f;
  }
  return nullptr;
}

indexed_file& least_recently_used(element_index_cache& cache) {
  indexed_file* lru = &cache.files[0];
  for (indexed_file& f : cache.files) {
    if (f.last_use < lru->last_use) lru = &f;
  }
  return *lru;
}

// Empties a slot and frees its memory.
void forget(indexed_file& f) { f = indexed_file{}; }

// Room for the sets a file of `size` bytes usually holds.
void reserve_sets(element_index& index, off_t size) {
  const auto guess = static_cast<std::size_t>(size / usual_set_bytes + 1);
  index.epochs.reserve(guess);
  index.sets.reserve(guess);
}

// Gives back what the sets do not need (over an eighth more than their count).
void trim_sets(element_index& index) {
  const std::size_t n = index.sets.size();
  if (index.sets.capacity() > n + n / 8 + 16) {
    index.epochs.shrink_to_fit();
    index.sets.shrink_to_fit();
  }
}

}  // namespace

const element_index* indexed_element_file(const char* file_name, element_file& file) {
  element_index_cache& cache = index_cache;
  struct stat st;
  if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  const file_identity identity = identity_of(st);
  indexed_file* entry = find_indexed(cache, file_name);
  if (entry && same_version(entry->identity, identity)) {
    entry->last_use = ++cache.uses;
    return &entry->index;
  }
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);  // the moment of the build
  if (st.st_size > max_indexed_size || !older_than_margin(identity.modified, now) ||
      !older_than_margin(identity.changed, now)) {
    if (entry) forget(*entry);
    return nullptr;
  }
  if (!entry) entry = &least_recently_used(cache);
  try {
    entry->path.assign(file_name);
    reserve_sets(entry->index, st.st_size);
    index_element_file(file, entry->index);
    trim_sets(entry->index);
  } catch (const std::bad_alloc&) {
    forget(*entry);
    if (!rewind_element_file(file)) close_element_file(file);
    return nullptr;
  }
  entry->identity = identity;
  entry->last_use = ++cache.uses;
  return &entry->index;
}

void drop_element_index(const char* file_name) {
  if (indexed_file* f = find_indexed(index_cache, file_name)) forget(*f);
}

void drop_element_indexes() {
  for (indexed_file& f : index_cache.files) forget(f);
}

bool element_index_holds(const char* file_name) {
  return find_indexed(index_cache, file_name) != nullptr;
}

}  // namespace qeb2g::orbit
