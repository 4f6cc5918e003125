// The satellite position query: which element set is used, the refusals, the
// gap warning, the element-file failures, t = 0, thread and locale
// independence, and the printed messages.
#include <clocale>
#include <cmath>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "host_messages.hpp"
#include "qeb2g/orbit.hpp"

namespace qeb2g::orbit {
namespace {

std::string data(const char* name) { return std::string(QEB2G_TEST_DATA_DIR "/") + name; }

// The sets of the fixtures: the same orbit at other mean anomalies.  B* and
// the eccentricity as the reader scales the fields "-11606-4" and "0006703",
// to the last bit (t = 5 propagates them back by fifty years).
relem fixture_set(double mean_anomaly) {
  // The factors stay as separate products so that rounding matches the reader's: -11606 * 0.00001
  // * 1e-4 is -1.1606e-5 and 6703 * 0.0000001 is 0.0006703. Only the mean anomaly differs, so a
  // result computed from the wrong set shows up as another place on the same orbit.
  return {0.00002182, 0,        -11606 * 0.00001 * 1e-4, 51.6416,    247.4627,
          6703 * 0.0000001, 130.536, mean_anomaly,      15.72125391};
}
const relem set1 = fixture_set(325.0288);  // day 100.0 of 2000, mjd 18361
const relem set2 = fixture_set(25.0);      // day 105.0 (or the later epoch of a pair)
const relem set3 = fixture_set(85.0);      // day 110.0
// Epochs in days counted from 1950 January 1.0: 18262 days to 2000 January 1, plus 99 to day
// 100.0, gives 18361. The next two sets follow at 5-day steps.
constexpr double e1 = 18361, e2 = 18366, e3 = 18371;

struct Result {
  int status;
  double position[3], velocity[3];
};

// The result starts as zeros, so a failure pattern of ones in it must have been written by sat_pos
// itself.
Result query(const std::string& file, double t) {
  Result r{};
  r.status = sat_pos(file.c_str(), t, r.position, r.velocity);
  return r;
}

// Expected values come from the library's own Sgp and Nsgp4, so the query tests check the choice
// of set and the time offset, not the orbit model. tsince is in minutes from the epoch of the set.
Result propagated(const relem& elements, double tsince) {
  Result r{};
  sgp_state state{};
  Sgp(elements, state);
  r.status = Nsgp4(tsince, state, r.position, r.velocity);
  return r;
}

// A failed query gives status -1 and fills all six components with 1 instead of leaving them
// untouched.
constexpr Result failure{-1, {1, 1, 1}, {1, 1, 1}};

// Positions to 1e-6 km, velocities to 1e-9 km/s.
void expect_result(const Result& got, const Result& want) {
  EXPECT_EQ(got.status, want.status);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(got.position[k], want.position[k], 1e-6) << "position " << k;
    EXPECT_NEAR(got.velocity[k], want.velocity[k], 1e-9) << "velocity " << k;
  }
}

struct ChoiceCase {
  const char* label;
  double t;
  const relem* used;
  // Needed because relem is built here without an epoch; the expected tsince is counted from this
  // value.
  double epoch;  // of the set used
};

TEST(SatPos, ChoosesTheSetBeforeTheFirstEpochAtOrAfterT) {
  const std::string file = data("three_sets_5_days_apart.tle");
  const ChoiceCase cases[] = {
      {"at the first epoch: set 1 at tsince 0", e1, &set1, e1},
      {"between sets 1 and 2", e1 + 2.5, &set1, e1},
      {"at the second epoch: still set 1, forward 5 days", e2, &set1, e1},
      {"just after the second epoch", e2 + 1e-6, &set2, e2},
      {"at the last epoch: set 2", e3, &set2, e2},
      {"after the last epoch: the last set", e3 + 30, &set3, e3},
      {"t = 5, at or below 10: set 1 backwards", 5, &set1, e1},
      {"t = -1: no further set is read", -1, &set1, e1},
      {"t = 10 exactly is not refused", 10, &set1, e1},
  };
  test::CapturedMessages messages;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Days become minutes: t = e1 + 2.5 gives 3600, and t = 5 gives (5 - 18361) * 1440 =
    // -26432640, where a last-bit difference in an element would grow visible.
    expect_result(query(file, c.t), propagated(*c.used, (c.t - c.epoch) * 1440));
    EXPECT_EQ(messages.take(), "");
  }
}

