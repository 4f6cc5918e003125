// The sheet currents' axis guard of the 1996 model: within rho = 1e-5 RE of
// the bent sheet's axis the radial derivative takes its axis value
// (0, sign(y), 0) instead of (xr dxb/dx, xr dxb/dy + y, xr dxb/dz) / rho.
// The two forms differ by terms of order rho, so the field steps by a few
// 1e-13 exactly where the guard switches and varies smoothly on either side:
// the step pins the guard's radius.
#include <cmath>

#include <gtest/gtest.h>

#include "t96/ring_tail.hpp"

namespace {

using qeb2g::t96::SheetGeometry;
using qeb2g::t96::Vec3;

// The ring current's bz at distance rho from its axis (x_bent = 0 without
// tilt), on the diagonal xr = y, 1 RE above the equator.
double ring_bz(double rho) {
  const double x = rho * std::sqrt(0.5), y = x, z = 1.0;
  const SheetGeometry g = qeb2g::t96::sheet_geometry_at(0.0, x, y, z);
  return qeb2g::t96::ring_current_field(g, x, y, z).z;
}

TEST(SheetCurrentAxisGuard, FieldStepsAtRhoOf1e5AndNowhereNear) {
  // Changes of bz over the same small step in rho: across 1e-5, and just
  // inside and just outside it.
  const double h = 0.002e-5;
  const double across = std::fabs(ring_bz(1e-5 + h / 2) - ring_bz(1e-5 - h / 2));
  const double inside = std::fabs(ring_bz(1e-5 - 3 * h / 2) - ring_bz(1e-5 - h / 2));
  const double outside = std::fabs(ring_bz(1e-5 + 3 * h / 2) - ring_bz(1e-5 + h / 2));
  const double far_inside = std::fabs(ring_bz(0.5e-5) - ring_bz(0.5e-5 + h));
  const double far_outside = std::fabs(ring_bz(2e-5) - ring_bz(2e-5 + h));
  EXPECT_GT(across, 1e-13) << "no step where the guard switches";
  for (const double smooth : {inside, outside, far_inside, far_outside}) {
    EXPECT_LT(10 * smooth, across) << "a step of the same size away from rho = 1e-5";
  }
}

}  // namespace
