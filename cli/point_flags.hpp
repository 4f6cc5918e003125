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

// The status of a point beyond its model's stated domain (the 2001 and 2005
// models tailward of x = -15 RE, or where their magnetopause frame did not
// converge): its value is computed.
inline constexpr int point_outside_domain = 2;

// model_status: the point status with the model's flags (field::Flag): a
// finite value above the surface with a flag is point_outside_domain.
int model_status(int point_status, int model_flags);

// append_inside_magnetopause: ",1" when the GSM point x (RE) lies inside the
// magnetopause of Shue et al. (1998) for pdyn (nPa) and bz (nT), ",0" when not,
// ",nan" for a point that is not finite.
void append_inside_magnetopause(std::string& out, double pdyn, double bz, const double x[3]);

}  // namespace qeb2g::cli
