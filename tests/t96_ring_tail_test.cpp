// Ring current and tail modes 2 and 3 of the 1996 model: worked values, the
// sheet geometry's special cases and the branches of the current fields.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "t96/ring_tail.hpp"
#include "t96/tables/ring_tail.hpp"
#include "t96_expect.hpp"

namespace {

using qeb2g::t96::SheetGeometry;
using qeb2g::t96::Vec3;
using t96_expect::expect_vec_eq;
using t96_expect::expect_vec_near;
namespace tables = qeb2g::t96::tables;

struct RingTailCase {
  double sps, x, y, z;
  Vec3 ring, tail2, tail3;
  const char* label;
};

TEST(RingTailField, WorkedValues) {
  const std::vector<RingTailCase> cases = {
      {std::sin(0.3), -5.0, 1.0, 2.0,
       {-0.03970, -0.03476, -0.8624}, {-0.2631, -0.007184, -1.265}, {0.005896, -0.0006490, -0.2501},
       "tilt 0.3 rad, off the noon-midnight plane"},
      {0.0, -8.0, 0.0, 0.5,
       {0.1793, 0.0, -0.1929}, {0.2056, 0.0, -1.354}, {0.01521, 0.0, -0.3202},
       "no tilt, noon-midnight plane"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto f = qeb2g::t96::ring_tail_field(c.sps, c.x, c.y, c.z);
    expect_vec_near(c.ring, f.ring, "ring current");
    expect_vec_near(c.tail2, f.tail2, "tail mode 2");
    expect_vec_near(c.tail3, f.tail3, "tail mode 3");
  }
}

TEST(SheetGeometry, NoTiltLeavesTheSheetFlat) {
  for (const Vec3 p : {Vec3{-8.0, 0.0, 0.5}, Vec3{-12.0, 7.0, -3.0}}) {
    SCOPED_TRACE("y = " + std::to_string(p.y));
    const SheetGeometry g = qeb2g::t96::sheet_geometry_at(0.0, p.x, p.y, p.z);
    EXPECT_EQ(g.sin_bend, 0.0);
    EXPECT_EQ(g.cos_bend, 1.0);
    EXPECT_EQ(g.bend_rate, 0.0);
    EXPECT_EQ(g.mode3_shift, 0.0);
    EXPECT_EQ(g.warp_z, 0.0);
    EXPECT_EQ(g.x_bent, p.x);
    EXPECT_EQ(g.z_bent, p.z);
    EXPECT_EQ(g.z_bent_flat, p.z);
  }
}

TEST(SheetGeometry, ThicknessAndWarpAcrossTheTail) {
  // Half-thickness 2.0 at y = 0, growing to 12.0 at |y| = 20; no warp and no
  // warp derivative at y = 0.
  const double sps = std::sin(0.4);
  const SheetGeometry mid = qeb2g::t96::sheet_geometry_at(sps, -10.0, 0.0, 1.0);
  EXPECT_EQ(mid.sheet_half, 2.0);
  EXPECT_EQ(mid.warp_z, 0.0);
  EXPECT_EQ(mid.dzb_dy, 0.0);
  for (double y : {20.0, -20.0}) {
    const SheetGeometry flank = qeb2g::t96::sheet_geometry_at(sps, -10.0, y, 1.0);
    EXPECT_EQ(flank.sheet_half, 12.0) << "y = " << y;
    EXPECT_NE(flank.warp_z, 0.0) << "y = " << y;
  }
  // The mode 3 sheet shift: 0.5 (sqrt(116) + sqrt(80)) sin(tilt).
  EXPECT_NEAR(mid.mode3_shift, 0.5 * (std::sqrt(116.0) + std::sqrt(80.0)) * sps, 1e-15);
}

TEST(SheetGeometry, DerivativesMatchDifferences) {
  // The stored derivatives of the bent coordinates and of zeta are those of
  // the geometry itself (central differences, step 1e-5).
  const double sps = std::sin(0.35), h = 1e-5;
  const Vec3 p{-9.0, 4.0, 1.5};
  const SheetGeometry g = qeb2g::t96::sheet_geometry_at(sps, p.x, p.y, p.z);
  auto at = [&](double dx, double dy, double dz) {
    return qeb2g::t96::sheet_geometry_at(sps, p.x + dx, p.y + dy, p.z + dz);
  };
  const SheetGeometry xp = at(h, 0, 0), xm = at(-h, 0, 0), yp = at(0, h, 0), ym = at(0, -h, 0),
                      zp = at(0, 0, h), zm = at(0, 0, -h);
  const double tol = 1e-8;
  EXPECT_NEAR(g.dxb_dx, (xp.x_bent - xm.x_bent) / (2 * h), tol);
  EXPECT_NEAR(g.dxb_dy, (yp.x_bent - ym.x_bent) / (2 * h), tol);
  EXPECT_NEAR(g.dxb_dz, (zp.x_bent - zm.x_bent) / (2 * h), tol);
  EXPECT_NEAR(g.dzb_dx, (xp.z_bent - xm.z_bent) / (2 * h), tol);
  EXPECT_NEAR(g.dzb_dy, (yp.z_bent - ym.z_bent) / (2 * h), tol);
  EXPECT_NEAR(g.dzb_dz, (zp.z_bent - zm.z_bent) / (2 * h), tol);
  EXPECT_NEAR(g.dzeta_dx, (xp.zeta - xm.zeta) / (2 * h), tol);
  EXPECT_NEAR(g.dzeta_dy, (yp.zeta - ym.zeta) / (2 * h), tol);
  EXPECT_NEAR(g.dzeta_dz, (zp.zeta - zm.zeta) / (2 * h), tol);
}

TEST(RingTailField, NoTiltRemovesTheSecondShieldingSet) {
  // With sps = 0 the second set's amplitudes (entries 19-36) have no effect.
  double table[48];
  for (int i = 0; i < 48; ++i) table[i] = tables::ring_shield[i];
  const Vec3 p{-6.0, 2.0, 1.0};
  const Vec3 b = qeb2g::t96::sheet_shield_field(table, p.x, p.y, p.z, 0.0);
  for (int i = 18; i < 36; ++i) table[i] = 1e3 * (i + 1);
  expect_vec_eq(b, qeb2g::t96::sheet_shield_field(table, p.x, p.y, p.z, 0.0), "sps = 0");
}

TEST(RingTailField, TailMode3HasNoOwnYComponent) {
  // The mode 3 result's y component is the shielding field's alone.
  for (const Vec3 p : {Vec3{-5.0, 1.0, 2.0}, Vec3{-20.0, -6.0, -1.0}}) {
    const double sps = std::sin(0.3);
    const auto f = qeb2g::t96::ring_tail_field(sps, p.x, p.y, p.z);
    const Vec3 w = qeb2g::t96::sheet_shield_field(tables::tail3_shield, p.x, p.y, p.z, sps);
    EXPECT_EQ(f.tail3.y, w.y) << "at x = " << p.x;
  }
}

TEST(RingTailField, SheetCentreBranchForBothSignsOfZeroY) {
  // x_bent = 0 (ring current) and x_bent = 4.5 (tail mode 2) in the plane
  // y = 0 put the point within 1e-5 of the sheet's axis; the radial
  // derivative is then +1 for y = +0 and y = -0 alike, and the fields are
  // finite and the same.
  struct Case {
    double x;
    const char* label;
  };
  for (const Case c : {Case{0.0, "ring current axis"}, Case{4.5, "tail mode 2 axis"}}) {
    SCOPED_TRACE(c.label);
    const auto plus = qeb2g::t96::ring_tail_field(0.0, c.x, 0.0, 1.0);
    const auto minus = qeb2g::t96::ring_tail_field(0.0, c.x, -0.0, 1.0);
    for (const Vec3& v : {plus.ring, plus.tail2, minus.ring, minus.tail2}) {
      EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    }
    expect_vec_eq(plus.ring, minus.ring, "ring current");
    expect_vec_eq(plus.tail2, minus.tail2, "tail mode 2");
  }
}

TEST(SignTransfer, NegativeZeroCountsAsNonNegative) {
  struct Case {
    double a, b, want;
    const char* label;
  };
  for (const Case c : {Case{1.0, 0.0, 1.0, "b = +0"}, Case{1.0, -0.0, 1.0, "b = -0"},
                       Case{-2.5, 3.0, 2.5, "b > 0"}, Case{2.5, -1e-300, -2.5, "b < 0"},
                       Case{-2.5, -4.0, -2.5, "both negative"}}) {
    EXPECT_EQ(qeb2g::t96::sign_transfer(c.a, c.b), c.want) << c.label;
  }
}

}  // namespace
