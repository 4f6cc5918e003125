// The element-file index: building it as requests read, replaying the scan
// over it, the process's shared indexes with their memory bound, and the
// validation of a request by one stat of the path.
#include "host/element_index.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <sys/stat.h>
#include <sys/statfs.h>
#include <time.h>
#include <cerrno>

#include "qeb2g/message.hpp"
#include "qeb2g/time.hpp"

namespace qeb2g::orbit {

void message_refused() { message("orbit request for time earlier than the start of data\n"); }

namespace {

// The ascending run after the set just appended: the scan's comparisons start
// at the second set, so the first epoch is not part of it; a NaN ends it (it
// compares false with everything).
void extend_ascending_run(element_index& index) {
  const std::vector<double>& e = index.epochs;
  const std::size_t n = e.size();
  if (n <= 1) {
    index.ascending_end = n;
  } else if (n == 2) {
    index.ascending_end = std::isnan(e[1]) ? 1 : 2;
  } else if (index.ascending_end == n - 1 && e[n - 2] <= e[n - 1]) {
    index.ascending_end = n;
  }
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

// Whether the scan for t stops at the set just appended (the sequential
// scan reads no further set): the first set when t is refused or at or below
// -1 (or NaN), a later one when its epoch is not below t.
bool scan_stops_at_last(const element_index& index, double t) {
  const std::size_t n = index.epochs.size();
  if (n == 1) return (t > 10 && t < index.epochs[0]) || !(t > -1);
  return n > 1 && !(t > index.epochs[n - 1]);
}

}  // namespace

bool extend_element_index(element_file& file, element_index& index, double t,
                          std::size_t at_least) {
  line_buffer line;
  start_hashing(file, index.hash);  // every byte read, for the check after a quiet period
  if (index.resume < 0) read_line(file, line, title_limit + 1);  // the title, ignored
  relem set;
  double epoch[2];
  bool stopped = false;
  while (!stopped || index.sets.size() < at_least) {
    // A read error ends the reading there, as at the end of the file (the
    // sequential read takes it so); the caller keeps nothing of it.
    const read_status status = read_element_set(file, line, set, epoch, index.end_messages);
    if (status != read_status::set_read) {
      index.end = status;
      index.complete = true;
      break;
    }
    double mjd;
    time::mjd_jtime(epoch, mjd);
    index.epochs.push_back(mjd);
    index.sets.push_back(set);
    extend_ascending_run(index);
    stopped = stopped || scan_stops_at_last(index, t);
  }
  if (!index.complete) index.end_messages.count = 0;
  index.resume = element_file_position(file);
  stop_hashing(file);
  return !file.failed;
}

void index_element_file(element_file& file, element_index& index) {
  index.epochs.clear();
  index.sets.clear();
  index.ascending_end = 0;
  index.complete = false;
  index.resume = -1;
  index.hash = content_hash{};
  extend_element_index(file, index, std::numeric_limits<double>::infinity(),
                       std::numeric_limits<std::size_t>::max());
}

int replay_scan(const element_index& index, double t, double& mjd1, double& mjd2,
                std::size_t& chosen) {
  const std::size_t n = index.sets.size();
  if (n == 0 && !index.complete) return needs_more_sets;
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
  if (!index.complete) return needs_more_sets;
  // Every set was passed: the scan meets the end of the file.
  chosen = n - 1;
  mjd1 = index.epochs[chosen];
  mjd2 = n > 1 ? index.epochs[chosen] : -1;
  print_messages(index.end_messages);
  if (index.end == read_status::phase_error) return load_failed;
  mjd2 = 1e9;
  return 1;
}

bool ctime_follows_every_change(long f_type) {
  // statfs magic numbers (linux/magic.h).
  switch (static_cast<unsigned long>(f_type) & 0xffffffffUL) {
    case 0xEF53UL:      // ext2, ext3, ext4
    case 0x58465342UL:  // XFS
    case 0x9123683EUL:  // Btrfs
    case 0x01021994UL:  // tmpfs
    case 0xF2F52010UL:  // F2FS
    case 0x2FC12FC1UL:  // ZFS
    case 0x794C7630UL:  // overlayfs (changes reach the upper file system's inode)
      return true;
    default:
      return false;
  }
}

namespace {

// A file's times must lie more than this before the read, in seconds: more
// than any timestamp tick of the file systems above.
constexpr time_t racy_margin = 2;

// Bytes of a usual set (two 69-character lines and their newlines), for the
// first guess of a file's number of sets.
constexpr off_t usual_set_bytes = 140;

// What stat tells of a file: which file it is, and which version of it.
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

// One published index: immutable, shared by the threads that replay it.
struct shared_index {
  std::string path;
  file_identity identity;
  element_index index;
  std::size_t bytes;  // what it holds, counted against the budget
  // When a request last used it (or its bytes were last compared), in
  // monotonic_ns(): the one field that changes.
  mutable std::atomic<std::int64_t> last_used{0};
};

// The coarse monotonic clock (a few ms resolution, no system call), ns.
std::int64_t monotonic_ns() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

std::atomic<std::int64_t> quiet_period_ns{
    static_cast<std::int64_t>(element_index_quiet_seconds * 1e9)};

std::size_t bytes_of(const shared_index& s) {
  return sizeof s + s.path.capacity() + s.index.epochs.capacity() * sizeof(double) +
         s.index.sets.capacity() * sizeof(relem);
}

// Hash and equality of paths, looked up without building a string.
struct path_hash {
  using is_transparent = void;
  std::size_t operator()(std::string_view path) const noexcept {
    return std::hash<std::string_view>{}(path);
  }
};
struct path_equal {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept { return a == b; }
};

// The process's indexes, in a hash table by path split into shards with a
// lock each: a request that the thread's cursor cannot answer takes only the
// lock of its path's shard (held for one lookup), so requests on different
// files do not wait for one another.  The bound on memory and the order of
// use live apart, under a lock of their own that only the publishing,
// dropping and eviction of indexes take (always before a shard's lock).
//
// The least recently used goes first: a lookup stamps its entry with the
// next use number; the eviction queue holds each entry once, ordered by the
// use it was queued with.  Eviction takes the front: an entry used since it
// was queued goes back at its last use, one that was not is dropped; each
// step costs O(log n), and an entry is requeued at most once per use.
class index_registry {
 public:
  std::shared_ptr<const shared_index> find(const char* path, const file_identity& id) {
    const std::string_view key(path);
    shard& s = shard_of(key);
    std::lock_guard<std::mutex> lock(s.mutex);
    const auto it = s.entries.find(key);
    if (it == s.entries.end() || !same_version(it->second.index->identity, id)) return nullptr;
    it->second.last_use = uses_.fetch_add(1, std::memory_order_relaxed) + 1;
    return it->second.index;
  }

