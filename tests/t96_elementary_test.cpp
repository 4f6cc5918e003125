// Elementary source fields of the 1996 model: worked values and the
// structural properties (axis, mirror symmetry, shared dipole entries,
// special angles of the loop arrangements and of the box-harmonic sum).

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "t96/box_shields.hpp"
#include "t96/elementary.hpp"
#include "t96_expect.hpp"

namespace {

using qeb2g::t96::Vec3;

using t96_expect::expect_potential_field;
using t96_expect::expect_vec_eq;
using t96_expect::expect_vec_near;

struct LoopCase {
  double x, y, z, a;
  Vec3 want;
  const char* label;
};

TEST(LoopField, WorkedValues) {
  const std::vector<LoopCase> cases = {
      {1.0, 0.5, 0.3, 2.0, {0.3143, 0.1572, 1.913}, "off axis, general branch"},
      {0.0, 0.0, 1.0, 2.0, {0.0, 0.0, 1.124}, "on the axis, near-axis branch"},
  };
  for (const auto& c : cases) expect_vec_near(c.want, qeb2g::t96::loop_field(c.x, c.y, c.z, c.a), c.label);
}

TEST(LoopField, OnAxisEqualsClosedForm) {
  // On the axis the loop's field is pi a^2 / (a^2 + z^2)^1.5 (current factor
  // 1); the elliptic approximations hold to about 2e-8.
  const double pi = 3.141592653589793;
  for (double a : {0.5, 2.0, 7.0}) {
    for (double z : {-3.0, -0.4, 0.0, 0.4, 1.0, 12.0}) {
      SCOPED_TRACE("a = " + std::to_string(a) + ", z = " + std::to_string(z));
      const Vec3 b = qeb2g::t96::loop_field(0.0, 0.0, z, a);
      const double want = pi * a * a / std::pow(a * a + z * z, 1.5);
      EXPECT_EQ(b.x, 0.0);
      EXPECT_EQ(b.y, 0.0);
      EXPECT_NEAR(b.z, want, 3e-8 * want);
    }
  }
}

TEST(LoopField, NearAxisBranchAtTheThreshold) {
  // rho = 1e-6 exactly takes the near-axis form, whose radial factor tends to
  // pi a^2 z / q^5 on the axis (q^2 = a^2 + z^2); the general form would lose
  // every digit to cancellation there.
  const double pi = 3.141592653589793, a = 2.0, z = 0.7, rho = 1e-6;
  const double q2 = a * a + z * z;
  const double want = pi * a * a * z * rho / (q2 * q2 * std::sqrt(q2));
  const Vec3 at = qeb2g::t96::loop_field(rho, 0.0, z, a);
  EXPECT_NEAR(at.x, want, 1e-5 * want);
  EXPECT_EQ(at.y, 0.0);
}

TEST(LoopField, MirrorSymmetryInZ) {
  for (const Vec3 p : {Vec3{1.0, 0.5, 0.3}, Vec3{-2.5, 1.2, 1.7}, Vec3{0.3, -4.0, 0.05}}) {
    const Vec3 up = qeb2g::t96::loop_field(p.x, p.y, p.z, 2.0);
    const Vec3 down = qeb2g::t96::loop_field(p.x, p.y, -p.z, 2.0);
    SCOPED_TRACE("point " + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z));
    EXPECT_EQ(down.x, -up.x);
    EXPECT_EQ(down.y, -up.y);
    EXPECT_EQ(down.z, up.z);
  }
}

TEST(CrossedLoopsField, ZeroInclinationIsTwiceOneLoop) {
  const double xc = 1.5, a = 2.0;
  for (const Vec3 p : {Vec3{1.0, 0.5, 0.3}, Vec3{-2.0, 3.0, -1.0}}) {
    const Vec3 two = qeb2g::t96::crossed_loops_field(p.x, p.y, p.z, xc, a, 0.0);
    const Vec3 one = qeb2g::t96::loop_field(p.x - xc, p.y, p.z, a);
    expect_vec_eq({2.0 * one.x, 2.0 * one.y, 2.0 * one.z}, two, "alpha = 0");
  }
}

