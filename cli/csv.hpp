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

// write_stdout: writes the whole text to standard output and flushes; false
// when the write fails.
bool write_stdout(std::string_view text);

}  // namespace qeb2g::cli
