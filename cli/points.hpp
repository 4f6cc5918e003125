// Where a subcommand's input triples come from: words "A,B,C" on the command
// line, --at A,B,C (repeatable), --in FILE ("-" for standard input), or, when
// none of these is given, CSV piped to standard input.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "args.hpp"
#include "csv.hpp"

namespace qeb2g::cli {

// The options read by gather_points.
inline constexpr OptionSpec point_options[] = {{"at", true, true}, {"in"}};

// gather_points: every input triple, in order (words, then --at, then the
// file).  `what` names a triple in messages ("point"); `columns` are the CSV
// header names.  InputError when no input is given and standard input is a
// terminal.
std::vector<Triple> gather_points(const Args& args, const std::vector<std::string_view>& words,
                                  std::string_view what,
                                  const std::array<std::string_view, 3>& columns);

}  // namespace qeb2g::cli
