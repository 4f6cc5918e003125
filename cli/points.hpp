// Where a subcommand's input triples come from: words "A,B,C" on the command
// line, --at A,B,C (repeatable), --in FILE ("-" for standard input), or, when
// none of these is given, CSV piped to standard input.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "args.hpp"
#include "csv.hpp"

namespace qeb2g::cli {

// The options read by PointStream and gather_points.
inline constexpr OptionSpec point_options[] = {{"at", true, true}, {"in"}};

// Every input triple in order (words, then --at, then the file), read from
// the file a row at a time:
//   PointStream points(args, words, "point", {"x", "y", "z"});
//   std::vector<Triple> chunk;
//   while (points.next_chunk(chunk, 4096)) { ... }
// `what` names a triple in messages ("point"); `columns` are the CSV header
// names.  InputError when no input is given and standard input is a
// terminal, and for malformed words or rows (when they are reached).
class PointStream {
 public:
  PointStream(const Args& args, const std::vector<std::string_view>& words, std::string_view what,
              const std::array<std::string_view, 3>& columns);

  // The next triple; false at the end.
  bool next(Triple& point);
  // Replaces `chunk` by the next at most `max` triples; false when none was left.
  bool next_chunk(std::vector<Triple>& chunk, std::size_t max);

 private:
  std::vector<Triple> given_;  // from the command line
  std::size_t next_given_ = 0;
  std::unique_ptr<TripleReader> file_;
};

// gather_points: every input triple at once (for inputs known to be small).
std::vector<Triple> gather_points(const Args& args, const std::vector<std::string_view>& words,
                                  std::string_view what,
                                  const std::array<std::string_view, 3>& columns);

}  // namespace qeb2g::cli
