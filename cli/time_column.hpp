// The time of each CSV row, from the first of its time columns: utc or
// time_utc (ISO-8601 text), else time (ISO-8601 text, or numbers in the scale --mjd
// or --days1950 names; a plain number without one is refused), else mjd
// (Modified Julian Date), else days1950 (days since 1950-01-01 00:00 UT).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "csv.hpp"
#include "time_arg.hpp"

namespace qeb2g::cli {

class TimeColumn {
 public:
  // The time column of `reader`'s header, if it has one; `scale` and
  // `explicit_scale` as time_scale() gives them.
  TimeColumn(const RowReader& reader, TimeScale scale, bool explicit_scale);

  std::optional<std::size_t> index() const { return index_; }
  // The time of the current row (index() must be set); InputError naming the
  // row for a field that is not a time.
  Instant at(const RowReader& reader, const std::vector<std::string_view>& fields) const;

 private:
  std::optional<std::size_t> index_;
  TimeScale scale_ = TimeScale::mjd;
  bool numbers_ = true;  // numbers accepted (text always)
};

}  // namespace qeb2g::cli
