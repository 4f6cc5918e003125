// Shielding field of the Earth's dipole: cylindrical-harmonic expansions and
// the Bessel functions they use.

#include "t96/dipole_shield.hpp"

#include <cmath>

#include "t96/dipole_shield_terms.hpp"
#include "t96/pack2.hpp"
#include "t96/tables/dipole_shield.hpp"
#include "t96/vmath.hpp"

namespace qeb2g::t96 {

double bessel_j0(double x) { return std::fabs(x) < 3.0 ? j0_series(x) : j0_asymptotic(x); }

double bessel_j1(double x) { return std::fabs(x) < 3.0 ? j1_series(x) : j1_asymptotic(x); }

double bessel_j(double x, int order) { return order == 0 ? bessel_j0(x) : bessel_j1(x); }

namespace {

// The factors every harmonic of scale length `scale` is built from:
// zeta = rho / scale, xi = x / scale, J0(zeta), J1(zeta), vm::exp(xi).
struct Harmonic {
  double zeta, xi, j0, j1, e;
};

// The six harmonics of a table (scale a[i + 6] for term i), two at a time,
// evaluated ahead of the sums so that the function calls do not interleave
// with the dependent arithmetic.  A pair whose zetas lie
// on both sides of 3 takes the Bessel functions lane by lane.
void harmonics(const double* a, double rho, double x, Harmonic h[6]) {
  for (int i = 0; i < 6; i += 2) {
    const Pack2 scale = Pack2::load(a + i + 6);
    const Pack2 zeta = Pack2(rho) / scale;
    const Pack2 xi = Pack2(x) / scale;
    Pack2 j0, j1;
    const double z0 = zeta.lane0(), z1 = zeta.lane1();
    if (std::fabs(z0) < 3.0 && std::fabs(z1) < 3.0) {
      j0 = j0_series(zeta);
      j1 = j1_series(zeta);
    } else if (!(std::fabs(z0) < 3.0) && !(std::fabs(z1) < 3.0)) {
      j0 = j0_asymptotic(zeta);
      j1 = j1_asymptotic(zeta);
    } else {
      j0 = Pack2::of(bessel_j0(z0), bessel_j0(z1));
      j1 = Pack2::of(bessel_j1(z0), bessel_j1(z1));
    }
    h[i] = {z0, xi.lane0(), j0.lane0(), j1.lane0(), 0.0};
    h[i + 1] = {z1, xi.lane1(), j0.lane1(), j1.lane1(), 0.0};
  }
  double xi[6], e[6];
  for (int i = 0; i < 6; ++i) xi[i] = h[i].xi;
  vm::exp_n(xi, e, 6);
  for (int i = 0; i < 6; ++i) h[i].e = e[i];
}

}  // namespace

namespace {

// A point's cylindrical coordinates about the x axis: rho = sqrt(y^2 + z^2),
// sin_phi = z / rho, cos_phi = y / rho.
struct Cylinder {
  double rho, sin_phi, cos_phi;
};

double cylinder_rho(double y, double z) { return std::sqrt(y * y + z * z); }

// The angle of a point off the axis (both divisions at once).
Cylinder cylinder_at(double rho, double y, double z) {
  const Pack2 sc = Pack2::of(z, y) / Pack2(rho);
  return {rho, sc.lane0(), sc.lane1()};
}

// shield_perp's coordinates: on the x axis (rho < 1e-8) any angle will do;
// rho is kept off zero because the harmonics divide by rho / scale.
Cylinder perp_cylinder(double rho, double y, double z) {
  return rho < 1e-8 ? Cylinder{1e-8, 1.0, 0.0} : cylinder_at(rho, y, z);
}

// shield_par's coordinates: below 1e-10 the substitute angle, rho kept (this
// expansion never divides by zeta).
Cylinder par_cylinder(double rho, double y, double z) {
  return rho < 1e-10 ? Cylinder{rho, 1.0, 0.0} : cylinder_at(rho, y, z);
}

Vec3 perp_sum(const double* a, double x, const Cylinder& c) {
  Harmonic h[6];
  harmonics(a, c.rho, x, h);
  return perp_terms<double, Vec3>(a, h, c.sin_phi, c.cos_phi);
}

Vec3 par_sum(const double* a, double x, const Cylinder& c) {
  Harmonic h[6];
  harmonics(a, c.rho, x, h);
  return par_terms<double, Vec3>(a, h, c.sin_phi, c.cos_phi);
}

}  // namespace

Vec3 shield_perp(const double a[12], double x, double y, double z) {
  const double rho = cylinder_rho(y, z);
  return perp_sum(a, x, perp_cylinder(rho, y, z));
}

Vec3 shield_par(const double a[12], double x, double y, double z) {
  const double rho = cylinder_rho(y, z);
  return par_sum(a, x, par_cylinder(rho, y, z));
}

Vec3 dipole_shield(double tilt, double x, double y, double z) {
  return dipole_shield(tilt_of(tilt), x, y, z);
}

Vec3 dipole_shield(const Tilt& tilt, double x, double y, double z) {
  const double ct = tilt.cps;
  const double st = tilt.sps;
  // One rho and, off the axis, one angle for both expansions.
  const double rho = cylinder_rho(y, z);
  const Cylinder par = par_cylinder(rho, y, z);
  const Cylinder perp = rho < 1e-8 ? perp_cylinder(rho, y, z) : par;
  const Vec3 h = perp_sum(tables::dipole_shield_perp, x, perp);
  const Vec3 p = par_sum(tables::dipole_shield_par, x, par);
  return {h.x * ct + p.x * st, h.y * ct + p.y * st, h.z * ct + p.z * st};
}

}  // namespace qeb2g::t96
