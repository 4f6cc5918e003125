#include "time_arg.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <algorithm>

#include "args.hpp"
#include "cli_error.hpp"
#include "numbers.hpp"
#include "qeb2g/time.hpp"
#include "qeb2g/constants.hpp"

namespace qeb2g::cli {
namespace {

constexpr long long max_points = 10'000'000;
constexpr long long ms_per_day = 86'400'000;

// Julian dates of the two scales' origins, and the accepted span as
// Julian day numbers at 0h: the calendar conversion of the library
// (date_jtime) gives the Gregorian day number only from 1900-03-01 to
// 2100-02-28, so times outside are refused.
constexpr double mjd_origin = 2400000.5;
constexpr double days1950_origin = constants::jd_1950;
constexpr double first_jd0 = 2415079.5;  // 1900-03-01 00:00 UT
constexpr double end_jd0 = 2488128.5;    // 2100-03-01 00:00 UT, excluded

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads exactly `n` digits at `pos`; false if they are not there.
bool digits(std::string_view s, std::size_t& pos, int n, int& value) {
  if (pos + n > s.size()) return false;
  value = 0;
  for (int k = 0; k < n; ++k) {
    if (!is_digit(s[pos + k])) return false;
    value = value * 10 + (s[pos + k] - '0');
  }
  pos += n;
  return true;
}

bool accept(std::string_view s, std::size_t& pos, char c) {
  if (pos < s.size() && s[pos] == c) {
    ++pos;
    return true;
  }
  return false;
}

bool is_leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must already lie in 1 to 12, since it indexes the table; parse_iso therefore tests the month
// before the day.
int days_in_month(int y, int m) {
  static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && is_leap(y) ? 29 : days[m - 1];
}

[[noreturn]] void not_a_time(std::string_view text, const char* why) {
  throw InputError("time '" + std::string(text) + "' " + why);
}

const char* const out_of_range = "is outside 1900-03-01 to 2100-02-28";

struct CivilDate {
  int year, month, day;
};

// Gregorian date of a count of days since 1970-01-01 (H. Hinnant's
// days-to-civil algorithm).
CivilDate civil_from_days(long long z) {
  // Moves day 0 to 0000-03-01. With years starting in March the leap day comes last, so month
  // lengths follow one formula. For z = 0 the shifted count is 719468: era 4, day of era 135080,
  // year of era 369, day of year 306, mp 10, which gives 1 January 1970.
  z += 719468;
  // Integer division truncates toward zero, so negative counts are lowered first to get the floor;
  // doe then stays within 0 to 146096.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  return {static_cast<int>(year), month, day};
}

// Reads the text strictly from left to right and then tests the field ranges, so a misspelt time
// and an impossible one get different messages. A date alone means 00:00.
Instant parse_iso(std::string_view text) {
  std::size_t pos = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  double second = 0;
  if (!digits(text, pos, 4, year) || !accept(text, pos, '-') || !digits(text, pos, 2, month) ||
      !accept(text, pos, '-') || !digits(text, pos, 2, day)) {
    not_a_time(text, "is not an ISO-8601 date YYYY-MM-DD");
  }
  if (pos < text.size()) {
    if (!(accept(text, pos, 'T') || accept(text, pos, 't') || accept(text, pos, ' ')) ||
        !digits(text, pos, 2, hour) || !accept(text, pos, ':') || !digits(text, pos, 2, minute)) {
      not_a_time(text, "is not an ISO-8601 time YYYY-MM-DDThh:mm[:ss]Z");
    }
    if (accept(text, pos, ':')) {
      const std::size_t start = pos;
      while (pos < text.size() && (is_digit(text[pos]) || text[pos] == '.')) ++pos;
      const std::string_view sec = text.substr(start, pos - start);
      const auto r = std::from_chars(sec.data(), sec.data() + sec.size(), second,
                                     std::chars_format::fixed);
      // Two digits, or two digits, a point and at least one more: 05 and 05.25 pass, while 5, 05.
      // and 5.0 fail. In 05.1.2 from_chars stops at the second point, which the end pointer test
      // catches.
      if (sec.size() < 2 || !is_digit(sec[0]) || !is_digit(sec[1]) ||
          (sec.size() > 2 && (sec[2] != '.' || sec.size() < 4)) ||
          r.ptr != sec.data() + sec.size()) {
        not_a_time(text, "has malformed seconds (ss or ss.fff)");
      }
    }
    // A Z is consumed by the condition itself, so the body is empty; a time with no zone at all is
    // also read as UTC.
    if (accept(text, pos, 'Z') || accept(text, pos, 'z')) {
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
      ++pos;
      int zh = 0, zm = 0;
      if (!digits(text, pos, 2, zh)) not_a_time(text, "has a malformed zone");
      accept(text, pos, ':');
      if (!digits(text, pos, 2, zm)) not_a_time(text, "has a malformed zone");
      if (zh != 0 || zm != 0) not_a_time(text, "is not UTC (give Z or +00:00)");
    }
    if (pos != text.size()) not_a_time(text, "has trailing characters");
  }
  if (month < 1 || month > 12) not_a_time(text, "has no such month");
  if (day < 1 || day > days_in_month(year, month)) not_a_time(text, "has no such day");
  if (hour > 23 || minute > 59 || !(second < 60.0)) not_a_time(text, "has no such time of day");
  const int ymd = year * 10000 + month * 100 + day;
  if (ymd < 19000301 || ymd > 21000228) not_a_time(text, out_of_range);
  Instant t;
  qeb2g::time::date_jtime(year, month, day, hour, minute, second, t.jt);
  t.days1950 = (t.jt[0] - days1950_origin) + t.jt[1];
  return t;
}

// Decides the route in parse_time. The number 51544.5 has no dash in fifth place and a negative
// number has its dash first, so neither is taken for a date.
bool looks_iso(std::string_view text) {
  return text.size() >= 5 && is_digit(text[0]) && is_digit(text[1]) && is_digit(text[2]) &&
         is_digit(text[3]) && text[4] == '-';
}


// The instant of a number in a scale whose day 0 starts at Julian date
// `origin`: the whole days and the fraction are split exactly.
Instant instant_from_scale(double value, double origin) {
  Instant t;
  // Floor rather than truncation keeps the fraction from going negative before the origin: -0.25
  // gives day -1 and fraction 0.75. For 51544.5 in MJD the parts are 2451544.5 and 0.5, and
  // days1950 is 18262.5.
  const double day = std::floor(value);
  t.jt[0] = day + origin;
  t.jt[1] = value - day;
  t.days1950 = (t.jt[0] - days1950_origin) + t.jt[1];
  return t;
}

double scale_origin(TimeScale scale) {
  return scale == TimeScale::mjd ? mjd_origin : days1950_origin;
}

// A range's end on its nearest whole millisecond, so that its times are
// counted in whole milliseconds from it, when it lies off one by more than a
// microsecond: closer is the rounding of a number's fraction of the day
// (about 0.6 us at MJD 60000), whose bits are kept.  InputError when the
// rounding crosses the end of the accepted range.
Instant on_millisecond(const Instant& t, std::string_view option) {
  const double ms = t.jt[1] * double(ms_per_day);
  const double whole = std::round(ms);
  if (std::fabs(ms - whole) <= 1e-3) return t;
  Instant r;
  r.jt[0] = t.jt[0];
  long long count = static_cast<long long>(whole);
  if (count >= ms_per_day) {
    r.jt[0] += 1;
    count -= ms_per_day;
  }
  r.jt[1] = double(count) / double(ms_per_day);
  r.days1950 = (r.jt[0] - days1950_origin) + r.jt[1];
  if (!(r.jt[0] < end_jd0)) {
    throw InputError("--" + std::string(option) + ": the time on its nearest millisecond " +
                     out_of_range);
  }
  return r;
}

// Whole milliseconds from a to b (the fractions rounded to the millisecond).
long long ms_between(const Instant& a, const Instant& b) {
  // The day numbers are subtracted on their own, which is exact, so the size of a Julian date
  // takes no digits from the fractions.
  const long long days = std::llround(b.jt[0] - a.jt[0]);
  return days * ms_per_day + std::llround((b.jt[1] - a.jt[1]) * double(ms_per_day));
}

// A step as whole milliseconds, from "VALUE" with a unit s, min (or m), h, d.
long long parse_step_ms(std::string_view text) {
  const double days = parse_duration(text, "--step");
  const double ms = days * double(ms_per_day);
  // The slack admits 1 ms after its trip through days, where the product may fall just under 1;
  // rounding then restores it. The result is thus at least 1, which the TimePoints constructor
  // needs when it divides by the step. Written negated, the test also refuses NaN.
  if (!(ms >= 1 - 1e-6)) throw InputError("--step must be at least 1 ms");
  if (!(ms <= 1e15)) throw InputError("--step is too long");
  const double whole = std::round(ms);
  if (std::fabs(ms - whole) > 1e-6 * std::max(1.0, whole)) {
    throw InputError("--step must be a whole number of milliseconds");
  }
  return static_cast<long long>(whole);
}

}  // namespace

const char* const time_help =
    "TIME is an ISO-8601 UTC time (2000-01-01T12:00:00Z, \"2000-01-01 12:00\",\n"
    "2000-01-01), or a number in the scale named by --mjd (Modified Julian Date,\n"
    "JD - 2400000.5: 51544.5 is 2000-01-01 12:00) or --days1950 (days since\n"
    "1950-01-01 00:00 UT: 18262.5 is the same instant); a plain number without either\n"
    "is refused.  From 1900-03-01 to 2100-02-28.  Several TIMEs, --at TIME\n"
    "(repeatable), or a range --from T0 --to T1 --step DT (DT with a unit: ms, s, min,\n"
    "h or d; counted in whole milliseconds, T1 included when DT divides the span).\n"
    "The output's time columns are utc and mjd (utc and days1950 with --days1950).\n";

TimeScale time_scale(const Args& args, bool* explicit_scale) {
  const bool mjd = args.has("mjd"), days1950 = args.has("days1950");
  if (mjd && days1950) throw InputError("give --mjd or --days1950, not both");
  if (explicit_scale) *explicit_scale = mjd || days1950;
  return days1950 ? TimeScale::days1950 : TimeScale::mjd;
}

std::string plain_number_refusal(std::string_view text) {
  return "time '" + std::string(text) +
         "' is a plain number: name its scale with --mjd (JD - 2400000.5) or --days1950 "
         "(days since 1950-01-01), or give an ISO-8601 UTC time";
}

Instant instant_from_days1950(double days) { return instant_from_scale(days, days1950_origin); }

Instant parse_time(std::string_view text, TimeScale scale, bool numbers_allowed) {
  if (looks_iso(text)) return parse_iso(text);
  const auto value = to_number(text);
  if (!value) {
    not_a_time(text, "is not an ISO-8601 UTC time such as 2026-12-16T06:00:00Z");
  }
  if (!numbers_allowed) throw InputError(plain_number_refusal(text));
  const Instant t = instant_from_scale(*value, scale_origin(scale));
  if (!(t.jt[0] >= first_jd0 && t.jt[0] < end_jd0)) not_a_time(text, out_of_range);
  return t;
}

std::string format_utc(const Instant& t) {
  if (!(t.jt[0] >= first_jd0 - 1 && t.jt[0] <= end_jd0 + 1 && t.jt[1] >= 0 && t.jt[1] < 1)) {
    return "invalid";
  }
  const long long days = std::llround(t.jt[0] - days1950_origin);
  // The last half millisecond of a day stays in it (23:59:59.999): rounded
  // up, the text would name the next day, past the range of times accepted
  // on 2100-02-28, and read back as another day than the mjd column's.
  const long long ms = std::min(std::llround(t.jt[1] * double(ms_per_day)), ms_per_day - 1);
  // Day 0 of the count is 1950-01-01, 7305 days before 1970-01-01.
  const CivilDate d = civil_from_days(days - 7305);
  const int h = static_cast<int>(ms / 3600000);
  const int m = static_cast<int>(ms / 60000 % 60);
  const int s = static_cast<int>(ms / 1000 % 60);
  const int f = static_cast<int>(ms % 1000);
  char buf[48];
  if (f == 0) {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", d.year, d.month, d.day, h, m, s);
  } else {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", d.year, d.month, d.day, h,
                  m, s, f);
  }
  return buf;
}

