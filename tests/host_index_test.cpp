// The element-file index: requests answered from it give exactly what the
// sequential read gives (sets, epochs, messages, failures) on every fixture
// over a sweep of times; files changed between requests give the fresh
// result; a file changed within the racy margin is read again every time;
// at most four files are held.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "host/element_index.hpp"
#include "host_messages.hpp"
#include "temp_files.hpp"
#include "qeb2g/orbit.hpp"

namespace qeb2g::orbit {
namespace {

std::string data(const char* name) { return std::string(QEB2G_TEST_DATA_DIR "/") + name; }

std::string text_of(double t) {
  char s[32];
  std::snprintf(s, sizeof s, "t = %.17g", t);
  return s;
}

// One request: its status, arrays and everything it printed.
struct Outcome {
  int status;
  double position[3], velocity[3];
  std::string printed;
};

using query_function = int (*)(const char*, double, double*, double*);

Outcome ask(query_function query, const std::string& file, double t,
            test::CapturedMessages& messages) {
  Outcome r{};
  messages.take();
  r.status = query(file.c_str(), t, r.position, r.velocity);
  r.printed = messages.take();
  return r;
}

bool same_bits(const double a[3], const double b[3]) {
  return std::memcmp(a, b, 3 * sizeof(double)) == 0;
}

bool same_outcome(const Outcome& a, const Outcome& b) {
  return a.status == b.status && same_bits(a.position, b.position) &&
         same_bits(a.velocity, b.velocity) && a.printed == b.printed;
}

std::string describe(const Outcome& r) {
  char s[256];
  std::snprintf(s, sizeof s, "status %d, position (%.17g, %.17g, %.17g), velocity (%.17g, %.17g, %.17g)",
                r.status, r.position[0], r.position[1], r.position[2], r.velocity[0],
                r.velocity[1], r.velocity[2]);
  return s + std::string(", printed \"") + r.printed + "\"";
}

void expect_same(const Outcome& got, const Outcome& want) {
  EXPECT_TRUE(same_outcome(got, want)) << "want " << describe(want) << "\n got  "
                                       << describe(got);
}

// Sleeps until every file's modification and status-change times lie more
// than the racy margin (2 s) in the past, so that requests may index them.
void wait_until_old(const std::vector<std::string>& files) {
  timespec newest{0, 0};
  for (const std::string& f : files) {
    struct stat st;
    if (::stat(f.c_str(), &st) != 0) continue;
    for (const timespec& ts : {st.st_mtim, st.st_ctim}) {
      if (ts.tv_sec > newest.tv_sec || (ts.tv_sec == newest.tv_sec && ts.tv_nsec > newest.tv_nsec))
        newest = ts;
    }
  }
  using namespace std::chrono;
  const auto old_at = seconds(newest.tv_sec) + nanoseconds(newest.tv_nsec) + milliseconds(2200);
  for (;;) {
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    const auto left = old_at - (seconds(now.tv_sec) + nanoseconds(now.tv_nsec));
    if (left <= nanoseconds(0)) return;
    std::this_thread::sleep_for(left);
  }
}

// The epochs of a file's complete sets, in file order.
std::vector<double> epochs_of(const std::string& file) {
  static element_file reader{};
  element_index index;
  if (!open_element_file(reader, file.c_str())) return {};
  index_element_file(reader, index);
  close_element_file(reader);
  return index.epochs;
}

// Times around and at every epoch of the file, and the times the scan treats
// specially (at or below -1, 0, at or below 10, far after, NaN, infinities).
std::vector<double> sweep_of(const std::string& file) {
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> times = {-inf, -2,  -1,  -0.5, -0.0, 0.0, 5,   10,
                               10.5, 1e9, 2e9, inf,  std::numeric_limits<double>::quiet_NaN()};
  for (double e : epochs_of(file)) {
    if (!std::isfinite(e)) continue;
    for (double dt : {-1.0, -1e-6, 0.0, 1e-6, 0.5, 40.0}) times.push_back(e + dt);
  }
  return times;
}

std::vector<std::string> element_fixtures() {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(QEB2G_TEST_DATA_DIR)) {
    if (entry.path().extension() == ".tle") files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

using qeb2g::test::temp_file;
using qeb2g::test::write_file;

// 300 sets at rising epochs, every seventh equal to the one before it: a
// long ascending run for the binary search.
std::string many_sets() {
  std::string text = "MANY SETS\n";
  double day = 1.0;
  for (int i = 0; i < 300; ++i) {
    if (i % 7 != 6) day += 0.25;
    char lines[160];
    std::snprintf(lines, sizeof lines,
                  "1 25544U 98067A   00%012.8f  .00002182  00000-0 -11606-4 0  9993\n"
                  "2 25544  51.6416 247.4627 0006703 130.5360 %8.4f 15.72125391123450\n",
                  day, std::fmod(325.0288 + 37.0 * i, 360.0));
    text += lines;
  }
  return text;
}

TEST(ElementIndex, GivesWhatTheSequentialReadGivesOnEveryFixture) {
  std::vector<std::string> fixtures = element_fixtures();
  ASSERT_FALSE(fixtures.empty());
  fixtures.push_back(temp_file("many_sets.tle"));
  write_file(fixtures.back(), many_sets());
  {
    // The fixture named for them holds equal, falling and NaN epochs.
    const std::vector<double> e = epochs_of(data("epochs_out_of_order.tle"));
    ASSERT_TRUE(std::any_of(e.begin(), e.end(), [](double x) { return std::isnan(x); }));
    ASSERT_TRUE(std::adjacent_find(e.begin(), e.end(), std::equal_to<>()) != e.end());
    ASSERT_FALSE(std::is_sorted(e.begin(), e.end()));
  }
  wait_until_old(fixtures);
  std::vector<std::string> files = fixtures;
  files.push_back(data("no_such_file.tle"));  // never answered from an index
  files.push_back(QEB2G_TEST_DATA_DIR);      // opens, but is no regular file
  test::CapturedMessages messages;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    for (double t : sweep_of(file)) {
      SCOPED_TRACE(text_of(t));
      const Outcome indexed = ask(sat_pos, file, t, messages);
      expect_same(indexed, ask(sat_pos_sequential, file, t, messages));
      double mjd[4] = {0, 0, 0, 0};
      const int status = load_elements(file.c_str(), t, mjd[0], mjd[1]);
      const std::string printed = messages.take();
      EXPECT_EQ(status, load_elements_sequential(file.c_str(), t, mjd[2], mjd[3]));
      EXPECT_EQ(printed, messages.take());
      EXPECT_TRUE(std::memcmp(&mjd[0], &mjd[2], 2 * sizeof(double)) == 0)
          << "want mjd1 " << mjd[2] << " mjd2 " << mjd[3] << ", got " << mjd[0] << " " << mjd[1];
    }
    const bool regular = std::filesystem::is_regular_file(file);
    EXPECT_EQ(element_index_holds(file.c_str()), regular) << "answered from the index";
  }
  std::remove(fixtures.back().c_str());
}

// Three sets 5 days apart; `mean_anomaly` is set 1's (8 columns).
std::string three_sets(const char* mean_anomaly = "325.0288") {
  return std::string("THREE SETS\n") +
         "1 25544U 98067A   00100.00000000  .00002182  00000-0 -11606-4 0  9993\n"
         "2 25544  51.6416 247.4627 0006703 130.5360 " + mean_anomaly + " 15.72125391123450\n"
         "1 25544U 98067A   00105.00000000  .00002182  00000-0 -11606-4 0  9998\n"
         "2 25544  51.6416 247.4627 0006703 130.5360  25.0000 15.72125391123459\n"
         "1 25544U 98067A   00110.00000000  .00002182  00000-0 -11606-4 0  9994\n"
         "2 25544  51.6416 247.4627 0006703 130.5360  85.0000 15.72125391123455\n";
}

constexpr double e1 = 18361, e3 = 18371;  // mjd of the first and last epochs

struct FileChange {
  const char* label;
  std::string path;
  double t;
  void (*change)(const std::string& path);
};

TEST(ElementIndex, ChangedFilesGiveTheFreshResult) {
  const std::string replacement = temp_file("replacement.tle");
  const FileChange cases[] = {
      {"same size, new content, both times set back: only ctime differs",
       temp_file("same_size.tle"), e1 + 1,
       [](const std::string& path) {
         struct stat before;
         ASSERT_EQ(::stat(path.c_str(), &before), 0);
         write_file(path, three_sets("300.0000"));
         const timespec times[2] = {before.st_atim, before.st_mtim};
         ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
         struct stat after;
         ASSERT_EQ(::stat(path.c_str(), &after), 0);
         ASSERT_EQ(after.st_ino, before.st_ino);
         ASSERT_EQ(after.st_size, before.st_size);
         ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
         ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
         ASSERT_NE(after.st_ctim.tv_nsec + 1000000000 * after.st_ctim.tv_sec,
                   before.st_ctim.tv_nsec + 1000000000 * before.st_ctim.tv_sec);
       }},
      {"truncated after the last set's first line", temp_file("truncated.tle"), e3 + 1,
       [](const std::string& path) {
         ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(three_sets().size() - 70)), 0);
       }},
      {"deleted", temp_file("deleted.tle"), e1 + 1,
       [](const std::string& path) { ASSERT_EQ(std::remove(path.c_str()), 0); }},
      {"replaced by rename", temp_file("renamed.tle"), e1 + 1,
       [](const std::string& path) {
         ASSERT_EQ(std::rename(temp_file("replacement.tle").c_str(), path.c_str()), 0);
       }},
      {"a set appended", temp_file("appended.tle"), e3 + 6,
       [](const std::string& path) {
         write_file(path, three_sets() +
                              "1 25544U 98067A   00115.00000000  .00002182  00000-0 -11606-4 0  9994\n"
                              "2 25544  51.6416 247.4627 0006703 130.5360 145.0000 15.72125391123455\n");
       }},
  };
  std::vector<std::string> paths = {replacement};
  for (const auto& c : cases) {
    write_file(c.path, three_sets());
    paths.push_back(c.path);
  }
  write_file(replacement, three_sets("300.0000"));
  wait_until_old(paths);

