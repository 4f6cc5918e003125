// Solar-magnetic position <-> altitude, magnetic latitude, local time.
#include "qeb2g/magcoords.hpp"
#include "qeb2g/constants.hpp"

#include <cmath>

namespace qeb2g::mag {

namespace {
// Converts a solar-magnetic position in Earth radii to altitude in km, latitude in degrees and
// local time in hours, and back. Both directions use the same stored factors, so their small
// offsets cancel on a round trip, up to rounding.
constexpr double earth_radius_km = constants::igrf_reference_radius_km;
constexpr double rad_per_deg = 0.017453293;   // stored, 4.8e-10 above pi/180
constexpr double rad_per_hour = 0.261799388;  // stored, 2.0e-10 above pi/12
constexpr double noon_hours = 12.0;           // local time of +x
constexpr double day_hours = 24.0;
}  // namespace

void sm_to_mlat(const double sm[3], double& altitude, double& latitude, double& local_time) {
  const double x = sm[0];
  const double y = sm[1];
  const double z = sm[2];
  const double r = std::sqrt(x * x + y * y + z * z);
  // Position (0, 1, 0) gives about 18 h.
  local_time = std::fmod(std::atan2(y, x) / rad_per_hour + noon_hours, day_hours);
  // At the origin z / r is 0 / 0, so the latitude is NaN.
  latitude = std::asin(z / r) / rad_per_deg;
  altitude = (r - 1.0) * earth_radius_km;
}

void mlat_to_sm(double altitude, double latitude, double local_time, double sm[3]) {
  const double r = altitude / earth_radius_km + 1.0;
  const double rho = r * std::cos(latitude * rad_per_deg);
  // Local time needs no wrapping here, since cos and sin are periodic.
  const double phi = (local_time - noon_hours) * rad_per_hour;
  sm[0] = std::cos(phi) * rho;
  sm[1] = std::sin(phi) * rho;
  sm[2] = std::sin(latitude * rad_per_deg) * r;
}

}  // namespace qeb2g::mag
