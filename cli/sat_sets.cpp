// The element sets of a file for the subcommands that propagate them, and
// what their rows report.
#include "sat_sets.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <system_error>
#include <vector>

#include "cli_error.hpp"

namespace qeb2g::cli {

// Works in three steps: check and read the file, narrow its sets to one satellite, then print the
// checksum warnings. An error in the first two throws before a warning is printed.
tle::Timeline read_sets(const std::string& file, std::optional<std::string_view> satellite,
                        bool quiet, const char* command) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    throw InputError("cannot read " + file + ": " + std::strerror(errno));
  }
  // Turns away directories, pipes and devices before the reader opens them.
  if (!S_ISREG(st.st_mode)) throw InputError("cannot read " + file + ": not a regular file");
  tle::ElementSets read;
  try {
    read = tle::read_element_file(file);
  } catch (const tle::FormatError& e) {
    throw InputError(e.what());
  } catch (const std::system_error& e) {
    throw InputError("cannot read " + file + ": " + e.code().message());
  }
  if (read.sets.empty()) throw InputError(file + " holds no element set");
  std::vector<tle::ElementSet> chosen;
  if (satellite) {
    chosen = tle::select(read.sets, *satellite);
    if (chosen.empty()) {
      throw InputError("no element set of " + file + " is satellite '" + std::string(*satellite) + "'");
    }
  } else {
    std::vector<long> numbers;
    std::string listed;
    for (const tle::ElementSet& s : read.sets) {
      // Counts each catalogue number once, in file order, however many sets it has.
      if (std::find(numbers.begin(), numbers.end(), s.catalog_number) != numbers.end()) continue;
      numbers.push_back(s.catalog_number);
      // Names the first four satellites but goes on counting: a file of six gives four names, then
      // ", ..." and the total 6.
      if (numbers.size() <= 4) {
        listed += (numbers.size() > 1 ? ", " : "") + std::to_string(s.catalog_number) +
                  (s.name.empty() ? "" : " " + s.name);
      }
    }
    if (numbers.size() > 1) {
      throw InputError(file + " holds " + std::to_string(numbers.size()) + " satellites (" + listed +
                       (numbers.size() > 4 ? ", ..." : "") + "): choose one with --sat");
    }
    // Moves only the sets out of `read`; its warnings are still needed below.
    chosen = std::move(read.sets);
  }
  if (!quiet) {
    constexpr std::size_t shown = 8;  // a file of bad checksums gets a few lines, not thousands
    for (std::size_t k = 0; k < read.warnings.size() && k < shown; ++k) {
      const tle::Warning& w = read.warnings[k];
      std::fprintf(stderr, "qeb2g %s: warning: %s:%zu: %s\n", command, file.c_str(), w.line, w.text.c_str());
    }
    if (read.warnings.size() > shown) {
      std::fprintf(stderr, "qeb2g %s: warning: %s: %zu more lines with wrong checksums\n", command, file.c_str(),
                   read.warnings.size() - shown);
    }
  }
  return tle::Timeline(std::move(chosen));
}

// Six decimals are written and the idle ones cut: 10.250000 gives "10.25", 3.000000 gives "3". A
// tiny negative age goes from "-0.000000" to "-0" and ends as "0". If the number does not fit the
// buffer, nothing is appended.
void append_age(std::string& out, double days) {
  char text[64];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, days, std::chars_format::fixed, 6);
  std::string_view s(text, ec == std::errc() ? static_cast<std::size_t>(end - text) : 0);
  // Zeros are stripped only behind a decimal point, which also guarantees that the loop stops at
  // the point at the latest.
  if (s.find('.') != std::string_view::npos) {
    while (s.back() == '0') s.remove_suffix(1);
    if (s.back() == '.') s.remove_suffix(1);
  }
  if (s == "-0") s = "0";
  out += s;
}

// Only the call that finds count at 0 stores its time, so rows have to be added in output order
// for `first` to name the first one.
void Tally::add(const std::string& utc) {
  if (count++ == 0) first = utc;
}

void Tally::warn(const char* command, const char* what, bool quiet) const {
  if (count == 0 || quiet) return;
  std::fprintf(stderr, "qeb2g %s: warning: %zu row%s %s, the first at %s\n", command, count,
               count == 1 ? "" : "s", what, first.c_str());
}

}  // namespace qeb2g::cli
