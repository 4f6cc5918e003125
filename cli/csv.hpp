// CSV in and out.  Input: points, one per line, as three named columns of a
// header line (any order, other columns ignored) or, without a header, the
// first three columns; blank lines and lines starting with '#' are skipped.
// Output: a header line and rows, built whole before anything is written, so
// a failure never leaves a partial row.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace qeb2g::cli {

using Triple = std::array<double, 3>;

// read_source: the whole text of a file, or of standard input for "-".
// InputError "cannot read NAME: REASON" when it cannot be read.
std::string read_source(std::string_view name);

// read_triples: the points of a CSV text.
//   text     the CSV text
//   source   its name for messages (a file name, or "standard input")
//   columns  the header names of the three columns (matched ignoring case)
// InputError naming the source, line and column for a missing column, a short
// row or a field that is not a number.
std::vector<Triple> read_triples(std::string_view text, std::string_view source,
                                 const std::array<std::string_view, 3>& columns);

// write_stdout: writes the whole text to standard output and flushes; false
// when the write fails.
bool write_stdout(std::string_view text);

}  // namespace qeb2g::cli
