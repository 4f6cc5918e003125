// Geodetic WGS84 position to geocentric Cartesian, for the IGRF's geodetic
// input.
#pragma once

#include <cmath>

#include "qeb2g/igrf.hpp"

namespace qeb2g::igrf::detail {

// WGS84 defining constants: semi-major axis a (km) and flattening f.
inline constexpr double wgs84_a_km = 6378.137;
inline constexpr double wgs84_f = 1.0 / 298.257223563;
inline constexpr double wgs84_e2 = wgs84_f * (2.0 - wgs84_f);  // first eccentricity squared

// geodetic_to_geo: (sin, cos of geodetic latitude, sin, cos of longitude,
// height km) to the GEO position, km:
//   N = a / sqrt(1 - e^2 sin^2 lat),
//   (x, y, z) = ((N + h) cos lat cos lon, (N + h) cos lat sin lon, (N (1 - e^2) + h) sin lat).
inline Vec3 geodetic_to_geo(double slat, double clat, double slon, double clon, double h) {
  const double n = wgs84_a_km / std::sqrt(1.0 - wgs84_e2 * slat * slat);
  return {(n + h) * clat * clon, (n + h) * clat * slon, (n * (1.0 - wgs84_e2) + h) * slat};
}

}  // namespace qeb2g::igrf::detail