  test::CapturedMessages messages;
  Outcome fresh[std::size(cases)];
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].label);
    const Outcome before = ask(sat_pos, cases[k].path, cases[k].t, messages);
    ASSERT_EQ(before.status, 0);
    ASSERT_TRUE(element_index_holds(cases[k].path.c_str()));
    cases[k].change(cases[k].path);
    const Outcome after = ask(sat_pos, cases[k].path, cases[k].t, messages);
    fresh[k] = ask(sat_pos_sequential, cases[k].path, cases[k].t, messages);
    expect_same(after, fresh[k]);
    EXPECT_FALSE(same_outcome(after, before)) << "the change shows in the result";
  }
  // Once the changed files are old enough they are indexed again.
  wait_until_old(paths);
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].label);
    expect_same(ask(sat_pos, cases[k].path, cases[k].t, messages), fresh[k]);
    EXPECT_EQ(element_index_holds(cases[k].path.c_str()),
              std::filesystem::exists(cases[k].path));
  }
  for (const std::string& p : paths) std::remove(p.c_str());
}

TEST(ElementIndex, FileChangedWithinTheMarginIsReadAgainEveryTime) {
  // Writes through a shared mapping to a page already written change the
  // file without changing its times: stat cannot see them.  A file changed
  // that recently is never answered from an index.  Once it is old enough to
  // be indexed, such a write is seen by the first request that finds the
  // index unused for the quiet period: it compares the bytes the index was
  // read from with the file's and reads the file again.
  const std::string path = temp_file("racy.tle");
  const std::string text = three_sets();
  write_file(path, text);
  const int fd = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  char* map = static_cast<char*>(
      ::mmap(nullptr, text.size(), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
  ASSERT_NE(map, MAP_FAILED);
  map[0] = 't';  // the title: the page is written once, its times set now
  const std::size_t at = text.find("325.0288");  // set 1's mean anomaly
  ASSERT_NE(at, std::string::npos);
  // Writes `digits` there; whether stat shows the file as it was.
  const auto write_unseen = [&](const char* digits) {
    struct stat first, second;
    if (::fstat(fd, &first) != 0) return false;
    std::memcpy(map + at, digits, 8);
    return ::fstat(fd, &second) == 0 && second.st_ino == first.st_ino &&
           second.st_size == first.st_size && second.st_mtim.tv_sec == first.st_mtim.tv_sec &&
           second.st_mtim.tv_nsec == first.st_mtim.tv_nsec &&
           second.st_ctim.tv_sec == first.st_ctim.tv_sec &&
           second.st_ctim.tv_nsec == first.st_ctim.tv_nsec;
  };

  test::CapturedMessages messages;
  const double t = e1 + 1;
  const Outcome old_content = ask(sat_pos, path, t, messages);
  expect_same(old_content, ask(sat_pos_sequential, path, t, messages));
  EXPECT_FALSE(element_index_holds(path.c_str())) << "too recent to be indexed";

  ASSERT_TRUE(write_unseen("300.0000")) << "the change is invisible to stat";
  const Outcome new_content = ask(sat_pos, path, t, messages);
  expect_same(new_content, ask(sat_pos_sequential, path, t, messages));
  EXPECT_FALSE(same_outcome(new_content, old_content)) << "the new content was read";

  set_element_index_quiet_period(0.3);
  wait_until_old({path});
  expect_same(ask(sat_pos, path, t, messages), new_content);
  ASSERT_TRUE(element_index_holds(path.c_str()));
  ASSERT_TRUE(write_unseen("310.0000")) << "the change is invisible to stat";
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  const Outcome newest = ask(sat_pos, path, t, messages);
  expect_same(newest, ask(sat_pos_sequential, path, t, messages));
  EXPECT_FALSE(same_outcome(newest, new_content)) << "the newest content was read";
  EXPECT_TRUE(element_index_holds(path.c_str())) << "indexed again";
  set_element_index_quiet_period(element_index_quiet_seconds);
  ::munmap(map, text.size());
  ::close(fd);
  std::remove(path.c_str());
}

TEST(ElementIndex, HoldsTheFourFilesUsedLast) {
  const std::vector<std::string> files = {
      data("three_sets_5_days_apart.tle"), data("gap_14_days.tle"), data("gap_1000_days.tle"),
      data("gap_28_75_days.tle"), data("circular_orbit.tle")};
  wait_until_old(files);
  drop_element_indexes();
  test::CapturedMessages messages;
  for (const std::string& f : files) ask(sat_pos, f, e1 + 1, messages);
  EXPECT_FALSE(element_index_holds(files[0].c_str())) << "the least recently used is dropped";
  for (std::size_t k = 1; k < files.size(); ++k) {
    EXPECT_TRUE(element_index_holds(files[k].c_str())) << files[k];
  }
  // Another thread holds indexes of its own.
  bool other_holds = true;
  std::thread([&] { other_holds = element_index_holds(files[4].c_str()); }).join();
  EXPECT_FALSE(other_holds);
}

}  // namespace
}  // namespace qeb2g::orbit