  // Whether the version `id` of `path` was found too large for the budget.
  bool too_large(const char* path, const file_identity& id) {
    std::lock_guard<std::mutex> lock(order_mutex_);
    for (const auto& [p, i] : too_large_) {
      if (p == path && same_version(i, id)) return true;
    }
    return false;
  }

  // Holds `index` in place of any older one of its path, dropping the least
  // recently used until the budget holds; one too large for the budget alone
  // is not held (and its version remembered).
  void publish(const std::shared_ptr<const shared_index>& index) {
    std::lock_guard<std::mutex> lock(order_mutex_);
    remove_path(index->path);
    if (index->bytes > budget_) {
      if (too_large_.size() >= 16) too_large_.erase(too_large_.begin());
      too_large_.emplace_back(index->path, index->identity);
      return;
    }
    make_room(budget_ - index->bytes);
    const std::uint64_t use = uses_.fetch_add(1, std::memory_order_relaxed) + 1;
    {
      shard& s = shard_of(index->path);
      std::lock_guard<std::mutex> shard_lock(s.mutex);
      s.entries.insert_or_assign(index->path, entry{index, use, use});
    }
    queue_.emplace(use, index->path);
    held_ += index->bytes;
  }

  void drop(const char* path) {
    std::lock_guard<std::mutex> lock(order_mutex_);
    remove_path(path);
  }

  void drop_all() {
    std::lock_guard<std::mutex> lock(order_mutex_);
    for (shard& s : shards_) {
      std::lock_guard<std::mutex> shard_lock(s.mutex);
      s.entries.clear();
    }
    queue_.clear();
    too_large_.clear();
    held_ = 0;
  }

  void set_budget(std::size_t bytes) {
    std::lock_guard<std::mutex> lock(order_mutex_);
    budget_ = bytes;
    make_room(budget_);
  }

  std::size_t held() {
    std::lock_guard<std::mutex> lock(order_mutex_);
    return held_;
  }

 private:
  struct entry {
    std::shared_ptr<const shared_index> index;
    std::uint64_t last_use;  // stamped by every lookup (under the shard's lock)
    std::uint64_t queued;    // its key in queue_
  };

  static constexpr std::size_t shard_count = 64;
  struct alignas(64) shard {
    std::mutex mutex;
    std::unordered_map<std::string, entry, path_hash, path_equal> entries;
  };

  shard& shard_of(std::string_view path) {
    return shards_[path_hash{}(path) % shard_count];
  }

  // Under order_mutex_.
  void remove_path(std::string_view path) {
    shard& s = shard_of(path);
    std::lock_guard<std::mutex> shard_lock(s.mutex);
    const auto it = s.entries.find(path);
    if (it == s.entries.end()) return;
    held_ -= it->second.index->bytes;
    queue_.erase(it->second.queued);
    s.entries.erase(it);
  }