TEST(CrossedLoopsField, MatchesTheTwoRotatedLoops) {
  // Independent composition: each loop's field evaluated in its own tilted
  // frame and rotated back by +alpha / -alpha about x.
  const double x = 0.7, y = -1.1, z = 2.3, xc = -0.4, a = 1.8, alpha = 0.6;
  Vec3 sum;
  for (double s : {1.0, -1.0}) {
    const double c = std::cos(s * alpha), sn = std::sin(s * alpha);
    const Vec3 l = qeb2g::t96::loop_field(x - xc, y * c - z * sn, y * sn + z * c, a);
    sum.x += l.x;
    sum.y += l.y * c + l.z * sn;
    sum.z += -l.y * sn + l.z * c;
  }
  const Vec3 got = qeb2g::t96::crossed_loops_field(x, y, z, xc, a, alpha);
  EXPECT_NEAR(got.x, sum.x, 1e-14);
  EXPECT_NEAR(got.y, sum.y, 1e-14);
  EXPECT_NEAR(got.z, sum.z, 1e-14);
}

TEST(FourLoopsField, MirrorSymmetries) {
  // The loops are placed symmetrically about y = 0 and z = 0 with mirrored
  // orientations: under y -> -y the field keeps bx and bz and reverses by;
  // under z -> -z it reverses bx and by and keeps bz.  A sign slip in any one
  // loop's local frame breaks one of the two.
  const double xc = 1.0, yc = 2.0, zc = 3.0, a = 1.5, theta = 0.4, phi = 0.7;
  const Vec3 p{-0.8, 1.3, 0.9};
  const Vec3 b = qeb2g::t96::four_loops_field(p.x, p.y, p.z, xc, yc, zc, a, theta, phi);
  const Vec3 by = qeb2g::t96::four_loops_field(p.x, -p.y, p.z, xc, yc, zc, a, theta, phi);
  const Vec3 bz = qeb2g::t96::four_loops_field(p.x, p.y, -p.z, xc, yc, zc, a, theta, phi);
  const double tol = 1e-12 * (std::fabs(b.x) + std::fabs(b.y) + std::fabs(b.z));
  EXPECT_NEAR(by.x, b.x, tol);
  EXPECT_NEAR(by.y, -b.y, tol);
  EXPECT_NEAR(by.z, b.z, tol);
  EXPECT_NEAR(bz.x, -b.x, tol);
  EXPECT_NEAR(bz.y, -b.y, tol);
  EXPECT_NEAR(bz.z, b.z, tol);
}

TEST(DipoleTripleField, WorkedValuesAndSharedEntries) {
  const auto d = qeb2g::t96::dipole_triple_field(1.0, 2.0, 3.0);
  expect_vec_near({-458.6, 250.1, 375.2}, d.x, "x dipole at (1, 2, 3)");
  expect_vec_near({250.1, -83.38, 750.4}, d.y, "y dipole at (1, 2, 3)");
  expect_vec_near({375.2, 750.4, 542.0}, d.z, "z dipole at (1, 2, 3)");
  EXPECT_EQ(d.x.y, d.y.x);
  EXPECT_EQ(d.x.z, d.z.x);
  EXPECT_EQ(d.y.z, d.z.y);
}

TEST(DipoleLineField, BothModesArePotentialFields) {
  for (int mode : {0, 1}) {
    auto f = [mode](double x, double y, double z) { return qeb2g::t96::dipole_line_field(x, y, z, mode); };
    for (const Vec3 p : {Vec3{1.2, -0.7, 0.9}, Vec3{-0.4, 2.1, -1.6}}) {
      expect_potential_field(f, p, "mode " + std::to_string(mode) + " at x = " + std::to_string(p.x));
    }
  }
  const Vec3 m1 = qeb2g::t96::dipole_line_field(1.2, -0.7, 0.9, 1);
  const Vec3 m7 = qeb2g::t96::dipole_line_field(1.2, -0.7, 0.9, 7);
  expect_vec_eq(m1, m7, "every non-zero mode is the linear density");
}

