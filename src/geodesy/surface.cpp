// Positions below the surface and impossible angles.
#include <cmath>

#include "qeb2g/geodesy.hpp"
#include "qeb2g/constants.hpp"

namespace qeb2g::geodesy {
namespace {

constexpr double kEarthRadiusKm = constants::igrf_reference_radius_km;  // the unit RE

}  // namespace

bool below_surface_km(const Vec3& r) {
  // Squares are compared, which saves the root. A point exactly at deep_radius_km is not below,
  // nor is a NaN position, since the comparison is then false.
  return r[0] * r[0] + r[1] * r[1] + r[2] * r[2] < deep_radius_km * deep_radius_km;
}

bool below_surface_re(const Vec3& r) {
  return below_surface_km({r[0] * kEarthRadiusKm, r[1] * kEarthRadiusKm, r[2] * kEarthRadiusKm});
}

int point_status(bool below_surface, const Vec3& value) {
  // Tested first, so a non-finite value outranks below_surface: a NaN at a deep point gives
  // point_not_finite.
  if (!(std::isfinite(value[0]) && std::isfinite(value[1]) && std::isfinite(value[2])))
    return point_not_finite;
  return below_surface ? point_below_surface : point_computed;
}

const char* latitude_error(double lat_deg) {
  // Null means acceptable: exactly 90 or -90 passes, and so does NaN, which compares false.
  return std::fabs(lat_deg) > 90 ? "latitude beyond 90 degrees" : nullptr;
}

const char* colatitude_error(double colat_deg) {
  return colat_deg < 0 || colat_deg > 180 ? "colatitude outside 0 to 180 degrees" : nullptr;
}

const char* distance_error(double r) { return r < 0 ? "negative geocentric distance" : nullptr; }

const char* altitude_error(double alt_km) {
  // The centre itself, at exactly -kEarthRadiusKm, is still accepted.
  return alt_km < -kEarthRadiusKm ? "altitude below -6371.2 km (beyond the centre)" : nullptr;
}

}  // namespace qeb2g::geodesy