TimePoints::TimePoints(const Args& args, const std::vector<std::string_view>& positional) {
  bool numbers = false;
  scale_ = time_scale(args, &numbers);
  range_ = args.has("from") || args.has("to") || args.has("step");
  const std::vector<std::string_view> at = args.all("at");
  if (range_) {
    if (!positional.empty() || !at.empty()) {
      throw InputError("give either times (or --at) or --from/--to/--step, not both");
    }
    t0_ = on_millisecond(parse_time(args.require("from"), scale_, numbers), "from");
    t1_ = on_millisecond(parse_time(args.require("to"), scale_, numbers), "to");
    step_ms_ = parse_step_ms(args.require("step"));
    const long long span = ms_between(t0_, t1_);
    if (span < 0) throw InputError("--to is before --from");
    const long long n = span / step_ms_ + 1;
    if (n > max_points) {
      throw InputError("--from/--to/--step give more than 10000000 times; use a larger --step");
    }
    count_ = static_cast<std::size_t>(n);
    return;
  }
  for (const std::string_view word : positional) list_.push_back(parse_time(word, scale_, numbers));
  for (const std::string_view word : at) list_.push_back(parse_time(word, scale_, numbers));
  if (list_.empty()) throw InputError("missing time (give TIME, --at TIME or --from/--to/--step)");
}