namespace qeb2g::orbit {
namespace {

// Replaces the system calls of element-file reading for one test.
class CallsReplaced {
 public:
  CallsReplaced() = default;
  ~CallsReplaced() { file_calls = default_element_file_calls(); }
  CallsReplaced(const CallsReplaced&) = delete;
  CallsReplaced& operator=(const CallsReplaced&) = delete;
};

// What the replaced calls count, and where reads fail.
struct CallLog {
  int opens = 0, reads = 0, stats = 0, fstats = 0;
  long long bytes_read = 0;
  off_t fail_reads_from = -1;  // reads at or after this offset fail with EIO
  long f_type = 0;             // a file system type to report (0: the real one)
};
CallLog call_log;

void log_calls() {
  call_log = CallLog{};
  file_calls.open = [](const char* path, int flags) {
    ++call_log.opens;
    return ::open(path, flags);
  };
  file_calls.read = [](int fd, void* buffer, size_t size) -> ssize_t {
    ++call_log.reads;
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (call_log.fail_reads_from >= 0) {
      if (at >= call_log.fail_reads_from) {
        errno = EIO;
        return -1;
      }
      size = std::min<size_t>(size, static_cast<size_t>(call_log.fail_reads_from - at));
    }
    const ssize_t n = ::read(fd, buffer, size);
    if (n > 0) call_log.bytes_read += n;
    return n;
  };
  file_calls.stat = [](const char* path, struct stat* st) {
    ++call_log.stats;
    return ::stat(path, st);
  };
  file_calls.fstat = [](int fd, struct stat* st) {
    ++call_log.fstats;
    return ::fstat(fd, st);
  };
  file_calls.fstatfs = [](int fd, struct statfs* st) {
    const int r = ::fstatfs(fd, st);
    if (call_log.f_type != 0) st->f_type = call_log.f_type;
    return r;
  };
}

// The last epoch of many_sets() (day 65.25 of 2000) and a time among its
// first sets.
double many_sets_end() { return 18262.0 + 64.25; }
constexpr double many_sets_early = 18262.0 + 1.6;

class IndexFaults : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    path = new std::string(temp_file("faults_many_sets.tle"));
    write_file(*path, many_sets());
    wait_until_old({*path});
  }
  static void TearDownTestSuite() {
    std::remove(path->c_str());
    delete path;
  }
  void SetUp() override {
    drop_element_indexes();
    log_calls();
  }
  void TearDown() override {
    drop_element_indexes();
    set_element_index_budget(element_index_budget);
    set_element_index_quiet_period(element_index_quiet_seconds);
  }
  static std::string* path;
  CallsReplaced replaced;
  test::CapturedMessages messages;
};
std::string* IndexFaults::path = nullptr;

