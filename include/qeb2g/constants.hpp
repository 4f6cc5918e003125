// qeb2g: constants that several parts of the library share.
//
// Each is the full double value of its published definition.  A model's own
// stored constants (the 1996 model's pi of 3.141592654, the host's degree
// factor 0.017453293, the Earth models of SGP4, ...) are different numbers:
// they stay with their model under their own names, since its results are
// defined with them.
#pragma once

#include <numbers>

namespace qeb2g::constants {

// pi, the double nearest to it.
inline constexpr double pi = std::numbers::pi;

// The IGRF's reference radius a (km): also the Earth radius RE in which the
// field models take their positions.
inline constexpr double igrf_reference_radius_km = 6371.2;

// The Julian date of 1950-01-01 00:00 UT, the origin of the library's day
// count ("days1950": days since 1950).
inline constexpr double jd_1950 = 2433282.5;

}  // namespace qeb2g::constants
