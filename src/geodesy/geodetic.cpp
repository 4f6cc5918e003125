// Geodetic <-> GEO Cartesian on the WGS84 ellipsoid.
#include <algorithm>
#include <cmath>

#include "geodesy/ellipsoid.hpp"
#include "qeb2g/geodesy.hpp"
#include "qeb2g/constants.hpp"

namespace qeb2g::geodesy {
namespace {

constexpr double a = wgs84_a_km;
constexpr double b = wgs84_b_km;
constexpr double e2 = wgs84_e2;
constexpr double e4 = e2 * e2;
constexpr double pi = constants::pi;
constexpr double deg_per_rad = 180.0 / pi;

// Newton steps on the height-ratio equation stop when the residual F(k) is
// down to the rounding of its own evaluation (a few units in the last place of
// its terms), or after max_newton steps.  From Vermeille's start one step or
// two suffice outside the evolute; inside it, up to about twenty near the cusp
// of the evolute for points within 1e-50 km of the equatorial plane.
constexpr double residual_floor = 4.0 * 2.220446049250313e-16;
constexpr int max_newton = 60;

// On the equatorial plane within a e^2 (42.7 km) of the centre, inside the
// evolute: the nearest feet are the two points of the meridian ellipse with
// rho = N e^2 cos lat, i.e. cos lat = rho sqrt(1 - e^2) / (e sqrt(a^2 e^2 - rho^2)),
// at height -N (1 - e^2).  z only gives the sign (of zero, +0 north).
Geodetic equatorial_inside_evolute(double rho, double z, double lon_deg) {
  const double c = std::min(1.0, rho * std::sqrt(1.0 - e2) /
                                     (std::sqrt(e2) * std::sqrt(a * a * e2 - rho * rho)));
  const double lat = std::acos(c);
  const double s = std::sin(lat);
  const double n = a / std::sqrt(1.0 - e2 * s * s);
  return {std::copysign(lat * deg_per_rad, z), lon_deg, -n * (1.0 - e2)};
}

}  // namespace

SinCos sincos_deg(double deg) { return detail::sincos_deg(deg); }

LocalAxes local_axes(double lat_deg, double lon_deg) {
  return detail::local_axes(detail::sincos_deg(lat_deg), detail::sincos_deg(lon_deg));
}

Vec3 geodetic_to_geo(const Geodetic& g) {
  return detail::geodetic_to_geo(detail::sincos_deg(g.lat_deg), detail::sincos_deg(g.lon_deg),
                                 g.height_km);
}

Geodetic geo_to_geodetic(const Vec3& r) {
  const double x = r[0], y = r[1], z = r[2];
  const double rho = std::sqrt(x * x + y * y);
  const double lon = std::atan2(y, x) * deg_per_rad;
  if (rho == 0.0) return {std::copysign(90.0, z), lon, std::fabs(z) - b};  // the polar axis

  const double p = (rho / a) * (rho / a);
  const double q = (1.0 - e2) * (z / a) * (z / a);
  if (q == 0.0 && p <= e4) return equatorial_inside_evolute(rho, z, lon);

  // The positive root k of F(k) = p / (k + e^2)^2 + q / k^2 - 1 lies at or
  // above both sqrt(q) and sqrt(p) - e^2 (each term alone is below 1 there).
  const double lower = std::max(std::sqrt(q), std::sqrt(p) - e2);
  // Vermeille's closed form: u solves the resolvent cubic
  // (u - r)^3 - 3 r^2 (u - r) - 2 r^3 - e^4 p q / 2 = 0, r = (p + q - e^4) / 6,
  // and then k follows from u.  Outside the evolute (ev > 0) the cubic has one
  // real root; with A = e^2 sqrt(p q) and B = sqrt(ev) it is
  // u = r + cbrt((B + A)^2) / 2 + cbrt((B - A)^2) / 2, where B - A = 8 r^3 / (B + A)
  // without cancellation.  Inside (ev <= 0, so r < 0) it has three, and the
  // one continuous with the outer root at ev = 0 is
  // u = r (1 + 2 cos((theta + 2 pi) / 3)), cos theta = 1 + e^4 p q / (4 r^3).
  const double r6 = (p + q - e4) / 6.0;
  const double r3 = r6 * r6 * r6;
  const double ev = 8.0 * r3 + e4 * p * q;
  double u;
  if (ev > 0.0) {
    const double big_a = e2 * std::sqrt(p * q), big_b = std::sqrt(ev);
    const double b_minus_a = 8.0 * r3 / (big_b + big_a);
    u = r6 + 0.5 * std::cbrt((big_b + big_a) * (big_b + big_a)) +
        0.5 * std::cbrt(b_minus_a * b_minus_a);
  } else {
    const double cos_theta = std::clamp(1.0 + e4 * p * q / (4.0 * r3), -1.0, 1.0);
    u = r6 * (1.0 + 2.0 * std::cos((std::acos(cos_theta) + 2.0 * pi) / 3.0));
  }
  const double v = std::sqrt(u * u + e4 * q);
  const double w = e2 * (u + v - q) / (2.0 * v);
  double k = (u + v) / (std::sqrt(u + v + w * w) + w);  // sqrt(u + v + w^2) - w
  if (!(k >= lower)) k = lower;  // also for a NaN start
  for (int i = 0; i < max_newton; ++i) {
    const double kp = k + e2;
    const double t1 = p / (kp * kp), t2 = q / (k * k);
    const double f = t1 + t2 - 1.0;
    if (!(std::fabs(f) > residual_floor * (t1 + t2 + 1.0))) break;
    k = std::max(lower, k + f / (2.0 * (t1 / kp + t2 / k)));
  }
  const double d = k * rho / (k + e2);
  return {std::atan2(z, d) * deg_per_rad, lon, (k + e2 - 1.0) / k * std::sqrt(d * d + z * z)};
}

}  // namespace qeb2g::geodesy