TEST_F(IndexFaults, AReadErrorFailsTheRequestAndIsNeverKept) {
  // The file is a 10-byte title and sets of two 71-byte lines; reads from
  // the fault's offset on fail with EIO.  A request whose scan meets the
  // fault fails with its own message, indexed or not, whether the index was
  // empty or partial; it is never taken for the end of the file (which
  // would answer from an earlier set).  A request that stops before the
  // fault is answered, and once the fault is gone the next request reads
  // again and answers.
  struct Fault {
    const char* where;
    off_t offset;
  };
  const Fault faults[] = {{"at the title", 0},
                          {"inside the title", 5},
                          {"at line 1 of set 140", 10 + 142 * 140},
                          {"at line 2 of set 140", 10 + 142 * 140 + 71},
                          {"inside line 2 of set 140", 20000}};
  const double t = many_sets_end() + 1;
  const std::string read_error = "cannot read orbit elements file " + *path + "\n";
  const Outcome healthy = ask(sat_pos_sequential, *path, t, messages);
  ASSERT_EQ(healthy.status, 0);
  for (const Fault& f : faults) {
    for (const bool partial_first : {false, true}) {
      SCOPED_TRACE(std::string(f.where) + (partial_first ? ", index partial" : ", no index"));
      drop_element_indexes();
      if (partial_first) ask(sat_pos, *path, many_sets_early, messages);
      call_log.fail_reads_from = f.offset;
      for (query_function query : {sat_pos_sequential, sat_pos}) {
        const Outcome faulty = ask(query, *path, t, messages);
        EXPECT_EQ(faulty.status, -1);
        EXPECT_EQ(faulty.printed, read_error);
        const double failure[3] = {1.0, 1.0, 1.0};
        EXPECT_TRUE(same_bits(faulty.position, failure) && same_bits(faulty.velocity, failure));
      }
      if (f.offset > 1000 && partial_first) {
        // The scan of an early time stops before the fault.
        drop_element_indexes();
        EXPECT_EQ(ask(sat_pos_sequential, *path, many_sets_early, messages).status, 0);
        EXPECT_EQ(ask(sat_pos, *path, many_sets_early, messages).status, 0);
      }
      call_log.fail_reads_from = -1;
      expect_same(ask(sat_pos, *path, t, messages), healthy);
      expect_same(ask(sat_pos_sequential, *path, t, messages), healthy);
      EXPECT_TRUE(element_index_holds(path->c_str()));
    }
  }
}