  // Drops the least recently used until at most `limit` bytes are held.
  // Under order_mutex_.
  void make_room(std::size_t limit) {
    while (held_ > limit && !queue_.empty()) {
      const auto front = queue_.begin();
      const std::uint64_t queued = front->first;
      std::string path = std::move(front->second);
      queue_.erase(front);
      shard& s = shard_of(path);
      std::lock_guard<std::mutex> shard_lock(s.mutex);
      const auto it = s.entries.find(path);
      if (it == s.entries.end() || it->second.queued != queued) continue;
      if (it->second.last_use != queued) {  // used since: back at its last use
        it->second.queued = it->second.last_use;
        queue_.emplace(it->second.queued, std::move(path));
        continue;
      }
      held_ -= it->second.index->bytes;
      s.entries.erase(it);
    }
  }

  shard shards_[shard_count];
  std::atomic<std::uint64_t> uses_{0};
  std::mutex order_mutex_;
  std::map<std::uint64_t, std::string> queue_;  // queued use -> path
  std::vector<std::pair<std::string, file_identity>> too_large_;
  std::size_t held_ = 0;
  std::size_t budget_ = element_index_budget;
};

// Whether the open file `fd` lies on a file system whose ctime the index may
// rely on.  Asked at every build rather than kept per device: the virtual
// file systems (tmpfs, overlayfs, NFS, FUSE, ...) take anonymous device
// numbers, which a later mount reuses once one is unmounted, so an answer kept
// for a device number could pass to another file system.  One fstatfs costs
// little next to the reading of a build, and a request on an unchanged file
// makes none.
bool trusted_file_system(int fd) {
  struct statfs fs;
  return file_calls.fstatfs(fd, &fs) == 0 && ctime_follows_every_change(fs.f_type);
}

// Never destroyed: threads may still end (and requests run) during exit.
index_registry& registry() {
  static index_registry* r = new index_registry;
  return *r;
}

// A thread's cursor: the indexes of the four files it used last, held
// weakly (the registry alone keeps an index alive between requests), with
// the version of the file each was checked against.
struct cursor_entry {
  std::string path;
  file_identity identity{};
  std::weak_ptr<const shared_index> index;
  std::uint64_t last_use = 0;  // 0: empty
};

struct index_cursor {
  static constexpr int capacity = 4;
  cursor_entry entries[capacity];
  std::uint64_t uses = 0;

  cursor_entry* find(const char* path) {
    for (cursor_entry& e : entries) {
      if (e.last_use != 0 && e.path == path) return &e;
    }
    return nullptr;
  }

  void remember(const char* path, const std::shared_ptr<const shared_index>& index) {
    cursor_entry* e = find(path);
    if (!e) {
      e = &entries[0];
      for (cursor_entry& f : entries) {
        if (f.last_use < e->last_use) e = &f;
      }
      e->path.assign(path);
    }
    e->identity = index->identity;
    e->index = index;
    e->last_use = ++uses;
  }

