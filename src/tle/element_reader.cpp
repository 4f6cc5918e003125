// Files of element sets: the layouts users download, selection of a
// satellite, and the set of a time.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <istream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "qeb2g/tle.hpp"
#include "tle/lines.hpp"

namespace qeb2g::tle {

using detail::shown;

namespace {

// The most characters a line may hold (without its line end): an element
// line has 69 columns, a name line far fewer; blanks after an element line
// are allowed up to here.
constexpr std::size_t longest_line = 1024;

// Reads line `number` (without its newline) into `text`, holding at most
// longest_line characters of it: a longer line is refused as it is read, so a
// file without line ends is never held whole.  False at the end of the text.
bool next_line(std::istream& in, std::string& text, std::size_t number,
               const std::string& source) {
  char buffer[longest_line + 2];
  in.getline(buffer, sizeof buffer);
  const std::streamsize got = in.gcount();
  if (in.bad()) {
    throw std::system_error(errno ? errno : EIO, std::generic_category(),
                            "cannot read " + (source.empty() ? std::string("the input") : source));
  }
  if (got == 0 && in.eof()) return false;
  // Without its newline: the line filled the buffer and went on, or it ends
  // the text.
  const bool newline = !in.fail() && !in.eof();
  const auto length = static_cast<std::size_t>(got) - (newline ? 1 : 0);
  if (length > longest_line || (in.fail() && !in.eof())) {
    throw FormatError(source, number,
                      "the line is longer than " + std::to_string(longest_line) +
                          " characters (an element line has 69 columns)");
  }
  text.assign(buffer, length);
  if (number == 1 && text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);  // byte-order mark
  return true;
}

}  // namespace

ElementSets read_element_sets(std::istream& in, const std::string& source) {
  ElementSets out;
  std::string text, second;
  std::string name;            // the name line waiting for its set
  std::size_t name_line = 0;   // its line number (0: none waiting)
  std::size_t number = 0;
  const auto fail = [&](std::size_t line, const std::string& what) -> void {
    throw FormatError(source, line, what);
  };
  while (next_line(in, text, number + 1, source)) {
    ++number;
    const std::string_view line = detail::trim_end(text);
    if (detail::trim(line).empty()) {
      if (name_line) {
        fail(number, "expected line 1 of the element set named on line " +
                         std::to_string(name_line) + ", found a blank line");
      }
      continue;
    }
    if (detail::is_element_line(line, '1')) {
      const std::size_t first = number;
      if (!next_line(in, second, first + 1, source)) {
        fail(first + 1, "the text ends after line 1 of an element set (line " +
                            std::to_string(first) + "); expected its line 2");
      }
      ++number;
      out.sets.push_back(
          detail::parse_lines(line, first, second, number, name, source, &out.warnings));
      name.clear();
      name_line = 0;
    } else if (detail::is_element_line(line, '2')) {
      fail(number, "found line 2 of an element set without its line 1; expected a name line or "
                   "line 1 (starting '1 ')");
    } else if (name_line) {
      fail(number, "expected line 1 of the element set named on line " +
                       std::to_string(name_line) + " (starting '1 '), found " + shown(line));
    } else {
      name.assign(line);
      name_line = number;
    }
  }
  if (name_line) {
    fail(name_line, "the text ends after the name line " + shown(name) +
                        "; expected line 1 of its element set");
  }
  return out;
}

ElementSets read_element_file(const std::string& path) {
  // Opened as a C string, the name would stop there: another file.
  if (path.find('\0') != std::string::npos)
    throw std::invalid_argument("embedded null byte in the file name");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::system_error(errno ? errno : ENOENT, std::generic_category(), "cannot open " + path);
  return read_element_sets(in, path);
}

namespace {

// The catalogue number a selector names: Alpha-5 or up to five digits as in
// the columns, or a plain number of up to nine digits (the decoded Alpha-5).
std::optional<long> selected_number(std::string_view selector) {
  if (std::optional<long> number = catalog_number_of(selector)) return number;
  const std::string_view text = detail::trim(selector);
  // Nine digits give at most 999999999, which fits even a 32-bit long.
  if (text.empty() || text.size() > 9) return std::nullopt;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

bool matches(const ElementSet& set, std::string_view selector) {
  // A selector that reads as a number is never compared with names.
  if (const std::optional<long> number = selected_number(selector)) {
    return set.catalog_number == *number;
  }
  const std::string_view wanted = detail::trim(selector);
  const std::string_view name = detail::trim(set.name);
  // The sizes must agree first, since std::equal reads as many characters from name as wanted has.
  return wanted.size() == name.size() &&
         std::equal(wanted.begin(), wanted.end(), name.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

std::vector<ElementSet> select(const std::vector<ElementSet>& sets, std::string_view selector) {
  std::vector<ElementSet> chosen;
  for (const ElementSet& s : sets) {
    if (matches(s, selector)) chosen.push_back(s);
  }
  return chosen;
}

Timeline satellite_timeline(std::vector<ElementSet> sets,
                            std::optional<std::string_view> satellite,
                            const std::string& source) {
  const std::string who = source.empty() ? "the sets given" : source;
  const char* const holds = source.empty() ? " hold" : " holds";
  if (sets.empty()) throw SelectionError(who + holds + " no element set");
  if (satellite) {
    std::vector<ElementSet> chosen = select(sets, *satellite);
    if (chosen.empty()) {
      throw SelectionError("no element set of " + who + " is satellite '" +
                           std::string(*satellite) + "'");
    }
    return Timeline(std::move(chosen));
  }
  // Several satellites in one series would jump from orbit to orbit.
  constexpr std::size_t listed_most = 4;
  std::vector<long> numbers;
  std::string listed;
  for (const ElementSet& s : sets) {
    if (std::find(numbers.begin(), numbers.end(), s.catalog_number) != numbers.end()) continue;
    numbers.push_back(s.catalog_number);
    if (numbers.size() <= listed_most) {
      listed += (numbers.size() > 1 ? ", " : "") + std::to_string(s.catalog_number) +
                (s.name.empty() ? "" : " " + s.name);
    }
  }
  if (numbers.size() > 1) {
    throw SelectionError(who + holds + " " + std::to_string(numbers.size()) + " satellites (" +
                         listed + (numbers.size() > listed_most ? ", ..." : "") +
                         "): choose one");
  }
  return Timeline(std::move(sets));
}

Timeline::Timeline(std::vector<ElementSet> sets) {
  std::vector<std::pair<double, std::size_t>> order;
  order.reserve(sets.size());
  for (std::size_t k = 0; k < sets.size(); ++k) order.emplace_back(epoch_days1950(sets[k]), k);
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t k = 0; k < order.size(); ++k) {
    // Of sets with equal epochs the last read counts.
    if (k + 1 < order.size() && order[k + 1].first == order[k].first) continue;
    epochs_.push_back(order[k].first);
    sets_.push_back(std::move(sets[order[k].second]));
  }
}

const ElementSet* Timeline::choose(double days1950, Choice choice) const {
  if (epochs_.empty() || std::isnan(days1950)) return nullptr;
  // First epoch after days1950.
  const auto after = std::upper_bound(epochs_.begin(), epochs_.end(), days1950);
  const auto k = static_cast<std::size_t>(after - epochs_.begin());
  if (choice == Choice::latest_not_after) return k == 0 ? nullptr : &sets_[k - 1];
  if (k == 0) return &sets_[0];
  if (k == epochs_.size()) return &sets_[k - 1];
  // Between epochs k-1 (at or before) and k (after): the nearer, the earlier on a tie.
  return days1950 - epochs_[k - 1] <= epochs_[k] - days1950 ? &sets_[k - 1] : &sets_[k];
}

}  // namespace qeb2g::tle