TEST_F(IndexFaults, FileSystemsWithoutReliableCtimeAreReadSequentially) {
  struct Case {
    const char* name;
    long f_type;
    bool trusted;
  };
  const Case cases[] = {{"ext4", 0xEF53, true},          {"XFS", 0x58465342, true},
                        {"Btrfs", 0x9123683E, true},     {"tmpfs", 0x01021994, true},
                        {"overlayfs", 0x794C7630, true}, {"vfat", 0x4d44, false},
                        {"NFS", 0x6969, false},          {"SMB2", 0xFE534D42, false},
                        {"FUSE", 0x65735546, false},     {"exFAT", 0x2011BAB0, false}};
  for (const Case& c : cases) EXPECT_EQ(ctime_follows_every_change(c.f_type), c.trusted) << c.name;
  // A file on a vfat file system: never indexed, every request read whole.
  call_log.f_type = 0x4d44;
  for (double t : {many_sets_early, many_sets_end() + 1}) {
    expect_same(ask(sat_pos, *path, t, messages), ask(sat_pos_sequential, *path, t, messages));
    EXPECT_FALSE(element_index_holds(path->c_str()));
  }
  EXPECT_EQ(element_index_bytes(), 0u);
}

TEST_F(IndexFaults, TheFirstRequestReadsNoMoreThanTheSequentialRead) {
  for (double t : {many_sets_early, e1 - 60.0, many_sets_end() + 1}) {
    SCOPED_TRACE(text_of(t));
    drop_element_indexes();
    call_log.bytes_read = 0;
    const Outcome indexed = ask(sat_pos, *path, t, messages);
    const long long indexed_bytes = call_log.bytes_read;
    call_log.bytes_read = 0;
    expect_same(indexed, ask(sat_pos_sequential, *path, t, messages));
    EXPECT_LE(indexed_bytes, call_log.bytes_read);
    EXPECT_TRUE(element_index_holds(path->c_str()));
  }
  // Requests further on read on from where the index ends.
  drop_element_indexes();
  for (double t : {many_sets_early, e1 - 60.0, many_sets_end() + 1, many_sets_early}) {
    expect_same(ask(sat_pos, *path, t, messages), ask(sat_pos_sequential, *path, t, messages));
  }
}