  void forget(const char* path) {
    if (cursor_entry* e = find(path)) *e = cursor_entry{};
  }
};

thread_local index_cursor cursor;

// Replays the scan of t over a published index; the chosen set is copied out
// (the index may be dropped once the request is over).
int replay(const shared_index& s, double t, double& mjd1, double& mjd2, relem& chosen) {
  std::size_t k = 0;
  const int status = replay_scan(s.index, t, mjd1, mjd2, k);
  if (status == 1) chosen = s.index.sets[k];
  return status;
}

// Whether the file's first index.resume bytes are still those the index was
// read from: read again through the thread's reader (closed again after)
// and hashed.  False on any failure to read them.
bool same_bytes(const shared_index& s, element_file& file) {
  if (!open_element_file(file, s.path.c_str())) {
    close_element_file(file);
    return false;
  }
  content_hash hash;
  off_t left = s.index.resume;
  while (left > 0) {
    const auto want = static_cast<size_t>(std::min<off_t>(left, element_file::buffer_size));
    ssize_t n;
    do {
      n = file_calls.read(file.fd, file.buffer, want);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) break;
    hash.update(file.buffer, static_cast<std::size_t>(n));
    left -= n;
  }
  close_element_file(file);
  return left == 0 && hash == s.index.hash;
}

// Whether an index found for a request may answer it: one that no request
// used for the quiet period is first compared with the file's bytes (by one
// of the threads that find it so; the others answer from it meanwhile).
bool still_current(const shared_index& s, element_file& file) {
  const std::int64_t now = monotonic_ns();
  std::int64_t seen = s.last_used.load(std::memory_order_relaxed);
  if (now - seen < quiet_period_ns.load(std::memory_order_relaxed)) {
    if (seen != now) s.last_used.store(now, std::memory_order_relaxed);
    return true;
  }
  if (!s.last_used.compare_exchange_strong(seen, now, std::memory_order_relaxed)) return true;
  return same_bytes(s, file);
}

// The file back at its first byte for the sequential read (closed if it
// cannot be moved there: the sequential read then opens it again).
int read_sequentially(element_file& file) {
  if (!rewind_element_file(file)) close_element_file(file);
  return not_indexed;
}

// Reads the file for a request that no published index answers: the first
// sets up to where the scan of t stops, or more of a partial index `from`.
// Publishes what it read and replays it; not_indexed when the file must be
// read sequentially (left open at its first byte when it could be opened).
int read_and_index(const char* file_name, const file_identity& seen,
                   const std::shared_ptr<const shared_index>& from, double t, double& mjd1,
                   double& mjd2, relem& chosen, element_file& file) {
  if (!open_element_file(file, file_name)) {
    close_element_file(file);
    return not_indexed;
  }
  struct stat st;
  if (file_calls.fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return not_indexed;
  const file_identity identity = identity_of(st);
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);  // the clock that stamps local files
  index_registry& reg = registry();
  if (!same_version(identity, seen) || !older_than_margin(identity.modified, now) ||
      !older_than_margin(identity.changed, now) || !trusted_file_system(file.fd) ||
      reg.too_large(file_name, identity)) {
    return not_indexed;
  }
  auto next = std::make_shared<shared_index>();
  try {
    next->path.assign(file_name);
    next->identity = identity;
    std::size_t at_least = 0;
    if (from) {
      // Go on from where the partial index ends, reading at least as many
      // sets again: the copying stays in proportion to the reading.
      next->index = from->index;
      at_least = 2 * from->index.sets.size();
      if (!seek_element_file(file, from->index.resume)) return read_sequentially(file);
    } else {
      next->index.complete = false;
      next->index.resume = -1;
      const auto guess = static_cast<std::size_t>(std::min<off_t>(st.st_size / usual_set_bytes + 1, 4096));
      next->index.epochs.reserve(guess);
      next->index.sets.reserve(guess);
    }
    // A read error: this request is the sequential read; nothing is kept.
    if (!extend_element_index(file, next->index, t, at_least)) return read_sequentially(file);
  } catch (const std::bad_alloc&) {
    return read_sequentially(file);
  }
  close_element_file(file);
  next->bytes = bytes_of(*next);
  next->last_used.store(monotonic_ns(), std::memory_order_relaxed);
  std::shared_ptr<const shared_index> published = std::move(next);
  reg.publish(published);
  cursor.remember(file_name, published);
  return replay(*published, t, mjd1, mjd2, chosen);
}

}  // namespace

int indexed_load(const char* file_name, double t, double& mjd1, double& mjd2, relem& chosen,
                 element_file& file) {
  struct stat st;
  if (file_calls.stat(file_name, &st) != 0 || !S_ISREG(st.st_mode)) {
    // No such file (or no regular one) now: its index is of no more use.
    if (cursor.find(file_name)) {
      cursor.forget(file_name);
      registry().drop(file_name);
    }
    return not_indexed;
  }
  const file_identity seen = identity_of(st);
  std::shared_ptr<const shared_index> index;
  if (cursor_entry* e = cursor.find(file_name); e && same_version(e->identity, seen)) {
    index = e->index.lock();
    if (index) e->last_use = ++cursor.uses;
  }
  if (!index) {
    index = registry().find(file_name, seen);
    if (index) cursor.remember(file_name, index);
  }
  if (index && !still_current(*index, file)) {
    // Changed unseen by stat (or unreadable now): read it again.
    drop_element_index(file_name);
    index = nullptr;
  }
  if (index) {
    const int status = replay(*index, t, mjd1, mjd2, chosen);
    if (status != needs_more_sets) return status;
  }
  return read_and_index(file_name, seen, index, t, mjd1, mjd2, chosen, file);
}

void drop_element_index(const char* file_name) {
  cursor.forget(file_name);
  registry().drop(file_name);
}

void drop_element_indexes() {
  for (cursor_entry& e : cursor.entries) e = cursor_entry{};
  registry().drop_all();
}

bool element_index_holds(const char* file_name) {
  const cursor_entry* e = cursor.find(file_name);
  return e && !e->index.expired();
}

void set_element_index_budget(std::size_t bytes) { registry().set_budget(bytes); }

void set_element_index_quiet_period(double seconds) {
  quiet_period_ns.store(static_cast<std::int64_t>(seconds * 1e9), std::memory_order_relaxed);
}

std::size_t element_index_bytes() { return registry().held(); }

}  // namespace qeb2g::orbit
