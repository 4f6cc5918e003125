// The statuses of values computed at the points a subcommand is given
// (geodesy::point_status: computed, below the surface, not finite), tallied
// for one warning line per kind, as sat reports its rows.
#pragma once

#include <string>

#include "sat_sets.hpp"

namespace qeb2g::cli {

struct PointFlags {
  Tally below, not_finite, outside_domain;
  // Counts a row's status; `where` names it (a time, or a row) in the warning.
  void add(int status, const std::string& where);
  // One warning line per kind met, on standard error.
  void warn(const char* command, bool quiet = false) const;
  // Some value was not finite: the exit status is then 1.
  bool failed() const { return not_finite.count > 0; }
};

// append_inside_magnetopause: ",1" when the GSM point x (RE) lies inside the
// magnetopause of Shue et al. (1998) for pdyn (nPa) and bz (nT), ",0" when not,
// ",nan" for a point that is not finite.
void append_inside_magnetopause(std::string& out, double pdyn, double bz, const double x[3]);

}  // namespace qeb2g::cli