Instant TimePoints::operator[](std::size_t i) const {
  if (!range_) return list_[i];
  if (i == 0) return t0_;
  const long long offset = static_cast<long long>(i) * step_ms_;
  if (offset == ms_between(t0_, t1_)) return t1_;  // exactly the given end
  // The day number moves by whole days; the fraction is t0's whole
  // milliseconds plus the rest, divided once (so exact where it can be),
  // or t0's own fraction plus the rest when t0 is not on a millisecond.
  const double f0 = t0_.jt[1] * double(ms_per_day);
  const double f0_ms = std::round(f0);
  Instant t;
  long long days = offset / ms_per_day;
  const long long rest = offset % ms_per_day;
  double fraction = 0;
  // From 18:00 with a step of 7 h, i = 1 gives 64800000 + 25200000 = 90000000 ms, which carries a
  // day and leaves 3600000 ms, 01:00.
  if (f0 == f0_ms) {
    long long ms = static_cast<long long>(f0_ms) + rest;
    if (ms >= ms_per_day) {
      ++days;
      ms -= ms_per_day;
    }
    fraction = double(ms) / double(ms_per_day);
  } else {
    fraction = t0_.jt[1] + double(rest) / double(ms_per_day);
    if (fraction >= 1) {
      ++days;
      fraction -= 1;
    }
  }
  t.jt[0] = t0_.jt[0] + double(days);
  t.jt[1] = fraction;
  t.days1950 = (t.jt[0] - days1950_origin) + t.jt[1];
  return t;
}

std::string time_header(TimeScale scale) {
  return scale == TimeScale::mjd ? "utc,mjd" : "utc,days1950";
}

std::string time_columns(TimeScale scale, const Instant& t) {
  std::string out = format_utc(t);
  out += ',';
  append_number(out, (t.jt[0] - scale_origin(scale)) + t.jt[1]);
  return out;
}

std::string TimePoints::header() const { return time_header(scale_); }

std::string TimePoints::columns(const Instant& t) const { return time_columns(scale_, t); }

Instant TimePoints::latest() const {
  // The step is positive, so the last time of a range is its latest; a list may be in any order
  // and is scanned. The constructor ensures at least one time either way.
  if (range_) return (*this)[count_ - 1];
  Instant best = list_.front();
  for (const Instant& t : list_) {
    if (t.jt[0] + t.jt[1] > best.jt[0] + best.jt[1]) best = t;
  }
  return best;
}

}  // namespace qeb2g::cli
