// Triples with a time per row: the inputs of convert, igrf and field.
//
// Triples come from command-line words "A,B,C" (with one time for all, from
// --time), then from CSV (--in FILE, "-" or piped standard input when no
// words are given) with a header naming the columns.  A column of the triple is found by its name alone
// ("x") or with a unit suffix ("x_km", "x_re"); the first column's suffix is
// kept as the rows' unit.  A CSV row's time, when the file
// has a time column, is its own: "utc" (ISO-8601 text), else "time" (text,
// or numbers in the scale --mjd or --days1950 names), else "mjd" (Modified
// Julian Date), else "days1950" (days since 1950-01-01 00:00 UT); --time then
// is refused, and without either no time is known.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "args.hpp"
#include "csv.hpp"
#include "time_arg.hpp"
#include "time_column.hpp"

namespace qeb2g::cli {

// The options TripleRows reads, listed by a subcommand after its own.
#define TRIPLE_ROW_OPTIONS                                                             \
  ::qeb2g::cli::OptionSpec{"in"}, ::qeb2g::cli::OptionSpec{"time"},                     \
      ::qeb2g::cli::OptionSpec{"mjd", false}, ::qeb2g::cli::OptionSpec{"days1950", false}

// The help on those options, for print_help's second text.
extern const char* const triple_rows_help;

class TripleRows {
 public:
  // names: the triple's column names without unit ({"x", "y", "z"}); a name
  // may list alternatives, "height|h|alt".
  TripleRows(const Args& args, const std::vector<std::string_view>& words,
             const std::array<std::string_view, 3>& names);

  // The next row: its triple and its time (none when no time is known; when
  // has_time(), every row has one, or InputError).
  bool next(Triple& v, std::optional<Instant>& t);

  // The unit suffix of the triple's columns ("" for none, "km", "re" ...),
  // lower case.
  const std::string& unit() const { return unit_; }
  // The triple's column names as the input has them (or the first names).
  const std::array<std::string, 3>& names() const { return names_; }
  bool from_csv() const { return reader_ != nullptr; }
  bool has_time() const { return fixed_time_.has_value() || time_column_.has_value(); }
  // A further column of the CSV (case-insensitive name), if it has one.
  std::optional<std::size_t> column(std::string_view name) const;
  // The number in that column of the current row (InputError if it is not one).
  double number(std::size_t column) const { return reader_->number(fields_, column); }
  // "SOURCE line N" of the current CSV row, or "the command line".
  std::string where() const;
  // require_frame: next() refuses (InputError naming the row) a row whose
  // `frame` column (as qeb2g sat and convert write it) names another frame
  // than `frame`; `command` and `hint` complete the message.
  void require_frame(std::string_view frame, std::string_view command, std::string_view hint);
  // Whether the CSV has a frame column.
  bool has_frame() const { return frame_column_.has_value(); }

 private:
  std::vector<Triple> given_;
  std::size_t next_given_ = 0;
  std::optional<Instant> fixed_time_;
  std::unique_ptr<RowReader> reader_;
  std::vector<std::string_view> fields_;
  std::array<std::size_t, 3> index_{};
  std::optional<TimeColumn> time_column_;  // set when the CSV has one
  std::string unit_;
  std::optional<std::size_t> frame_column_;
  std::string required_frame_, frame_message_;
  std::array<std::string, 3> names_;
};

// require_earth_radii: InputError unless the rows' positions are in Earth
// radii (columns x or x_re): `command` takes GSM positions in RE, and km
// (x_km) read as RE would be a field 6371 times too far out.
void require_earth_radii(const TripleRows& rows, std::string_view command);

}  // namespace qeb2g::cli
