// Dipole shielding field of the 1996 model and its Bessel functions.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "t96/dipole_shield.hpp"
#include "t96/tables/dipole_shield.hpp"
#include "t96_expect.hpp"

namespace {

using qeb2g::t96::Vec3;
namespace tables = qeb2g::t96::tables;

using t96_expect::expect_vec_eq;
using t96_expect::expect_vec_near;

struct ShieldCase {
  double tilt, x, y, z;
  Vec3 want;
  const char* label;
};

TEST(DipoleShield, WorkedValues) {
  const std::vector<ShieldCase> cases = {
      {0.3, -5.0, 1.0, 2.0, {6.102, -0.2365, 9.478}, "night side, positive tilt"},
      {-0.2, 4.0, -2.0, 3.0, {-1.292, -0.4057, 22.52}, "day side, negative tilt"},
      {0.0, -8.0, 0.0, 0.5, {0.3681, 0.0, 7.931}, "noon-midnight plane, no tilt"},
  };
  for (const auto& c : cases) {
    expect_vec_near(c.want, qeb2g::t96::dipole_shield(c.tilt, c.x, c.y, c.z), c.label);
  }
}

TEST(DipoleShield, ZeroTiltIsThePerpendicularExpansion) {
  expect_vec_eq(qeb2g::t96::shield_perp(tables::dipole_shield_perp, 3.0, -1.5, 2.5),
                qeb2g::t96::dipole_shield(0.0, 3.0, -1.5, 2.5), "tilt 0");
}

TEST(DipoleShield, OnTheXAxis) {
  // shield_perp: phi = 90 deg with rho = 1e-8, so by = 0 exactly, bx is of
  // order rho and bz finite.  shield_par: zeta = 0 (J0 = 1, J1 = 0), so by =
  // bz = 0 exactly and bx finite.
  for (double x : {-8.0, 0.5, 6.0}) {
    SCOPED_TRACE("x = " + std::to_string(x));
    const Vec3 h = qeb2g::t96::shield_perp(tables::dipole_shield_perp, x, 0.0, 0.0);
    EXPECT_EQ(h.y, 0.0);
    EXPECT_LT(std::fabs(h.x), 1e-6);
    EXPECT_TRUE(std::isfinite(h.z) && h.z != 0.0);
    const Vec3 p = qeb2g::t96::shield_par(tables::dipole_shield_par, x, 0.0, 0.0);
    EXPECT_EQ(p.y, 0.0);
    EXPECT_EQ(p.z, 0.0);
    EXPECT_TRUE(std::isfinite(p.x) && p.x != 0.0);
  }
}

TEST(DipoleShield, AxisThresholdsDiffer) {
  // rho = 1e-9 lies between the two thresholds: shield_perp uses the
  // substitute angle (phi = 90 deg, so by = 0 even though the point is at
  // phi = 0), shield_par the true angle (phi = 0: its bz vanishes, by not).
  const Vec3 h = qeb2g::t96::shield_perp(tables::dipole_shield_perp, -3.0, 1e-9, 0.0);
  EXPECT_EQ(h.y, 0.0);
  EXPECT_NE(h.z, 0.0);
  const Vec3 p = qeb2g::t96::shield_par(tables::dipole_shield_par, -3.0, 1e-9, 0.0);
  EXPECT_EQ(p.z, 0.0);
  EXPECT_NE(p.y, 0.0);
}

struct BesselCase {
  double x, j0, j1;
  const char* label;
};

TEST(Bessel, AgainstTabulatedValues) {
  // Reference values to ten digits; the Handbook's approximations hold to
  // about 1e-7 absolute (5e-8 series, a few 1e-8 in the asymptotic modulus
  // and phase).
  const double tol = 1.5e-7;
  const std::vector<BesselCase> cases = {
      {0.0, 1.0, 0.0, "origin"},
      {1.0, 0.7651976866, 0.4400505857, "series"},
      {2.9, -0.2243115458, 0.3754274818, "series, just below the switch"},
      {3.0, -0.2600519549, 0.3390589585, "asymptotic, at the switch"},
      {5.0, -0.1775967713, -0.3275791376, "asymptotic"},
      {12.0, 0.0476893108, -0.2234471045, "asymptotic, far"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_NEAR(qeb2g::t96::bessel_j0(c.x), c.j0, tol) << "J0(" << c.x << ")";
    EXPECT_NEAR(qeb2g::t96::bessel_j1(c.x), c.j1, tol) << "J1(" << c.x << ")";
    EXPECT_EQ(qeb2g::t96::bessel_j(c.x, 0), qeb2g::t96::bessel_j0(c.x));
    EXPECT_EQ(qeb2g::t96::bessel_j(c.x, 1), qeb2g::t96::bessel_j1(c.x));
  }
  EXPECT_EQ(qeb2g::t96::bessel_j0(0.0), 1.0);
  EXPECT_EQ(qeb2g::t96::bessel_j1(0.0), 0.0);
}

TEST(Bessel, SwitchAtThreeUsesTheAsymptoticForm) {
  // At exactly 3 the asymptotic form is taken: u = 1, so J0 = m0(1) / sqrt(3)
  // cos(theta0(1)) with the polynomials summed by hand.
  const double m0 = 0.79788456 - 0.00000077 - 0.0055274 - 0.00009512 + 0.00137237 - 0.00072805 + 0.00014476;
  const double th0 = 3.0 - 0.78539816 - 0.04166397 - 0.00003954 + 0.00262573 - 0.00054125 - 0.00029333 +
                     0.00013558;
  EXPECT_NEAR(qeb2g::t96::bessel_j0(3.0), m0 / std::sqrt(3.0) * std::cos(th0), 1e-15);
  const double m1 = 0.79788456 + 0.00000156 + 0.01659667 + 0.00017105 - 0.00249511 + 0.00113653 - 0.00020033;
  const double th1 = 3.0 - 2.35619449 + 0.12499612 + 0.0000565 - 0.00637879 + 0.00074348 + 0.00079824 -
                     0.00029166;
  EXPECT_NEAR(qeb2g::t96::bessel_j1(3.0), m1 / std::sqrt(3.0) * std::cos(th1), 1e-15);
}

}  // namespace
