/*
 * Chooses a CSV's time column once from its header, then reads each row's field through parse_time
 * with the scale and number rule that choice fixed.
 */
#include "time_column.hpp"

#include <string>

#include "cli_error.hpp"

namespace qeb2g::cli {

TimeColumn::TimeColumn(const RowReader& reader, TimeScale scale, bool explicit_scale) {
  if ((index_ = reader.column("utc")) || (index_ = reader.column("time_utc"))) {
    numbers_ = false;
  } else if ((index_ = reader.column("time"))) {
    scale_ = scale;
    // A number under the neutral name time needs a named scale; mjd and days1950 carry theirs.
    numbers_ = explicit_scale;
  } else if ((index_ = reader.column("mjd"))) {
    scale_ = TimeScale::mjd;
  } else if ((index_ = reader.column("days1950"))) {
    scale_ = TimeScale::days1950;
  }
}

Instant TimeColumn::at(const RowReader& reader, const std::vector<std::string_view>& fields) const {
  try {
    return parse_time(fields[*index_], scale_, numbers_);
  } catch (const InputError& e) {
    throw InputError(reader.where() + ": " + e.what());
  }
}

}  // namespace qeb2g::cli
