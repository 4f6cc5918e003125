// The element sets of a file for the subcommands that propagate them (sat,
// look, footprint), and what their rows report: the age of the set used and
// one warning line per kind of flagged row.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "qeb2g/tle.hpp"

namespace qeb2g::cli {

// read_sets: the sets of `file`, read once, of the satellite asked for (a
// catalogue number or name; without it the file must hold one satellite).
// InputError for a file that cannot be read, is malformed, holds no set of
// that satellite or several satellites.  Checksum warnings go to standard
// error as "qeb2g COMMAND: warning: FILE:LINE: ..." unless `quiet`.
tle::Timeline read_sets(const std::string& file, std::optional<std::string_view> satellite,
                        bool quiet, const char* command);

// parse_max_age: the value of --max-age (days; the core's default when
// absent); InputError for a number the core refuses.
double parse_max_age(std::optional<std::string_view> text);

// append_age: an age in days to the microday (0.09 s), as "-10.25" or
// "0.013889": finer digits would show only the rounding of the time scale.
void append_age(std::string& out, double days);

// The first row of a kind and how many there are, for its warning line.
struct Tally {
  std::size_t count = 0;
  std::string first;
  void add(const std::string& utc);
  // "qeb2g COMMAND: warning: N rows WHAT, the first at UTC" on standard
  // error, unless there are none or `quiet`.
  void warn(const char* command, const char* what, bool quiet) const;
};

}  // namespace qeb2g::cli