TEST_F(IndexFaults, AnUnchangedIndexedFileCostsOneStat) {
  const double t = many_sets_end() + 1;
  const Outcome first = ask(sat_pos, *path, t, messages);
  call_log = CallLog{};
  for (double later : {t, many_sets_early, e1 - 60.0}) {
    expect_same(ask(sat_pos, *path, later, messages), ask(sat_pos_sequential, *path, later, messages));
  }
  call_log = CallLog{};
  expect_same(ask(sat_pos, *path, t, messages), first);
  EXPECT_EQ(call_log.stats, 1);
  EXPECT_EQ(call_log.opens + call_log.reads + call_log.fstats, 0);
}

TEST_F(IndexFaults, AfterAQuietPeriodTheIndexIsComparedWithTheFile) {
  // With a quiet period of 0 every request compares: an unchanged file costs
  // one stat and one read of the bytes indexed, in other pieces than the
  // lines read to build it, and keeps its index; a read error while
  // comparing drops it, and that request fails as the read does.
  const double t = many_sets_end() + 1;
  const Outcome first = ask(sat_pos, *path, t, messages);
  const std::size_t held = element_index_bytes();
  struct stat st;
  ASSERT_EQ(::stat(path->c_str(), &st), 0);
  set_element_index_quiet_period(0);
  call_log = CallLog{};
  expect_same(ask(sat_pos, *path, t, messages), first);
  EXPECT_EQ(call_log.stats, 1);
  EXPECT_EQ(call_log.opens, 1);
  EXPECT_EQ(call_log.bytes_read, st.st_size);
  EXPECT_EQ(element_index_bytes(), held);
  EXPECT_TRUE(element_index_holds(path->c_str()));

  call_log.fail_reads_from = 20000;
  const Outcome faulty = ask(sat_pos, *path, t, messages);
  EXPECT_EQ(faulty.status, -1);
  EXPECT_EQ(faulty.printed, "cannot read orbit elements file " + *path + "\n");
  call_log.fail_reads_from = -1;
  expect_same(ask(sat_pos, *path, t, messages), first);
  set_element_index_quiet_period(element_index_quiet_seconds);
}

