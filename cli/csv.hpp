// CSV in.  Points, one per line, as three named columns of a header line (any
// order, other columns ignored; a UTF-8 byte-order mark before it is
// skipped) or, without a header, the first three columns; blank lines and
// lines starting with '#' are skipped.  Read a row at a time, so any number
// of rows takes bounded memory.
#pragma once

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <cstddef>

namespace qeb2g::cli {

using Triple = std::array<double, 3>;

// The rows of a CSV source (a file, or standard input for "-"), one at a time.
class TripleReader {
 public:
  // InputError "cannot read NAME: REASON" when the file cannot be opened.
  TripleReader(std::string_view name, const std::array<std::string_view, 3>& columns);
  ~TripleReader();
  TripleReader(const TripleReader&) = delete;
  TripleReader& operator=(const TripleReader&) = delete;
  // The next row into `row`; false at the end.  InputError naming the source,
  // line and column for a missing column, a short row, a field that is not a
  // number, or a read error.
  bool next(Triple& row);

 private:
  bool next_line();
  std::FILE* file_ = nullptr;
  bool owned_ = false;
  std::string source_;  // for messages
  std::array<std::string_view, 3> columns_;
  std::optional<std::array<std::size_t, 3>> index_;  // the column of each name
  std::size_t needed_ = 3;
  std::size_t line_no_ = 0;
  std::string line_;
};

// The rows of a CSV source with a header line, by column name: for inputs
// whose columns vary (optional per-row model inputs, a time column).  Blank
// lines and lines starting with '#' are skipped, a byte-order mark before the
// header too.  A source whose first row is all numbers has no header: its
// columns are then named by `unnamed` in order (the rest unnamed).
class RowReader {
 public:
  // InputError "cannot read NAME: REASON" when the file cannot be opened.
  RowReader(std::string_view name, const std::vector<std::string_view>& unnamed);
  ~RowReader();
  RowReader(const RowReader&) = delete;
  RowReader& operator=(const RowReader&) = delete;

  // The header's names (read at construction; empty for an empty source).
  const std::vector<std::string>& header() const { return header_; }
  // The index of a column (names compared without regard to case), if any.
  std::optional<std::size_t> column(std::string_view name) const;
  // The next row's fields (trimmed; valid until the next call); false at the end.
  // InputError for a row with fewer fields than the header, a read error.
  bool next(std::vector<std::string_view>& fields);
  // The number in a field of the current row, or InputError naming the
  // source, line and column.
  double number(const std::vector<std::string_view>& fields, std::size_t column) const;
  // "SOURCE line N" of the current row, for messages.
  std::string where() const;

 private:
  bool next_content_line();
  std::FILE* file_ = nullptr;
  bool owned_ = false;
  std::string source_;
  std::vector<std::string> header_;
  std::size_t line_no_ = 0;
  std::string line_;
  bool pending_ = false;  // the first row of a headerless source is in line_
};

// write_stdout: writes the whole text to standard output and flushes; false
// when the write fails.
bool write_stdout(std::string_view text);

}  // namespace qeb2g::cli
