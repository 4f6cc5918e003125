#include "points.hpp"

#include <string>
#include <unistd.h>

#include "cli_error.hpp"
#include "numbers.hpp"

namespace qeb2g::cli {

std::vector<Triple> gather_points(const Args& args, const std::vector<std::string_view>& words,
                                  std::string_view what,
                                  const std::array<std::string_view, 3>& columns) {
  std::vector<Triple> points;
  for (const std::string_view word : words) points.push_back(parse_triple(word, what));
  for (const std::string_view word : args.all("at")) points.push_back(parse_triple(word, "--at"));
  std::optional<std::string_view> file = args.get("in");
  if (!file && points.empty()) {
    if (::isatty(STDIN_FILENO)) {
      throw InputError("no input: give " + std::string(columns[0]) + "," +
                       std::string(columns[1]) + "," + std::string(columns[2]) +
                       ", --at, --in FILE, or CSV on standard input");
    }
    file = "-";
  }
  if (file) {
    const std::string text = read_source(*file);
    const std::vector<Triple> rows =
        read_triples(text, *file == "-" ? "standard input" : *file, columns);
    points.insert(points.end(), rows.begin(), rows.end());
  }
  return points;
}

}  // namespace qeb2g::cli
