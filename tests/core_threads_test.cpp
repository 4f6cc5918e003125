// Every computation of the core called from eight threads at once: each
// thread gets, bit for bit, what the same sequence of calls gives on a thread
// of its own, and the same messages, each in one sink call.  The threads use
// their own mixes of levels, tilts and times, so their caches (the field
// models' coefficients, the satellite query's state and element-file cursor)
// hold different things at every moment; a cache shared by mistake would
// change the bits.  Element files: three read by every thread through the same
// path and one per thread, all old enough to be answered from the process's
// shared indexes (which the threads build and extend as they read), and one
// per thread rewritten between its requests (always read line by line, being
// new).
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <latch>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "host/element_index.hpp"
#include "temp_files.hpp"
#include "qeb2g/qeb2g.hpp"

namespace qeb2g {
namespace {

constexpr int thread_count = 8;
constexpr int steps = 300;  // per thread: enough overlap for ThreadSanitizer

std::string fixture_text(const char* name) {
  std::ifstream in(std::string(QEB2G_TEST_DATA_DIR "/") + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Everything one thread computed, in call order, and the messages it caused.
struct Trace {
  struct Entry {
    const char* what;
    int step;
    double value;
  };
  std::vector<Entry> entries;
  std::vector<std::string> messages;

  void put(const char* what, int step, double v) { entries.push_back({what, step, v}); }
  void put(const char* what, int step, const double* v, int n) {
    for (int k = 0; k < n; ++k) put(what, step, v[k]);
  }
  void put(const char* what, int step, const float* v, int n) {
    for (int k = 0; k < n; ++k) put(what, step, static_cast<double>(v[k]));
  }
};

// The message sink hands each text to the trace of the thread that caused it.
thread_local Trace* message_trace = nullptr;
void trace_message(const char* text) {
  if (message_trace) message_trace->messages.emplace_back(text);
}

// The library's messages, each whole (the line messages carry the line read,
// with its own newline).
bool whole_message(const std::string& text) {
  static const std::regex forms(
      "orbit element gap [0-9]+\\.[0-9] days\n"
      "|orbit request for time earlier than the start of data\n"
      "|orbit propagation outside the model's domain\n"
      "|cannot open orbit elements file [^\n]+\n"
      "|phase error, i=-?[0-9]+, should be [12]\n"
      "| line #[12] [^\n]*\n?\n"
      "| end of element file encountered\n");
  return std::regex_match(text, forms);
}

// A small deterministic generator: each thread rolls its own sequence.
struct Dice {
  std::uint32_t state;
  std::size_t roll(std::size_t n) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % n;
  }
  template <class T, std::size_t N>
  const T& pick(const T (&table)[N]) {
    return table[roll(N)];
  }
};

using batch::Vec3;
using batch::Vec3f;

// GSM positions (RE): inner and outer magnetosphere, the tail, beyond the
// magnetopause on the day side and far down the tail.
constexpr Vec3 points[] = {{-5, 1, 2},   {12, 0, 0},   {-10, -3, 4}, {3, 3, -1},
                           {-20, 5, 1},  {15, 0, 3},   {6.6, 0, 0},  {-60, 0, 5},
                           {0.5, -0.2, 1.1}, {-2, 0, 1}};
// Activity levels, several within the level caches' tolerances (0.05, 0.1) of
// one another, and beyond the table at both ends; tilts, two within the
// dipole cache's 1e-5.
constexpr double levels[] = {0, 1, 1.03, 1.04, 1.09, 2.5, 2.52, 2.58, 4.95, 5, 7, -1};
constexpr double tilts[] = {0, 0.1, 0.1 + 3e-6, 0.1 + 2e-5, 0.3, -0.25, 0.52};
constexpr t96::T96Params drives[] = {{2.5f, -30, 2, -3}, {1, 0, 0, 2}, {6, -120, -4, -8},
                                     {0.5f, 10, 1, 5}, {2.5f, -30, 2, -2.9f}};
// Request times (days1950) around the fixtures' epochs (2000 day 100 = 18361):
// 0 (the previous load's set at its epoch), 5 (at or below 10: never
// refused), refused, at and between epochs, in the gaps, after the last set.
constexpr double request_times[] = {0,       5,       -3,      18000,    18361.3, 18363.7,
                                    18366,   18368.25, 18375.5, 18380,   18389.9, 18400,
                                    19500,   18371};

constexpr const char* shared_names[] = {"three_sets_5_days_apart.tle", "gap_28_75_days.tle",
                                        "epochs_out_of_order.tle"};
// One of these per thread: the propagation failure, a phase error, a
// truncated last set, an epoch that is not a number.
constexpr const char* own_names[] = {"zero_mean_motion_after_gap.tle",
                                     "second_line_fails_after_three_sets.tle",
                                     "truncated_last_set.tle", "first_epoch_not_a_number.tle"};
// Contents a thread alternates in the file it rewrites.
constexpr const char* rewritten_names[] = {"three_sets_5_days_apart.tle", "gap_28_75_days.tle",
                                           "second_line_fails_after_three_sets.tle"};

struct Files {
  std::string shared[3];
  std::string own[thread_count];
  std::string rewritten[thread_count];
  std::string missing[thread_count];
  std::string rewritten_text[3];
};

Files files;

void call_field_models(Dice& dice, int i, Trace& trace) {
  const Vec3& p = dice.pick(points);
  const double tilt = dice.pick(tilts), sps = std::sin(tilt), cps = std::cos(tilt);
  double b[3];
  mag::t87_field(p.data(), dice.pick(levels), sps, cps, b);
  trace.put("t87_field", i, b, 3);
  mag::t89_field(p.data(), dice.pick(levels), sps, cps, b);
  trace.put("t89_field", i, b, 3);

  const float pf[3] = {static_cast<float>(p[0]), static_cast<float>(p[1]),
                       static_cast<float>(p[2])};
  const t96::T96Params& d = dice.pick(drives);
  float bf[3];
  t96::t96_call(pf, static_cast<float>(dice.pick(tilts)), d.pdyn, d.dst, d.by_imf, d.bz_imf, bf);
  trace.put("t96_call", i, bf, 3);
  const Vec3& q = dice.pick(points);
  t96::t96_field(dice.pick(drives), static_cast<float>(dice.pick(tilts)), static_cast<float>(q[0]),
                 static_cast<float>(q[1]), static_cast<float>(q[2]), bf[0], bf[1], bf[2]);
  trace.put("t96_field", i, bf, 3);
  t96::dipole_field(static_cast<float>(dice.pick(tilts)), pf[0], pf[1], pf[2], bf[0], bf[1],
                    bf[2]);
  trace.put("dipole_field", i, bf, 3);
}

void call_coordinates_and_time(Dice& dice, int i, Trace& trace) {
  const Vec3& p = dice.pick(points);
  double alt, lat, lt, sm[3];
  mag::sm_to_mlat(p.data(), alt, lat, lt);
  trace.put("sm_to_mlat", i, alt);
  trace.put("sm_to_mlat", i, lat);
  trace.put("sm_to_mlat", i, lt);
  mag::mlat_to_sm(alt + i, lat - 0.5 * i, lt + 0.1 * i, sm);
  trace.put("mlat_to_sm", i, sm, 3);

  double jt[2], days1950, v[3];
  time::date_jtime(1960 + static_cast<int>(dice.roll(120)), 1 + static_cast<int>(dice.roll(12)),
                   static_cast<int>(dice.roll(32)), 0.37 * i, 59, 17.25, jt);
  trace.put("date_jtime", i, jt, 2);
  time::mjd_jtime(jt, days1950);
  trace.put("mjd_jtime", i, days1950);
  trace.put("gha", i, time::gha(jt));
  time::sun_vect(jt, v);
  trace.put("sun_vect", i, v, 3);
  time::earth_vect(jt, v);
  trace.put("earth_vect", i, v, 3);
}

void call_sgp4(int k, int i, Trace& trace) {
  const orbit::relem set{0.00002182, 0, -1.1606e-5, 51.6416, 247.4627, 0.0006703 * (1 + k),
                         130.536, std::fmod(325.0288 + 7.5 * i, 360), 15.72125391 - 0.3 * k};
  orbit::sgp_state state;
  orbit::Sgp(set, state);
  double r[3], v[3];
  trace.put("Nsgp4 status", i, orbit::Nsgp4(-1440 + 37.5 * i, state, r, v));
  trace.put("Nsgp4 position", i, r, 3);
  trace.put("Nsgp4 velocity", i, v, 3);
}

void call_batches(Dice& dice, int k, int i, Trace& trace) {
  const int threads = 1 + k % 3;
  const double tilt = dice.pick(tilts), sps = std::sin(tilt), cps = std::cos(tilt);
  const double level = dice.pick(levels);
  std::vector<Vec3> b(std::size(points));
  trace.put("batch t87 status", i, batch::t87_field(points, level, sps, cps, b, threads));
  for (const Vec3& v : b) trace.put("batch t87", i, v.data(), 3);
  trace.put("batch t89 status", i, batch::t89_field(points, level, sps, cps, b, threads));
  for (const Vec3& v : b) trace.put("batch t89", i, v.data(), 3);

  std::vector<Vec3f> pf, bf(std::size(points));
  for (const Vec3& p : points)
    pf.push_back({static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])});
  trace.put("batch t96 status", i,
            batch::t96_field(pf, static_cast<float>(tilt), dice.pick(drives), bf, threads));
  for (const Vec3f& v : bf) trace.put("batch t96", i, v.data(), 3);

