// The WGS84 forward transform and local axes as inline kernels over the sine
// and cosine of latitude and longitude: the one implementation behind
// qeb2g::geodesy's public functions, and for modules of the core that
// already hold those sines and cosines (the IGRF's geodetic input and its
// north-east-down output).  Private to the core: compiled only with its
// flags (no contraction to fused multiply-adds), so every caller gets the
// same bits.
#pragma once

#include <cmath>

#include "qeb2g/geodesy.hpp"
#include "qeb2g/constants.hpp"

namespace qeb2g::geodesy::detail {

inline constexpr double rad_per_deg = constants::pi / 180.0;

// Sine and cosine of an angle in degrees, reduced exactly to [-45, 45] and
// a quadrant first, so that multiples of 90 degrees give exact 0 and +-1.
inline SinCos sincos_deg(double deg) {
  int quadrant = 0;
  const double r = std::remquo(deg, 90.0, &quadrant) * rad_per_deg;  // exact, |r| <= pi / 4
  const double s = std::sin(r), c = std::cos(r);
  switch (static_cast<unsigned>(quadrant) & 3u) {
    case 0: return {s, c};
    case 1: return {c, -s};
    case 2: return {-s, -c};
    default: return {-c, s};
  }
}

// East, north, up in GEO at latitude `lat`, longitude `lon`.
inline LocalAxes local_axes(const SinCos& lat, const SinCos& lon) {
  return {{-lon.sin, lon.cos, 0.0},
          {-lat.sin * lon.cos, -lat.sin * lon.sin, lat.cos},
          {lat.cos * lon.cos, lat.cos * lon.sin, lat.sin}};
}

// GEO position (km) at geodetic latitude `lat`, longitude `lon`, height h km:
// N = a / sqrt(1 - e^2 sin^2 lat), (x, y) = (N + h) cos lat (cos lon, sin lon),
// z = (N (1 - e^2) + h) sin lat.
inline Vec3 geodetic_to_geo(const SinCos& lat, const SinCos& lon, double height_km) {
  const double n = wgs84_a_km / std::sqrt(1.0 - wgs84_e2 * lat.sin * lat.sin);
  const double rho = (n + height_km) * lat.cos;
  return {rho * lon.cos, rho * lon.sin, (n * (1.0 - wgs84_e2) + height_km) * lat.sin};
}

}  // namespace qeb2g::geodesy::detail