TEST_F(IndexFaults, ThreadsShareOneIndexWithinTheBudget) {
  file_calls = default_element_file_calls();  // the counting calls are for one thread
  const double t = many_sets_end() + 1;
  const Outcome want = ask(sat_pos_sequential, *path, t, messages);
  expect_same(ask(sat_pos, *path, t, messages), want);
  const std::size_t one = element_index_bytes();
  ASSERT_GT(one, 300 * sizeof(relem));
  std::vector<std::thread> threads;
  std::vector<Outcome> got(4);
  for (int k = 0; k < 4; ++k) {
    threads.emplace_back([&, k] {
      double p[3], v[3];
      got[k].status = sat_pos(path->c_str(), t, p, v);
      std::memcpy(got[k].position, p, sizeof p);
      std::memcpy(got[k].velocity, v, sizeof v);
    });
  }
  for (std::thread& th : threads) th.join();
  for (const Outcome& g : got) {
    EXPECT_TRUE(same_bits(g.position, want.position) && g.status == want.status);
  }
  EXPECT_EQ(element_index_bytes(), one) << "one index for every thread";
  messages.take();

  // Three copies of the file under a budget for two: the least recently used
  // goes; under a budget below one index every request is read sequentially.
  std::vector<std::string> copies;
  for (int k = 0; k < 3; ++k) copies.push_back(temp_file("budget_" + std::to_string(k) + ".tle"));
  for (const std::string& c : copies) write_file(c, many_sets());
  wait_until_old(copies);
  set_element_index_budget(2 * one + one / 2);
  for (const std::string& c : copies) {
    expect_same(ask(sat_pos, c, t, messages), want);
    EXPECT_LE(element_index_bytes(), 2 * one + one / 2);
  }
  EXPECT_FALSE(element_index_holds(copies[0].c_str()));
  EXPECT_TRUE(element_index_holds(copies[2].c_str()));
  set_element_index_budget(one / 2);
  EXPECT_EQ(element_index_bytes(), 0u);
  for (int k = 0; k < 2; ++k) {
    expect_same(ask(sat_pos, copies[1], t, messages), want);
    EXPECT_FALSE(element_index_holds(copies[1].c_str()));
  }
  for (const std::string& c : copies) std::remove(c.c_str());
}

TEST_F(IndexFaults, ThreadsOverManyFilesUnderASmallBudget) {
  // Four threads ask twelve files at three times each, under a budget for
  // four indexes: lookups, extensions, publications and evictions meet in
  // the table's shards; every answer is the sequential one.
  file_calls = default_element_file_calls();
  const double times[] = {many_sets_early, e1 - 60.0, many_sets_end() + 1};
  std::vector<std::string> files;
  for (int k = 0; k < 12; ++k) files.push_back(temp_file("many_" + std::to_string(k) + ".tle"));
  for (const std::string& f : files) write_file(f, many_sets());
  wait_until_old(files);
  std::vector<Outcome> want;
  for (double t : times) want.push_back(ask(sat_pos_sequential, files[0], t, messages));
  ask(sat_pos, files[0], times[2], messages);
  const std::size_t budget = 4 * element_index_bytes();
  set_element_index_budget(budget);
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int k = 0; k < 4; ++k) {
    threads.emplace_back([&, k] {
      for (int n = 0; n < 120; ++n) {
        const std::size_t f = static_cast<std::size_t>(n * 5 + k * 7) % files.size();
        const std::size_t w = static_cast<std::size_t>(n + k) % std::size(times);
        double p[3], v[3];
        const int status = sat_pos(files[f].c_str(), times[w], p, v);
        if (status != want[w].status || !same_bits(p, want[w].position) ||
            !same_bits(v, want[w].velocity))
          ++wrong[k];
      }
    });
  }
  for (std::thread& th : threads) th.join();
  for (int k = 0; k < 4; ++k) EXPECT_EQ(wrong[k], 0) << "thread " << k;
  EXPECT_LE(element_index_bytes(), budget);
  messages.take();
  for (const std::string& f : files) std::remove(f.c_str());
}

TEST_F(IndexFaults, EvictionDropsTheLeastRecentlyLookedUp) {
  // Files a, b, c under a budget for two indexes.  a is looked up again
  // (from a thread whose cursor does not hold it) after b was read, so c's
  // index evicts b, the least recently looked up, though a was read first.
  file_calls = default_element_file_calls();
  std::vector<std::string> files;
  for (const char* name : {"lru_a.tle", "lru_b.tle", "lru_c.tle"}) files.push_back(temp_file(name));
  for (const std::string& f : files) write_file(f, many_sets());
  wait_until_old(files);
  const double t = many_sets_end() + 1;
  ask(sat_pos, files[0], t, messages);
  const std::size_t one = element_index_bytes();
  set_element_index_budget(2 * one + one / 2);
  ask(sat_pos, files[1], t, messages);
  std::thread([&] { ask(sat_pos, files[0], t, messages); }).join();
  ask(sat_pos, files[2], t, messages);
  EXPECT_TRUE(element_index_holds(files[0].c_str()));
  EXPECT_FALSE(element_index_holds(files[1].c_str()));
  EXPECT_TRUE(element_index_holds(files[2].c_str()));
  EXPECT_LE(element_index_bytes(), 2 * one + one / 2);
  for (const std::string& f : files) std::remove(f.c_str());
}

}  // namespace
}  // namespace qeb2g::orbit