  const orbit::relem set{0.00002182, 0, -1.1606e-5, 51.6416, 247.4627, 0.0006703,
                         130.536, 25.0 + k, 15.72125391};
  orbit::sgp_state state;
  orbit::Sgp(set, state);
  std::vector<double> tsince;
  for (int n = 0; n < 12; ++n) tsince.push_back(-700 + 113.25 * n + i);
  std::vector<Vec3> r(tsince.size()), v(tsince.size());
  std::vector<int> status(tsince.size());
  trace.put("batch Nsgp4 status", i, batch::Nsgp4(state, tsince, r, v, status, threads));
  for (std::size_t n = 0; n < tsince.size(); ++n) {
    trace.put("batch Nsgp4 position", i, r[n].data(), 3);
    trace.put("batch Nsgp4 velocity", i, v[n].data(), 3);
    trace.put("batch Nsgp4 status", i, status[n]);
  }
}

void ask_sat_pos(const std::string& file, double t, const char* what, int i, Trace& trace) {
  double r[3], v[3];
  trace.put(what, i, orbit::sat_pos(file.c_str(), t, r, v));
  trace.put(what, i, r, 3);
  trace.put(what, i, v, 3);
}

void call_sat_pos(Dice& dice, int k, int i, Trace& trace) {
  ask_sat_pos(files.shared[dice.roll(3)], dice.pick(request_times), "sat_pos shared", i, trace);
  ask_sat_pos(files.shared[dice.roll(3)], dice.pick(request_times), "sat_pos shared", i, trace);
  ask_sat_pos(files.own[k], dice.pick(request_times), "sat_pos own", i, trace);
  if (i % 4 == 0) test::write_file(files.rewritten[k], files.rewritten_text[dice.roll(3)]);
  ask_sat_pos(files.rewritten[k], dice.pick(request_times), "sat_pos rewritten", i, trace);
  if (i % 16 == 5) ask_sat_pos(files.missing[k], 18366, "sat_pos missing", i, trace);
}

// The whole sequence of calls of thread k.
void work(int k, Trace& trace) {
  message_trace = &trace;
  Dice dice{static_cast<std::uint32_t>(2654435761u * (k + 1))};
  for (int i = 0; i < steps; ++i) {
    call_field_models(dice, i, trace);
    call_coordinates_and_time(dice, i, trace);
    call_sgp4(k, i, trace);
    call_sat_pos(dice, k, i, trace);
    if (i % 20 == k % 20) call_batches(dice, k, i, trace);
  }
  // Which files this thread answers from its index.
  for (const std::string& f : files.shared)
    trace.put("indexed shared", steps, orbit::element_index_holds(f.c_str()));
  trace.put("indexed own", steps, orbit::element_index_holds(files.own[k].c_str()));
  trace.put("indexed rewritten", steps, orbit::element_index_holds(files.rewritten[k].c_str()));
  message_trace = nullptr;
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void expect_same_trace(const Trace& got, const Trace& want) {
  ASSERT_EQ(got.entries.size(), want.entries.size());
  for (std::size_t n = 0; n < want.entries.size(); ++n) {
    const Trace::Entry &g = got.entries[n], &w = want.entries[n];
    if (!same_bits(g.value, w.value)) {
      ADD_FAILURE() << w.what << " at step " << w.step << ": want " << std::hexfloat << w.value
                    << " got " << g.value << " difference " << g.value - w.value
                    << " (tolerance: none, the bits must agree)";
      return;
    }
  }
  ASSERT_EQ(got.messages.size(), want.messages.size());
  for (std::size_t n = 0; n < want.messages.size(); ++n) {
    if (got.messages[n] != want.messages[n]) {
      ADD_FAILURE() << "message " << n << ": want \"" << want.messages[n] << "\" got \""
                    << got.messages[n] << "\"";
      return;
    }
  }
}

class Threads : public ::testing::Test {
 protected:
  // Writes the element files, then waits until they are old enough to be
  // indexed: a file is answered from the index only when its modification and
  // status-change times lie more than 2 s before the index is built.
  static void SetUpTestSuite() {
    for (int f = 0; f < 3; ++f) {
      files.shared[f] = test::temp_file(std::string("shared_") + shared_names[f]);
      test::write_file(files.shared[f], fixture_text(shared_names[f]));
      files.rewritten_text[f] = fixture_text(rewritten_names[f]);
    }
    for (int k = 0; k < thread_count; ++k) {
      const std::string tag = "thread" + std::to_string(k) + "_";
      const char* own = own_names[k % std::size(own_names)];
      files.own[k] = test::temp_file(tag + own);
      test::write_file(files.own[k], fixture_text(own));
      files.rewritten[k] = test::temp_file(tag + "rewritten.tle");
      files.missing[k] = test::temp_file(tag + "missing.tle");
      std::remove(files.missing[k].c_str());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));
  }
  static void TearDownTestSuite() {
    for (const std::string& f : files.shared) std::remove(f.c_str());
    for (const std::string& f : files.own) std::remove(f.c_str());
    for (const std::string& f : files.rewritten) std::remove(f.c_str());
  }
};

TEST_F(Threads, EveryComputationGivesTheSingleThreadedBits) {
  const MessageSink previous = set_message_sink(trace_message);
  std::vector<Trace> want(thread_count), got(thread_count);
  for (int k = 0; k < thread_count; ++k) std::thread(work, k, std::ref(want[k])).join();

  std::latch start(thread_count);
  std::vector<std::thread> running;
  for (int k = 0; k < thread_count; ++k)
    running.emplace_back([&, k] {
      start.arrive_and_wait();
      work(k, got[k]);
    });
  for (std::thread& t : running) t.join();
  set_message_sink(previous);

  for (int k = 0; k < thread_count; ++k) {
    SCOPED_TRACE("thread " + std::to_string(k));
    // The old files were answered from the index, the rewritten one never;
    // every message came whole, in one sink call.
    const auto& end = want[k].entries;
    ASSERT_GE(end.size(), 5u);
    for (std::size_t n = end.size() - 5; n < end.size() - 1; ++n)
      EXPECT_EQ(end[n].value, 1.0) << end[n].what;
    EXPECT_EQ(end.back().value, 0.0) << end.back().what;
    EXPECT_FALSE(want[k].messages.empty());
    for (const std::string& m : got[k].messages) EXPECT_TRUE(whole_message(m)) << '"' << m << '"';
    expect_same_trace(got[k], want[k]);
  }
}

// With no sink set, messages go to standard output: from several threads at
// once each still arrives whole, on lines of its own.
TEST(ThreadMessages, StandardOutputGetsEachMessageWhole) {
  const std::string gap_file = test::temp_file("stdout_gap.tle");
  const std::string out_file = test::temp_file("stdout.txt");
  test::write_file(gap_file, fixture_text("gap_28_75_days.tle"));
  constexpr int requests = 200;

  std::fflush(stdout);
  const int saved = ::dup(1);
  const int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(saved, 0);
  ASSERT_GE(out, 0);
  ::dup2(out, 1);
  ::close(out);
  const MessageSink previous = set_message_sink(nullptr);
  std::latch start(thread_count);
  std::vector<std::thread> running;
  for (int k = 0; k < thread_count; ++k)
    running.emplace_back([&, k] {
      start.arrive_and_wait();
      double r[3], v[3];
      for (int i = 0; i < requests; ++i)
        orbit::sat_pos(gap_file.c_str(), (i + k) % 2 ? 18370.0 : 18000.0, r, v);
    });
  for (std::thread& t : running) t.join();
  set_message_sink(previous);
  std::fflush(stdout);
  ::dup2(saved, 1);
  ::close(saved);

  std::ifstream in(out_file);
  int gaps = 0, refusals = 0;
  for (std::string line; std::getline(in, line);) {
    if (line == "orbit element gap 28.8 days") {
      ++gaps;
    } else {
      EXPECT_EQ(line, "orbit request for time earlier than the start of data");
      ++refusals;
    }
  }
  EXPECT_EQ(gaps, thread_count * requests / 2);
  EXPECT_EQ(refusals, thread_count * requests / 2);
  std::remove(gap_file.c_str());
  std::remove(out_file.c_str());
}

}  // namespace
}  // namespace qeb2g
