// Azimuth, elevation, range and range rate of a satellite from a ground
// station.
#include <cmath>

#include "qeb2g/geodesy.hpp"
#include "qeb2g/constants.hpp"

namespace qeb2g::geodesy {
namespace {

constexpr double deg_per_rad = 180.0 / constants::pi;
constexpr double zenith_fraction = 8.0 * 2.220446049250313e-16;

double dot(const Vec3& u, const Vec3& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

}  // namespace

Station::Station(const Geodetic& site)
    : site_(site),
      r_(geodetic_to_geo(site)),
      axes_(local_axes(site.lat_deg, site.lon_deg)),
      station_distance_(std::sqrt(dot(r_, r_))) {}

Look Station::look_geo(const Vec3& r_geo, const Vec3& v_geo) const {
  const Vec3 d = {r_geo[0] - r_[0], r_geo[1] - r_[1], r_geo[2] - r_[2]};
  const double e = dot(d, axes_.east), n = dot(d, axes_.north), u = dot(d, axes_.up);
  const double horizontal = std::sqrt(e * e + n * n);
  const double range = std::sqrt(e * e + n * n + u * u);
  // Straight up or down the azimuth is undefined; rather than the direction of
  // rounding noise it is 0 when the horizontal part is within the rounding of
  // d = r - station (a few units in the last place of |r| + |station|, and
  // |r| <= range + |station|).  atan2 gives (-180, 180]; -0 and tiny negative
  // angles must not become 360.
  const double noise = zenith_fraction * (range + 2.0 * station_distance_);
  double az = horizontal <= noise ? 0.0 : std::atan2(e, n) * deg_per_rad;
  if (az < 0.0) az += 360.0;
  if (az >= 360.0) az = 0.0;
  return {az + 0.0, std::atan2(u, horizontal) * deg_per_rad, range, dot(d, v_geo) / range};
}

}  // namespace qeb2g::geodesy
