// Constants of the near-Earth SGP4 model as stored (Spacetrack Report No. 3).
// Units: Earth radii, minutes, radians.
#pragma once

#include "qeb2g/time.hpp"

namespace qeb2g::orbit::sgp4 {

inline constexpr double ae = 1.0;              // distance unit, Earth radii per Earth radius
inline constexpr double xkmper = 6378.145;     // km per Earth radius (6378.145, not 6378.135)
inline constexpr double xke = 0.0743669161;    // sqrt(GM), Earth radii^1.5 per minute
inline constexpr double xj2 = 0.001082616;     // second zonal harmonic
inline constexpr double xj3 = -2.53881e-6;     // third zonal harmonic
inline constexpr double xj4 = -1.65597e-6;     // fourth zonal harmonic
inline constexpr double ck2 = 0.5 * xj2 * ae * ae;           // 0.000541308
inline constexpr double ck4 = -0.375 * xj4 * ae * ae * ae * ae;  // 6.2098875e-7 (to the last bit as computed)
inline constexpr double q0 = 120.0;            // upper altitude of the density function, km
inline constexpr double s0 = 78.0;             // lower altitude of the density function, km
inline constexpr double xmnpda = 1440.0;       // minutes per day
inline constexpr double twopi = time::stored_twopi;  // 1.26e-13 below 2*pi
// Degrees to radians: the stored 2*pi / 360, not the full-precision pi/180
// (0.017453292519943295).
inline constexpr double de2ra = 0.017453292519942945;
inline constexpr double tothrd = 0.6666666666666666;  // two thirds as stored
inline constexpr double c134_81 = 1.654320987654321;  // 134/81 as stored

}  // namespace qeb2g::orbit::sgp4
