/*
 * Sorts row statuses into one tally per kind, which warn later prints as separate lines, and
 * appends a magnetopause column to rows built elsewhere.
 */
#include "point_flags.hpp"

#include <cmath>

#include "qeb2g/field.hpp"
#include "qeb2g/geodesy.hpp"
#include "qeb2g/magnetopause.hpp"

namespace qeb2g::cli {

// A status that matches none of the three codes, such as that of a computed value, leaves every
// tally unchanged.
void PointFlags::add(int status, const std::string& where) {
  if (status == geodesy::point_below_surface) below.add(where);
  if (status == geodesy::point_not_finite) not_finite.add(where);
  if (status == field::point_outside_domain) outside_domain.add(where);
}


void PointFlags::warn(const char* command, bool quiet) const {
  below.warn(command, "more than 20 km below the Earth's surface (status 1)", quiet);
  not_finite.warn(command, "not finite (status -1)", quiet);
  outside_domain.warn(command, "beyond the model's stated domain, tailward of x = -15 RE (status 2)",
                      quiet);
}

void append_inside_magnetopause(std::string& out, double pdyn, double bz, const double x[3]) {
  // Tested before the model is asked, so a NaN or infinite coordinate gives nan instead of a
  // definite 0 or 1.
  if (!std::isfinite(x[0]) || !std::isfinite(x[1]) || !std::isfinite(x[2])) {
    out += ",nan";
    return;
  }
  out += magnetopause::shue98_position(pdyn, bz, x).inside ? ",1" : ",0";
}

}  // namespace qeb2g::cli
