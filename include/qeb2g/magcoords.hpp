// Solar-magnetic (SM) position <-> altitude, magnetic latitude, magnetic
// local time.
#pragma once

namespace qeb2g::mag {

// sm_mlat, in its two directions as two functions: sm_to_mlat is the
// direction "SM position to triple" (direction flag > 0), mlat_to_sm the
// direction "triple to SM position" (direction flag <= 0).
//
// Stored constants, kept at nine significant digits on purpose (the two
// directions are therefore not exact inverses in the last digits):
//   Earth radius 6371.2 km, 0.017453293 rad per degree,
//   0.261799388 rad per hour of local time, 12 h at +x, 24 h per day.

// sm_to_mlat: SM position to altitude, magnetic latitude, local time.
//   sm          SM position x, y, z (Earth radii); z along the northern
//               dipole axis, the Sun in the x-z half-plane with x > 0
//   altitude    out: altitude above the sphere of 6371.2 km (km)
//   latitude    out: magnetic latitude (degrees)
//   local_time  out: magnetic local time (hours, 0 to 24; 12 towards +x,
//               6 at dawn -y, 18 at dusk +y)
// Notes: r = sqrt(x*x + y*y + z*z); local time = fmod(atan2(y, x) /
//   0.261799388 + 12, 24); latitude = asin(z / r) / 0.017453293;
//   altitude = (r - 1) * 6371.2. Midnight (-x) gives 23.99999999 for
//   y = +0 and 0.0000000092 for y = -0; the dipole axis gives
//   +-89.9999975245 degrees. Nothing is checked: the origin gives a NaN
//   latitude, altitude -6371.2 km and local time 12.
void sm_to_mlat(const double sm[3], double& altitude, double& latitude, double& local_time);

// mlat_to_sm: altitude, magnetic latitude, local time to SM position.
//   altitude    altitude above the sphere of 6371.2 km (km)
//   latitude    magnetic latitude (degrees)
//   local_time  magnetic local time (hours)
//   sm          out: SM position x, y, z (Earth radii)
// Notes: r = altitude / 6371.2 + 1; rho = r cos(lat); phi = (lt - 12) *
//   0.261799388; x = cos(phi) rho, y = sin(phi) rho, z = sin(lat) r.
//   A local time of 0 gives y = 2.41e-9 per unit of rho, not 0.
void mlat_to_sm(double altitude, double latitude, double local_time, double sm[3]);

}  // namespace qeb2g::mag
