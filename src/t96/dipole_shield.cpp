// Shielding field of the Earth's dipole: cylindrical-harmonic expansions and
// the Bessel functions they use.

#include "t96/dipole_shield.hpp"

#include <cmath>

#include "t96/dipole_shield_terms.hpp"
#include "t96/tables/dipole_shield.hpp"
#include "t96/vmath.hpp"

namespace qeb2g::t96 {

double bessel_j0(double x) { return std::fabs(x) < 3.0 ? j0_series(x) : j0_asymptotic(x); }

double bessel_j1(double x) { return std::fabs(x) < 3.0 ? j1_series(x) : j1_asymptotic(x); }

double bessel_j(double x, int order) { return order == 0 ? bessel_j0(x) : bessel_j1(x); }

namespace {

// The scalar path's exponentials of the six harmonics: one array call.
void exps(const double* xi, double* e, int n) { vm::exp_n(xi, e, n); }

double cylinder_rho(double y, double z) { return std::sqrt(y * y + z * z); }

}  // namespace

Vec3 shield_perp(const double a[12], double x, double y, double z) {
  return shield_perp_of<double, Vec3>(a, x, perp_cylinder_of(cylinder_rho(y, z), y, z), exps);
}

Vec3 shield_par(const double a[12], double x, double y, double z) {
  return shield_par_of<double, Vec3>(a, x, par_cylinder_of(cylinder_rho(y, z), y, z), exps);
}

Vec3 dipole_shield(double tilt, double x, double y, double z) {
  return dipole_shield(tilt_of(tilt), x, y, z);
}

Vec3 dipole_shield(const Tilt& tilt, double x, double y, double z) {
  return dipole_shield_of<double, Vec3>(tilt.cps, tilt.sps, tables::dipole_shield_perp, tables::dipole_shield_par,
                                        x, y, z, exps);
}

}  // namespace qeb2g::t96
