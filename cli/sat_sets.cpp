// The element sets of a file for the subcommands that propagate them, and
// what their rows report.
#include "sat_sets.hpp"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <system_error>

#include "cli_error.hpp"
#include "numbers.hpp"
#include "qeb2g/sgp4.hpp"

namespace qeb2g::cli {

tle::Timeline read_sets(const std::string& file, std::optional<std::string_view> satellite,
                        bool quiet, const char* command) {
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file is accepted, while a directory or a
  // FIFO is refused before any attempt to read it.
  if (::stat(file.c_str(), &st) != 0) {
    throw InputError("cannot read " + file + ": " + std::strerror(errno));
  }
  if (!S_ISREG(st.st_mode)) throw InputError("cannot read " + file + ": not a regular file");
  tle::ElementSets read;
  try {
    read = tle::read_element_file(file);
  } catch (const tle::FormatError& e) {
    throw InputError(e.what());
  } catch (const std::system_error& e) {
    throw InputError("cannot read " + file + ": " + e.code().message());
  }
  // The choice is checked before the warnings: a refused file gets one line.
  std::optional<tle::Timeline> timeline;
  try {
    // Only read.sets is moved from; read.warnings stays usable for the lines printed below.
    timeline.emplace(tle::satellite_timeline(std::move(read.sets), satellite, file));
  } catch (const tle::SelectionError& e) {
    // The core's words, and how a satellite is chosen here.
    const std::string text = e.what();
    // The hint about --sat hangs on the last words of the core's message: if that wording changes,
    // the text is passed on without the hint.
    throw InputError(text.ends_with("choose one") ? text + " with --sat" : text);
  }
  if (!quiet) {
    constexpr std::size_t shown = 8;  // a file of bad checksums gets a few lines, not thousands
    for (std::size_t k = 0; k < read.warnings.size() && k < shown; ++k) {
      const tle::Warning& w = read.warnings[k];
      std::fprintf(stderr, "qeb2g %s: warning: %s:%zu: %s\n", command, file.c_str(), w.line, w.text.c_str());
    }
    // With 11 warnings, 8 are printed in full and this line reports 3 more.
    if (read.warnings.size() > shown) {
      std::fprintf(stderr, "qeb2g %s: warning: %s: %zu more lines with wrong checksums\n", command, file.c_str(),
                   read.warnings.size() - shown);
    }
  }
  return std::move(*timeline);
}

double parse_max_age(std::optional<std::string_view> text) {
  if (!text) return sgp4::default_max_age_days;
  const double days = parse_number(*text, "--max-age");
  // max_age_error returns null for an accepted number of days.
  if (const char* why = sgp4::max_age_error(days)) throw InputError(std::string("--max-age: ") + why);
  return days;
}

void append_age(std::string& out, double days) {
  char text[64];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, days, std::chars_format::fixed, 6);
  std::string_view s(text, ec == std::errc() ? static_cast<std::size_t>(end - text) : 0);
  // Trailing zeros go only when there is a decimal point, which also ends the loop: -10.250000
  // becomes -10.25, and 3.000000 loses its zeros and then the point. Text such as inf or nan is
  // left alone.
  if (s.find('.') != std::string_view::npos) {
    while (s.back() == '0') s.remove_suffix(1);
    if (s.back() == '.') s.remove_suffix(1);
  }
  // A tiny negative age such as -0.0000001 is rounded to -0.000000 and trimmed to -0, so the sign
  // is dropped here.
  if (s == "-0") s = "0";
  out += s;
}

void Tally::add(const std::string& utc) {
  // The old count is tested, so only the first call stores its name; later ones just raise the
  // count.
  if (count++ == 0) first = utc;
}

void Tally::warn(const char* command, const char* what, bool quiet) const {
  if (count == 0 || quiet) return;
  std::fprintf(stderr, "qeb2g %s: warning: %zu row%s %s, the first at %s\n", command, count,
               count == 1 ? "" : "s", what, first.c_str());
}

}  // namespace qeb2g::cli
