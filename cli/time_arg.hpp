// Times on the command line: mjd numbers or ISO-8601 UTC, single instants and
// evenly stepped ranges, and the UTC text of an mjd.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qeb2g::cli {

class Args;

// One instant in both of the library's time scales.
struct Instant {
  double mjd = 0;          // days since 1950-01-01 00:00 UT
  double jt[2] = {0, 0};   // Julian day number at 0h UT, fraction of the day
};

// Earliest and latest accepted instants, as mjd: the calendar conversion of
// the library (date_jtime) gives the Gregorian day number only from
// 1900-03-01 to 2100-02-28, so times outside are refused.
inline constexpr double first_mjd = -18203.0;  // 1900-03-01 00:00 UT
inline constexpr double end_mjd = 54846.0;     // 2100-03-01 00:00 UT, excluded

// instant_from_mjd: the instant of an mjd; jt[0] = floor(mjd) + 2433282.5,
// jt[1] = mjd - floor(mjd) (both exact).  The mjd must be in range.
Instant instant_from_mjd(double mjd);

// parse_time: an instant from text, either an mjd ("18262.5") or an
// ISO-8601 UTC date and time ("2000-01-01T12:00:00Z", "2000-01-01 12:00",
// "2000-01-01", seconds may carry a fraction; the zone, if given, must be Z or
// +00:00).  An ISO time goes through date_jtime, so its jtime is that of the
// library; its mjd is mjd_jtime of it.  InputError for anything else or for a
// time out of range.
Instant parse_time(std::string_view text);

// format_utc: ISO-8601 UTC text of an mjd, "YYYY-MM-DDThh:mm:ssZ", with
// ".fff" milliseconds when the time is not a whole second.
std::string format_utc(double mjd);

// The option specs shared by subcommands taking times (for their OptionSpec
// lists): --at (repeatable), --from, --to, --step.
// time_points: the instants the user asked for: the positional words and
// every --at, or the range --from T0 --to T1 --step DT (T0, T0 + DT, ... up to
// T1 inclusive, each T0 + i DT; at most 10 000 000 points).
// `positional` are the words to read as times.
std::vector<Instant> time_points(const Args& args, const std::vector<std::string_view>& positional);

}  // namespace qeb2g::cli