TEST(ConicalHarmonics, FillsExactlyNEntries) {
  Vec3 cb[7];
  const Vec3 sentinel{-99.0, -99.0, -99.0};
  for (auto& v : cb) v = sentinel;
  qeb2g::t96::conical_harmonics(0.8, -0.6, 1.1, 5, cb);
  for (int m = 0; m < 5; ++m) EXPECT_TRUE(std::isfinite(cb[m].x) && cb[m].x != -99.0) << "entry " << m + 1;
  expect_vec_eq(sentinel, cb[5], "entry 6 untouched");
  expect_vec_eq(sentinel, cb[6], "entry 7 untouched");
}

TEST(ConicalHarmonics, EachIsAPotentialField) {
  for (int m = 0; m < 5; ++m) {
    auto f = [m](double x, double y, double z) {
      Vec3 out[5];
      qeb2g::t96::conical_harmonics(x, y, z, 5, out);
      return out[m];
    };
    expect_potential_field(f, Vec3{0.8, -0.6, 1.1}, "harmonic " + std::to_string(m + 1));
    expect_potential_field(f, Vec3{-1.5, 0.4, -0.9}, "harmonic " + std::to_string(m + 1) + ", southern");
  }
}

// A small n = 2 box-harmonic table with distinct amplitudes.
struct SmallShield {
  double a[16] = {1.5, -0.7, 2.2, 0.4, -1.1, 0.9, 0.3, -2.4, 0.8, 1.7, -0.6, 0.25, 1.3, -0.45, 0.65, -1.9};
  double p[2] = {5.3, 10.4};
  double r[2] = {1.6, 3.8};
  double q[2] = {1.8, 2.1};
  double s[2] = {2.3, 4.6};
};

TEST(BoxHarmonicShield, ZeroTiltHasNoSecondSet) {
  SmallShield t;
  const Vec3 full = qeb2g::t96::box_harmonic_shield(0.0, -2.0, 1.0, 0.5, 2, t.a, t.p, t.r, t.q, t.s);
  for (int l = 8; l < 16; ++l) t.a[l] = 1e6 * (l + 1);  // set-2 amplitudes
  const Vec3 changed = qeb2g::t96::box_harmonic_shield(0.0, -2.0, 1.0, 0.5, 2, t.a, t.p, t.r, t.q, t.s);
  expect_vec_eq(full, changed, "psi = 0: set 2 amplitudes have no effect");
}

TEST(BoxHarmonicShield, AmplitudeOrderOfTheFirstTerms) {
  // With one non-zero amplitude the sum is that single term: l = 1 is set 1,
  // i = k = 1, t = 1; l = 2 the same term times cos(psi); l = 2n^2 + 1 is
  // set 2, i = k = 1, t = 1 (factor sin(psi)); l = 2n^2 + 2 adds sin(3 psi)/
  // sin(psi).  l = 3 is k = 2 (k innermost).
  const double psi = 0.3, x = -2.0, y = 1.0, z = 0.5;
  SmallShield t;
  auto single = [&](int l) {
    double a[16] = {};
    a[l - 1] = 1.0;
    return qeb2g::t96::box_harmonic_shield(psi, x, y, z, 2, a, t.p, t.r, t.q, t.s);
  };
  const double g1 = std::sqrt(1 / (t.p[0] * t.p[0]) + 1 / (t.r[0] * t.r[0]));
  const double e1 = std::exp(x * g1);
  const Vec3 h1{-g1 * e1 * std::cos(y / t.p[0]) * std::sin(z / t.r[0]),
                e1 / t.p[0] * std::sin(y / t.p[0]) * std::sin(z / t.r[0]),
                -e1 / t.r[0] * std::cos(y / t.p[0]) * std::cos(z / t.r[0])};
  expect_vec_near(h1, single(1), "l = 1");
  expect_vec_near(std::cos(psi) * h1, single(2), "l = 2");
  const double g12 = std::sqrt(1 / (t.p[0] * t.p[0]) + 1 / (t.r[1] * t.r[1]));
  EXPECT_NEAR(single(3).z, -std::exp(x * g12) / t.r[1] * std::cos(y / t.p[0]) * std::cos(z / t.r[1]), 1e-15)
      << "l = 3 pairs p1 with r2";
  const double g2 = std::sqrt(1 / (t.q[0] * t.q[0]) + 1 / (t.s[0] * t.s[0]));
  const double e2 = std::exp(x * g2);
  const double sps = std::sin(psi);
  const Vec3 h2{-sps * g2 * e2 * std::cos(y / t.q[0]) * std::cos(z / t.s[0]),
                sps * e2 / t.q[0] * std::sin(y / t.q[0]) * std::cos(z / t.s[0]),
                sps * e2 / t.s[0] * std::cos(y / t.q[0]) * std::sin(z / t.s[0])};
  expect_vec_near(h2, single(9), "l = 2n^2 + 1");
  expect_vec_near((std::sin(3 * psi) / sps) * h2, single(10), "l = 2n^2 + 2");
}