TEST(LoadElements, ReportsTheEpochsAroundT) {
  struct Case {
    const char* label;
    const char* file;
    double t;
    // 1 when a set was loaded, -1 when the request is refused or no complete set exists, -2 on a
    // phase error. sat_pos reports -1 for that last case too.
    int status;
    // Epochs of the set used and of the one after it. mjd2 is 1e9 when t lies after the last set,
    // and -1 when no further set was read.
    double mjd1, mjd2;
  };
  const Case cases[] = {
      {"between sets 1 and 2", "three_sets_5_days_apart.tle", e1 + 1, 1, e1, e2},
      {"at the second epoch", "three_sets_5_days_apart.tle", e2, 1, e1, e2},
      {"after the last set", "three_sets_5_days_apart.tle", e3 + 1, 1, e3, 1e9},
      {"t = -1 reads only the first set", "three_sets_5_days_apart.tle", -1, 1, e1, -1},
      {"refused: mjd2 = mjd1", "three_sets_5_days_apart.tle", e1 - 1, -1, e1, e1},
      {"no complete set", "title_only.tle", e1, -1, -1, -1},
      {"phase error", "no_title_line.tle", e1, -2, -1, -1},
  };
  test::CapturedMessages messages;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Zero is not an expected value in any case, so a match proves that both outputs were written,
    // on failures too.
    double mjd1 = 0, mjd2 = 0;
    EXPECT_EQ(load_elements(data(c.file).c_str(), c.t, mjd1, mjd2), c.status);
    EXPECT_EQ(mjd1, c.mjd1);
    EXPECT_EQ(mjd2, c.mjd2);
  }
}

struct MessageCase {
  const char* label;
  const char* file;
  double t;
  bool fails;
  // Exact text expected, empty for silence. nullptr stands for the cannot-open message, which
  // contains the full path and so can't be a literal in the table.
  const char* printed;
};

TEST(SatPos, MessagesAndRefusals) {
  const char* refused = "orbit request for time earlier than the start of data\n";
  // The gap rows fix the limits of the warning: 14 and 1000 days exactly are silent, 28.75 days
  // warns and prints as 28.8. File errors beyond the sets needed for t go unnoticed, hence the
  // pairs with t inside and after the data.
  const MessageCase cases[] = {
      {"one day before the first epoch", "three_sets_5_days_apart.tle", e1 - 1, true, refused},
      {"just above 10 and before the data", "three_sets_5_days_apart.tle", 10.5, true, refused},
      {"title only", "title_only.tle", e1, true, refused},
      {"title only, t at or below 10", "title_only.tle", 5, true, refused},
      {"sets 28.75 days apart", "gap_28_75_days.tle", e1 + 10, false,
       "orbit element gap 28.8 days\n"},
      {"at the later epoch of the pair", "gap_28_75_days.tle", e1 + 28.75, false,
       "orbit element gap 28.8 days\n"},
      {"after the last set: no gap", "gap_28_75_days.tle", e1 + 40, false, ""},
      {"exactly 14 days apart", "gap_14_days.tle", e1 + 7, false, ""},
      {"exactly 1000 days apart", "gap_1000_days.tle", e1 + 500, false, ""},
      {"last set without its second line, t inside", "truncated_last_set.tle", e1 + 1, false, ""},
      {"last set without its second line, t after it", "truncated_last_set.tle", e3 + 1, false,
       " end of element file encountered\n"},
      {"blank line after the last set, t inside", "blank_line_after_last_set.tle", e1 + 1, false,
       ""},
      {"blank line after the last set, t after it", "blank_line_after_last_set.tle", e2 + 1, true,
       " line #1 \n\nphase error, i=0, should be 1\n"},
      {"name line before the second set", "name_line_before_each_set.tle", e1 + 1, true,
       " line #1 ISS (ZARYA)\n\nphase error, i=0, should be 1\n"},
      {"name lines, t = -1 reads no further set", "name_line_before_each_set.tle", -1, false, ""},
      {"no title line: line 2 taken as line 1", "no_title_line.tle", e1 + 1, true,
       " line #1 2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391123450\n\n"
       "phase error, i=2, should be 1\n"},
      {"second line starting with a letter", "letter_starts_second_line.tle", e1, true,
       "phase error, i=1, should be 2\n"
       " line #2 X 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391123450\n\n"},
      {"title of 77 characters and its newline", "title_77_characters.tle", e1, false, ""},
      {"title of 78 characters: its newline is read as line 1", "title_78_characters.tle", e1,
       true, " line #1 \n\nphase error, i=0, should be 1\n"},
      {"missing file", "no_such_file.tle", e1, true, nullptr},
      {"zero mean motion: gap, then outside the domain", "zero_mean_motion_after_gap.tle", e1 + 1,
       true, "orbit element gap 28.8 days\norbit propagation outside the model's domain\n"},
  };
  test::CapturedMessages messages;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Result r = query(data(c.file), c.t);
    const std::string printed =
        c.printed ? c.printed : "cannot open orbit elements file " + data(c.file) + "\n";
    EXPECT_EQ(messages.take(), printed);
    if (c.fails) {
      // Messages don't imply failure: a gap warning can come with status 0, so the outcome is
      // checked separately from the text.
      expect_result(r, failure);
    } else {
      EXPECT_EQ(r.status, 0);
    }
  }
}

