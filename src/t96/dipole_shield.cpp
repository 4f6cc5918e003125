// Shielding field of the Earth's dipole: cylindrical-harmonic expansions and
// the Bessel functions they use.

#include "t96/dipole_shield.hpp"

#include <cmath>

#include "t96/one_based.hpp"
#include "t96/tables/dipole_shield.hpp"

namespace qeb2g::t96 {

double bessel_j0(double x) {
  if (std::fabs(x) < 3.0) {
    const double t = (x / 3.0) * (x / 3.0);
    return 1.0 - t * (2.2499997 - t * (1.2656208 - t * (0.3163866 - t * (0.0444479 - t * (0.0039444 - t * 0.00021)))));
  }
  const double u = 3.0 / x;
  const double m0 = 0.79788456 -
      u * (0.00000077 + u * (0.0055274 + u * (0.00009512 - u * (0.00137237 - u * (0.00072805 - u * 0.00014476)))));
  const double theta0 = x - 0.78539816 -
      u * (0.04166397 + u * (0.00003954 - u * (0.00262573 - u * (0.00054125 + u * (0.00029333 - u * 0.00013558)))));
  return m0 / std::sqrt(x) * std::cos(theta0);
}

double bessel_j1(double x) {
  if (std::fabs(x) < 3.0) {
    const double t = (x / 3.0) * (x / 3.0);
    return x * (0.5 - t * (0.56249985 - t * (0.21093573 - t * (0.03954289 - t * (0.00443319 - t * (0.00031761 - t * 0.00001109))))));
  }
  const double u = 3.0 / x;
  const double m1 = 0.79788456 +
      u * (0.00000156 + u * (0.01659667 + u * (0.00017105 - u * (0.00249511 - u * (0.00113653 - u * 0.00020033)))));
  const double theta1 = x - 2.35619449 +
      u * (0.12499612 + u * (0.0000565 - u * (0.00637879 - u * (0.00074348 + u * (0.00079824 - u * 0.00029166)))));
  return m1 / std::sqrt(x) * std::cos(theta1);
}

double bessel_j(double x, int order) { return order == 0 ? bessel_j0(x) : bessel_j1(x); }

namespace {

// The factors every harmonic of scale length `scale` is built from:
// zeta = rho / scale, xi = x / scale, J0(zeta), J1(zeta), exp(xi).
struct Harmonic {
  double zeta, xi, j0, j1, e;
};

Harmonic harmonic(double rho, double x, double scale) {
  const double zeta = rho / scale;
  const double xi = x / scale;
  return {zeta, xi, bessel_j0(zeta), bessel_j1(zeta), std::exp(xi)};
}

// The six harmonics of a table (scale i + 6 for term i), evaluated ahead of
// the sums so that the function calls do not interleave with the dependent
// arithmetic; h[i - 1] is term i.
void harmonics(const OneBased& a, double rho, double x, Harmonic h[6]) {
  for (int i = 1; i <= 6; ++i) h[i - 1] = harmonic(rho, x, a(i + 6));
}

}  // namespace

Vec3 shield_perp(const double a_[12], double x, double y, double z) {
  const OneBased a(a_);
  double rho = std::sqrt(y * y + z * z);
  double sin_phi, cos_phi;
  if (rho < 1e-8) {
    // On the x axis: any angle will do; rho is kept off zero because the
    // harmonics below divide by rho / scale.
    sin_phi = 1.0;
    cos_phi = 0.0;
    rho = 1e-8;
  } else {
    sin_phi = z / rho;
    cos_phi = y / rho;
  }
  const double s2 = sin_phi * sin_phi;
  const double d2 = s2 - cos_phi * cos_phi;
  Harmonic h[6];
  harmonics(a, rho, x, h);

  Vec3 b;
  for (int i = 1; i <= 3; ++i) {
    const auto [zeta, xi, j0, j1, e] = h[i - 1];  // e = exp(x / scale)
    b.x = b.x - a(i) * j1 * e * sin_phi;
    b.y = b.y + a(i) * (2.0 * j1 / zeta - j0) * e * sin_phi * cos_phi;
    b.z = b.z + a(i) * (j1 / zeta * d2 - j0 * s2) * e;
  }
  for (int i = 4; i <= 6; ++i) {
    const auto [zeta, xi, j0, j1, e] = h[i - 1];
    const double b_rho = (xi * j0 - (zeta * zeta + xi - 1.0) * j1 / zeta) * e * sin_phi;
    const double b_phi = (j0 + j1 / zeta * (xi - 1.0)) * e * cos_phi;
    b.x = b.x + a(i) * (zeta * j0 + xi * j1) * e * sin_phi;
    b.y = b.y + a(i) * (b_rho * cos_phi - b_phi * sin_phi);
    b.z = b.z + a(i) * (b_rho * sin_phi + b_phi * cos_phi);
  }
  return b;
}

Vec3 shield_par(const double a_[12], double x, double y, double z) {
  const OneBased a(a_);
  const double rho = std::sqrt(y * y + z * z);
  double sin_phi, cos_phi;
  if (rho < 1e-10) {
    sin_phi = 1.0;
    cos_phi = 0.0;
  } else {
    sin_phi = z / rho;
    cos_phi = y / rho;
  }
  Harmonic h[6];
  harmonics(a, rho, x, h);

  Vec3 b;
  for (int i = 1; i <= 3; ++i) {
    const auto [zeta, xi, j0, j1, e] = h[i - 1];
    const double b_rho = j1 * e;
    b.x = b.x - a(i) * j0 * e;
    b.y = b.y + a(i) * b_rho * cos_phi;
    b.z = b.z + a(i) * b_rho * sin_phi;
  }
  for (int i = 4; i <= 6; ++i) {
    const auto [zeta, xi, j0, j1, e] = h[i - 1];
    const double b_rho = (zeta * j0 + xi * j1) * e;
    b.x = b.x + a(i) * (zeta * j1 - j0 * (xi + 1.0)) * e;
    b.y = b.y + a(i) * b_rho * cos_phi;
    b.z = b.z + a(i) * b_rho * sin_phi;
  }
  return b;
}

Vec3 dipole_shield(double tilt, double x, double y, double z) {
  return dipole_shield(tilt_of(tilt), x, y, z);
}

Vec3 dipole_shield(const Tilt& tilt, double x, double y, double z) {
  const double ct = tilt.cps;
  const double st = tilt.sps;
  const Vec3 h = shield_perp(tables::dipole_shield_perp, x, y, z);
  const Vec3 p = shield_par(tables::dipole_shield_par, x, y, z);
  return {h.x * ct + p.x * st, h.y * ct + p.y * st, h.z * ct + p.z * st};
}

}  // namespace qeb2g::t96
