// Times on the command line: ISO-8601 UTC text, or numbers in a time scale
// the user names (--mjd or --days1950); single instants and evenly stepped
// ranges; the UTC text and the scale's number of an instant for the output.
//
// How a subcommand takes times (the whole API):
//
//   constexpr OptionSpec options[] = {TIME_OPTIONS, {"other"}, ...};
//   const Args args(words, options);
//   if (args.help()) return print_help(my_help, time_help);
//   const TimePoints times(args, args.positional());   // or (args, {}) for --at only
//   RowWriter out(...);                                 // see output.hpp
//   out.header(times.header() + ",x,y,z");            // "utc,mjd,x,y,z"
//   for (std::size_t i = 0; i < times.size(); ++i) {
//     const Instant t = times[i];                     // computed on demand
//     std::string row = times.columns(t);             // "2000-01-01T12:00:00Z,51544.5"
//     ... library calls with t.jt (Julian day at 0h, fraction) or t.days1950 ...
//   }
//
// A plain number is never read as a time without a scale: `18262.5` alone is
// refused, `--mjd 51544.5` and `--days1950 18262.5` are the same instant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "args.hpp"

namespace qeb2g::cli {

// The scale of numeric times and of the output's time column.
enum class TimeScale {
  mjd,       // Modified Julian Date, JD - 2400000.5 (the default output column)
  days1950,  // days since 1950-01-01 00:00 UT (the Java host's "mjd"), JD - 2433282.5
};

// One instant.
struct Instant {
  double jt[2] = {0, 0};  // Julian day number at 0h UT (ends in .5), fraction of the day in [0, 1)
  double days1950 = 0;    // days since 1950-01-01 00:00 UT: what the library's orbit and
                          // time calls named "mjd" take
};

// The options every subcommand taking times lists first in its OptionSpec
// array: --at (repeatable), --from, --to, --step, --mjd, --days1950.
#define TIME_OPTIONS                                                                    \
  ::qeb2g::cli::OptionSpec{"at", true, true}, ::qeb2g::cli::OptionSpec{"from"},         \
      ::qeb2g::cli::OptionSpec{"to"}, ::qeb2g::cli::OptionSpec{"step"},                 \
      ::qeb2g::cli::OptionSpec{"mjd", false}, ::qeb2g::cli::OptionSpec{"days1950", false}

// Help on TIME arguments, for print_help's second text.
extern const char* const time_help;

// time_scale: the scale the arguments name (--mjd or --days1950; mjd when
// neither); `explicit_scale` tells whether one was given.  InputError for both.
TimeScale time_scale(const Args& args, bool* explicit_scale = nullptr);

// parse_time: an instant from text: ISO-8601 UTC ("2000-01-01T12:00:00Z",
// "2000-01-01 12:00", "2000-01-01"; seconds may carry a fraction; a zone, if
// given, Z or +00:00), or, when `numbers_allowed`, a number in `scale`.
// InputError for anything else, for a plain number without a scale, or for a
// time outside 1900-03-01 to 2100-02-28 (the library's calendar range).
Instant parse_time(std::string_view text, TimeScale scale, bool numbers_allowed);

// plain_number_refusal: the message that refuses `text`, a plain number given
// as a time without a scale (the same wherever a time is read).
std::string plain_number_refusal(std::string_view text);

// instant_from_days1950: the instant of a count of days since 1950 (in range).
Instant instant_from_days1950(double days);

// format_utc: "YYYY-MM-DDThh:mm:ssZ" of an instant, with ".fff" when it is not
// a whole second (rounded to the millisecond within the instant's day: the
// last half millisecond of a day is 23:59:59.999).
std::string format_utc(const Instant& t);

// time_header: "utc,mjd" or "utc,days1950", the header of the time columns of
// an output in `scale`.
std::string time_header(TimeScale scale);
// time_columns: the time columns of a row: UTC text and the number in `scale`.
std::string time_columns(TimeScale scale, const Instant& t);

// The requested times: the positional words and every --at, or the range
// --from T0 --to T1 --step DT: T0 + i DT for every i with T0 + i DT <= T1,
// counted in whole milliseconds (T0 and T1 given finer are taken to their
// nearest millisecond), so T1 is included whenever the step divides
// the span (at most 10 000 000 times).  A range is not stored: operator[]
// computes its times, so any number of rows takes no memory.
class TimePoints {
 public:
  TimePoints(const Args& args, const std::vector<std::string_view>& positional);

  std::size_t size() const { return range_ ? count_ : list_.size(); }
  Instant operator[](std::size_t i) const;
  TimeScale scale() const { return scale_; }
  // "utc,mjd" or "utc,days1950": the header of the time columns.
  std::string header() const;
  // The time columns of a row: UTC text and the number in the output scale.
  std::string columns(const Instant& t) const;
  // The instant with the latest time of all (for checks before any work).
  Instant latest() const;

 private:
  TimeScale scale_ = TimeScale::mjd;
  bool range_ = false;
  std::vector<Instant> list_;
  Instant t0_, t1_;
  std::int64_t step_ms_ = 0;
  std::size_t count_ = 0;
};

}  // namespace qeb2g::cli