TEST(SatPos, UsesTheSetsOfEachFileInTurn) {
  // Same times, two files whose sets differ: each request reads its own file.
  test::CapturedMessages messages;
  const std::string a = data("three_sets_5_days_apart.tle");
  const std::string b = data("gap_28_75_days.tle");
  for (double t : {e1 + 1, e2 + 1}) {
    SCOPED_TRACE(t);
    // At e2 + 1 file a has moved on to set 2 with tsince 1440, while the second set of file b is
    // still ahead, so b uses set 1 with tsince 8640. A choice remembered by time alone would mix
    // them up.
    expect_result(query(a, t), propagated(t < e2 ? set1 : set2, (t - (t < e2 ? e1 : e2)) * 1440));
    expect_result(query(b, t), propagated(set1, (t - e1) * 1440));
  }
  // The captured text is static and outlives this object, so the gap warnings of file b would
  // otherwise turn up in a later test's first take().
  messages.take();
}

TEST(SatPos, CircularOrbitPropagates) {
  relem circular = set1;
  circular.eo = 0;
  expect_result(query(data("circular_orbit.tle"), e1 + 1), propagated(circular, 1440));
}

TEST(SatPos, TimeZeroReusesTheLastLoad) {
  // Run on a fresh thread: its query state is the load-time state.
  std::thread([] {
    test::CapturedMessages messages;
    EXPECT_EQ(query(data("three_sets_5_days_apart.tle"), 0.0).status, -1)
        << "t = 0 before any load";
    // -0.0 compares equal to 0.0 and must take the same path as t = 0.
    expect_result(query("any name", -0.0), failure);
    EXPECT_EQ(messages.take(), "") << "nothing printed before any load";

    query(data("three_sets_5_days_apart.tle"), e2 + 1);  // loads set 2
    // t = 0 means the epoch of the loaded set, tsince 0, not the time of the request that loaded
    // it.
    const Result at_epoch = propagated(set2, 0);
    expect_result(query("no file is opened", 0.0), at_epoch);
    EXPECT_EQ(messages.take(), "");

    // Refused and failed requests leave the last loaded state.
    query(data("title_only.tle"), e1);
    // This request fails only after the first set has been read, so it shows that a partly read
    // file doesn't replace the state either.
    query(data("name_line_before_each_set.tle"), e1 + 1);
    query(data("no_such_file.tle"), e1);
    messages.take();
    expect_result(query("", 0.0), at_epoch);
    EXPECT_EQ(messages.take(), "");
  }).join();
}

TEST(SatPos, ThreadsAreIndependent) {
  Result main_at_zero{}, other_at_zero{};
  query(data("three_sets_5_days_apart.tle"), e1 + 1);  // this thread: set 1
  std::thread([&] {
    query(data("three_sets_5_days_apart.tle"), e3 + 1);  // that thread: set 3
    other_at_zero = query("", 0.0);
  }).join();
  // Asked after the join, when the other thread has already loaded set 3: a state shared between
  // threads would return set 3 here.
  main_at_zero = query("", 0.0);
  expect_result(main_at_zero, propagated(set1, 0));
  expect_result(other_at_zero, propagated(set3, 0));
}

TEST(SatPos, SameNumbersAndMessagesUnderAGermanLocale) {
  test::CapturedMessages messages;
  const Result in_c = query(data("gap_28_75_days.tle"), e1 + 10);
  ASSERT_EQ(messages.take(), "orbit element gap 28.8 days\n");
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
      << "locale de_DE.UTF-8 missing: localedef -i de_DE -f UTF-8 de_DE.UTF-8";
  char formatted[16];
  // Shows that the C library now prints a decimal comma, without which the comparison below would
  // prove nothing.
  std::snprintf(formatted, sizeof formatted, "%.1f", 28.75);
  const Result in_de = query(data("gap_28_75_days.tle"), e1 + 10);
  const std::string printed = messages.take();
  // The locale is process-wide, so it is put back before the checks and the tests that follow.
  std::setlocale(LC_ALL, "C");
  EXPECT_STREQ(formatted, "28,8") << "the locale is really in force";
  EXPECT_EQ(printed, "orbit element gap 28.8 days\n");
  for (int k = 0; k < 3; ++k) {
    // Exact equality, since the same file and time must be read into the same bits whatever the
    // decimal separator.
    EXPECT_EQ(in_de.position[k], in_c.position[k]);
    EXPECT_EQ(in_de.velocity[k], in_c.velocity[k]);
  }
}

TEST(SatPos, DefaultSinkWritesToStandardOutput) {
  ::testing::internal::CaptureStdout();
  // No CapturedMessages here: its destructor has restored the earlier sink after each previous
  // test, so the message goes to standard output.
  query(data("title_only.tle"), e1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "orbit request for time earlier than the start of data\n");
}

}  // namespace
}  // namespace qeb2g::orbit
