/*
 * Joins triples from the command line and one CSV source into a single sequence. The constructor
 * parses the command-line triples at once, so a malformed one throws before any point is
 * delivered. next hands those out first and then turns to the reader; next_chunk and gather_points
 * are loops over it.
 */
#include "points.hpp"

#include <string>
#include <unistd.h>

#include "cli_error.hpp"
#include "numbers.hpp"

namespace qeb2g::cli {

PointStream::PointStream(const Args& args, const std::vector<std::string_view>& words,
                         std::string_view what, const std::array<std::string_view, 3>& columns) {
  for (const std::string_view word : words) given_.push_back(parse_triple(word, what));
  for (const std::string_view word : args.all("at")) given_.push_back(parse_triple(word, "--at"));
  std::optional<std::string_view> file = args.get("in");
  if (!file && given_.empty()) {
    // Without this test the tool would sit waiting for someone to type.
    if (::isatty(STDIN_FILENO)) {
      throw InputError("no input: give " + std::string(columns[0]) + "," +
                       std::string(columns[1]) + "," + std::string(columns[2]) +
                       ", --at, --in FILE, or CSV on standard input");
    }
    file = "-";
  }
  if (file) file_ = std::make_unique<TripleReader>(*file, columns);
}

bool PointStream::next(Triple& point) {
  if (next_given_ < given_.size()) {
    point = given_[next_given_++];
    return true;
  }
  return file_ && file_->next(point);
}

bool PointStream::next_chunk(std::vector<Triple>& chunk, std::size_t max) {
  chunk.clear();
  // The size is tested before next is called, so a full chunk does not take a triple and lose it.
  Triple p;
  while (chunk.size() < max && next(p)) chunk.push_back(p);
  return !chunk.empty();
}

std::vector<Triple> gather_points(const Args& args, const std::vector<std::string_view>& words,
                                  std::string_view what,
                                  const std::array<std::string_view, 3>& columns) {
  PointStream stream(args, words, what, columns);
  std::vector<Triple> points;
  Triple p;
  while (stream.next(p)) points.push_back(p);
  return points;
}

}  // namespace qeb2g::cli