TEST(BoxHarmonicShield, IsAPotentialField) {
  const SmallShield t;
  auto f = [&t](double x, double y, double z) {
    return qeb2g::t96::box_harmonic_shield(0.45, x, y, z, 2, t.a, t.p, t.r, t.q, t.s);
  };
  expect_potential_field(f, Vec3{-3.0, 1.5, 0.8}, "tilt 0.45");
}

TEST(BoxHarmonicShield, PreparedTablesGiveTheSameBits) {
  // The prepared tables of the model's five shields give exactly the sum with
  // the rates evaluated per call.
  const qeb2g::t96::BoxShieldTable* shields[] = {&qeb2g::t96::ring_box_shield, &qeb2g::t96::tail2_box_shield,
                                                 &qeb2g::t96::tail3_box_shield, &qeb2g::t96::region1_box_shield,
                                                 &qeb2g::t96::region2_box_shield};
  for (const auto* t : shields) {
    for (const Vec3 p : {Vec3{-5.0, 1.0, 2.0}, Vec3{3.0, -6.0, -4.0}}) {
      const Vec3 raw = qeb2g::t96::box_harmonic_shield(0.3, p.x, p.y, p.z, t->n, t->a, t->p, t->r, t->q, t->s);
      expect_vec_eq(raw, qeb2g::t96::box_harmonic_shield(0.3, p.x, p.y, p.z, *t), "n = " + std::to_string(t->n));
    }
  }
}

TEST(BoxHarmonicShield, OutOfRangeCountGivesNaN) {
  SmallShield t;
  const Vec3 b = qeb2g::t96::box_harmonic_shield(0.1, 1.0, 1.0, 1.0, 5, t.a, t.p, t.r, t.q, t.s);
  EXPECT_TRUE(std::isnan(b.x) && std::isnan(b.y) && std::isnan(b.z));
}

}  // namespace

namespace {

TEST(ElementaryFields, LoopsAndDipolesArePotentialFieldsOffTheirSources) {
  const Vec3 p{0.9, -1.3, 0.6};
  expect_potential_field([](double x, double y, double z) { return qeb2g::t96::loop_field(x, y, z, 2.0); },
                         p, "loop_field");
  expect_potential_field(
      [](double x, double y, double z) { return qeb2g::t96::crossed_loops_field(x, y, z, -0.5, 1.7, 0.8); },
      p, "crossed_loops_field");
  expect_potential_field(
      [](double x, double y, double z) {
        return qeb2g::t96::four_loops_field(x, y, z, 1.0, 2.0, 3.0, 1.5, 0.4, 0.7);
      },
      p, "four_loops_field");
  expect_potential_field([](double x, double y, double z) { return qeb2g::t96::dipole_triple_field(x, y, z).y; },
                         p, "dipole_triple_field, y dipole");
}

}  // namespace
