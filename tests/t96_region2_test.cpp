// Region-2 field-aligned current field of the 1996 model: worked values, the
// bands of the shell coordinate xi and their blends, the shell coordinate
// itself, the blending step with its first-call constant, and the tilt cache.

#include <cmath>
#include <limits>
#include <thread>

#include <gtest/gtest.h>

#include "t96/region2.hpp"
#include "t96_expect.hpp"

namespace {

using namespace qeb2g::t96;
using t96_expect::expect_vec_near;

// Runs `body` on a new thread, which starts from every cache's load-time
// state, and waits for it.
template <class Body>
void on_fresh_thread(Body body) {
  std::thread t(body);
  t.join();
}

struct FieldCase {
  const char* label;
  double x, y, z, psi;
  Vec3 want;
};

TEST(Region2Field, WorkedValues) {
  const FieldCase cases[] = {
      {"dusk-side tail lobe, tilt 0.3", -5, 1, 2, 0.3, {-0.2231, 0.007392, -0.8835}},
      {"dayside, tilt -0.2", 4, -2, 3, -0.2, {-0.02036, 0.03259, 0.05253}},
      {"midnight plasma sheet, no tilt", -8, 0, 0.5, 0.0, {0.1379, 0, 0.2580}},
  };
  for (const auto& c : cases) {
    expect_vec_near(c.want, region2_field(c.psi, c.x, c.y, c.z), c.label);
  }
}

// Weights of the outer, sheet and inner representations, normalisation -0.02
// included; a step of 0.5 gives each neighbour -0.01.
TEST(Region2Weights, BandsAtTheirCharacteristicXi) {
  struct Case {
    const char* label;
    double xi;
    Region2Band band;
    double outer, sheet, inner;
  };
  const Case cases[] = {
      {"z axis (xi = -1): pure outer", -1.0, Region2Band::outer, -0.02, 0, 0},
      {"-0.045: outer blend, step 0", -0.045, Region2Band::outer_blend, -0.02, 0, 0},
      {"-0.03: outer blend, step 0.5", -0.03, Region2Band::outer_blend, -0.01, -0.01, 0},
      {"-0.015: sheet", -0.015, Region2Band::sheet, 0, -0.02, 0},
      {"0: sheet", 0.0, Region2Band::sheet, 0, -0.02, 0},
      {"0.015: inner blend, step 0", 0.015, Region2Band::inner_blend, 0, -0.02, 0},
      {"0.03: inner blend, step 0.5", 0.03, Region2Band::inner_blend, 0, -0.01, -0.01},
      {"0.045: inner", 0.045, Region2Band::inner, 0, 0, -0.02},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Region2Weights w = region2_weights(c.xi);
    EXPECT_EQ(static_cast<int>(w.band), static_cast<int>(c.band));
    EXPECT_NEAR(w.outer, c.outer, 1e-15);
    EXPECT_NEAR(w.sheet, c.sheet, 1e-15);
    EXPECT_NEAR(w.inner, c.inner, 1e-15);
  }
}

TEST(Region2Weights, ContinuousAtEveryBandEdge) {
  // Just below each bound the weights equal those at the bound.
  for (double edge : {-0.045, -0.015, 0.015, 0.045}) {
    SCOPED_TRACE(edge);
    const double below = std::nextafter(edge, -1.0);
    const Region2Weights a = region2_weights(below), b = region2_weights(edge);
    EXPECT_NE(static_cast<int>(a.band), static_cast<int>(b.band));
    EXPECT_NEAR(a.outer, b.outer, 1e-12);
    EXPECT_NEAR(a.sheet, b.sheet, 1e-12);
    EXPECT_NEAR(a.inner, b.inner, 1e-12);
  }
}

TEST(BlendStep, ShapeAcrossTheBand) {
  struct Case {
    const char* label;
    double xi, want, tol;
  };
  const double xi0 = 0.03, d = 0.015;
  const Case cases[] = {
      {"far below", -0.5, 0.0, 0.0},
      {"lower edge", xi0 - d, 0.0, 1e-15},
      {"centre", xi0, 0.5, 1e-15},
      {"a quarter in: u = (d/2)^3, 1.5 u / (2 d^3 + u) = 3/34", xi0 - d / 2, 3.0 / 34, 1e-14},
      {"three quarters in: 1 - 3/34", xi0 + d / 2, 31.0 / 34, 1e-14},
      {"just below the upper edge", std::nextafter(xi0 + d, 0.0), 1.0, 1e-12},
      {"upper edge", xi0 + d, 1.0, 0.0},
      {"far above", 0.5, 1.0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_NEAR(blend_step(c.xi, xi0, d), c.want, c.tol);
  }
}

TEST(BlendStep, FirstCallFixesItsConstant) {
  // A first call with d = 0.03 stores k = 2 (0.03)^3; a later call with
  // d = 0.015 at its centre then gives 1 - 1.5 d^3 / (k + d^3) = 1 - 3/34
  // instead of 0.5.
  double first = 0, later = 0;
  on_fresh_thread([&] {
    first = blend_step(0.0, 0.0, 0.03);
    later = blend_step(0.0, 0.0, 0.015);
  });
  EXPECT_NEAR(first, 0.5, 1e-15);
  EXPECT_NEAR(later, 31.0 / 34.0, 1e-14);
}

TEST(Region2Xi, ShellCoordinate) {
  // Within r0 = 1.21563 nothing is stretched: at unit distance on the x axis
  // alpha = 1 and xi = cos^2 of the oval colatitude, 21 degrees at noon and
  // 26.5 degrees at midnight (stored 0.3665191 and 0.3665191 + 0.09599309).
  struct Case {
    const char* label;
    double x, y, z, want, tol;
  };
  const double cn = std::cos(0.3665191), cm = std::cos(0.3665191 + 0.09599309);
  const Case cases[] = {
      {"noon, r = 1", 1, 0, 0, cn * cn, 1e-15},
      {"midnight, r = 1", -1, 0, 0, cm * cm, 1e-15},
      {"near the z axis (f^2 + g^2 < 1e-5)", 0.001, 0.001, 1.0, -1.0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_NEAR(region2_xi(c.x, c.y, c.z), c.want, c.tol);
  }
}

TEST(Region2Source, NearTheZAxisIsThePureOuterField) {
  const Vec3 got = region2_source(0.001, 0.001, 1.0, 0.0);
  const Vec3 outer = region2_outer(0.001, 0.001, 1.0);
  EXPECT_DOUBLE_EQ(got.x, -0.02 * outer.x);
  EXPECT_DOUBLE_EQ(got.y, -0.02 * outer.y);
  EXPECT_DOUBLE_EQ(got.z, -0.02 * outer.z);
}

TEST(Region2Source, TiltCacheKeepsCosineAndSineWithin1e10) {
  // 1e-11 apart: the second call reuses the first call's cosine and sine and
  // so gives the first call's bits; 1e-9 apart: recomputed.
  const double psi = 0.3;
  Vec3 first, near, far, near_fresh;
  on_fresh_thread([&] {
    first = region2_source(-5, 1, 2, psi);
    near = region2_source(-5, 1, 2, psi + 1e-11);
    far = region2_source(-5, 1, 2, psi + 1e-9);
  });
  on_fresh_thread([&] { near_fresh = region2_source(-5, 1, 2, psi + 1e-11); });
  EXPECT_EQ(near.x, first.x);
  EXPECT_EQ(near.y, first.y);
  EXPECT_EQ(near.z, first.z);
  EXPECT_NE(near_fresh.x, first.x);  // the tilts do give different fields
  EXPECT_NE(far.x, first.x);
}

TEST(Region2Source, NonFiniteTiltLeavesTheCacheAlone) {
  Vec3 before, nan_tilt, after;
  on_fresh_thread([&] {
    before = region2_source(-5, 1, 2, 0.3);
    nan_tilt = region2_source(-5, 1, 2, std::numeric_limits<double>::quiet_NaN());
    after = region2_source(-5, 1, 2, 0.3 + 1e-11);
  });
  EXPECT_TRUE(std::isnan(nan_tilt.x) && std::isnan(nan_tilt.y) && std::isnan(nan_tilt.z));
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.z, before.z);
}

// The first call on a thread fills the tilt cache whatever its tilt, also at
// 10 rad, once the cache's start value, which used to leave such a call with
// a cosine and sine of 0.
TEST(Region2Source, FirstCallAtTilt10FillsTheTiltCache) {
  for (const double psi : {10.0, 10.0 + 1e-11, 0.3}) {
    SCOPED_TRACE(::testing::Message() << "tilt " << psi);
    Vec3 first, refilled;
    on_fresh_thread([&] {
      first = region2_source(-5, 1, 2, psi);
      region2_source(-5, 1, 2, psi - 1.0);
      refilled = region2_source(-5, 1, 2, psi);
    });
    EXPECT_EQ(first.x, refilled.x);
    EXPECT_EQ(first.y, refilled.y);
    EXPECT_EQ(first.z, refilled.z);
  }
}

}  // namespace
