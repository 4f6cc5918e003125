#include "time_arg.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "args.hpp"
#include "cli_error.hpp"
#include "numbers.hpp"
#include "qeb2g/time.hpp"

namespace qeb2g::cli {
namespace {

constexpr long max_points = 10'000'000;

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
  z += 719468;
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
      if (sec.size() < 2 || !is_digit(sec[0]) || !is_digit(sec[1]) ||
          (sec.size() > 2 && (sec[2] != '.' || sec.size() < 4)) ||
          r.ptr != sec.data() + sec.size()) {
        not_a_time(text, "has malformed seconds (ss or ss.fff)");
      }
    }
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
  qeb2g::time::mjd_jtime(t.jt, t.mjd);
  return t;
}

bool looks_iso(std::string_view text) {
  return text.size() >= 5 && is_digit(text[0]) && is_digit(text[1]) && is_digit(text[2]) &&
         is_digit(text[3]) && text[4] == '-';
}

}  // namespace

Instant instant_from_mjd(double mjd) {
  Instant t;
  t.mjd = mjd;
  const double day = std::floor(mjd);
  t.jt[0] = day + qeb2g::time::mjd_origin_jd;
  t.jt[1] = mjd - day;
  return t;
}

Instant parse_time(std::string_view text) {
  if (looks_iso(text)) return parse_iso(text);
  const auto mjd = to_number(text);
  if (!mjd) {
    not_a_time(text, "is neither an mjd nor an ISO-8601 UTC time such as 2026-12-16T06:00:00Z");
  }
  if (!(*mjd >= first_mjd && *mjd < end_mjd)) not_a_time(text, out_of_range);
  return instant_from_mjd(*mjd);
}

std::string format_utc(double mjd) {
  if (!(mjd >= first_mjd - 1 && mjd <= end_mjd + 1)) return "invalid";
  double day = std::floor(mjd);
  long long ms = std::llround((mjd - day) * 86400000.0);
  long long days = static_cast<long long>(day);
  if (ms >= 86400000) {
    ++days;
    ms -= 86400000;
  }
  // mjd 0 is 1950-01-01, 7305 days before 1970-01-01.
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

std::vector<Instant> time_points(const Args& args, const std::vector<std::string_view>& positional) {
  std::vector<Instant> points;
  const bool range = args.has("from") || args.has("to") || args.has("step");
  const std::vector<std::string_view> at = args.all("at");
  if (range) {
    if (!positional.empty() || !at.empty()) {
      throw InputError("give either times (or --at) or --from/--to/--step, not both");
    }
    const Instant t0 = parse_time(args.require("from"));
    const Instant t1 = parse_time(args.require("to"));
    const double step = parse_duration(args.require("step"), "--step");
    if (!(step > 0)) throw InputError("--step must be above 0");
    if (t1.mjd < t0.mjd) throw InputError("--to is before --from");
    const double n = std::floor((t1.mjd - t0.mjd) / step * (1 + 1e-12)) + 1;
    if (!(n <= max_points)) {
      throw InputError("--from/--to/--step give more than 10000000 times; use a larger --step");
    }
    const long count = static_cast<long>(n);
    points.reserve(count);
    points.push_back(t0);
    for (long i = 1; i < count; ++i) {
      const double mjd = t0.mjd + static_cast<double>(i) * step;
      points.push_back(instant_from_mjd(mjd < t1.mjd ? mjd : t1.mjd));
    }
    return points;
  }
  for (const std::string_view word : positional) points.push_back(parse_time(word));
  for (const std::string_view word : at) points.push_back(parse_time(word));
  if (points.empty()) throw InputError("missing time (give TIME, --at TIME or --from/--to/--step)");
  return points;
}

}  // namespace qeb2g::cli
