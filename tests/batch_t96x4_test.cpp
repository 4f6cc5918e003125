// The 1996 model's batch by four-point groups (AVX) and by single points
// gives, at every point, the bits of one t96_call there: over points of every
// zone and branch of the model, mixed within groups, for several tilts and
// parameter sets, invalid inputs included.
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "qeb2g/batch.hpp"
#include "qeb2g/t96.hpp"
#include "t96/driver.hpp"
#include "t96/field_x4.hpp"

namespace qeb2g::batch {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The point r d (d a direction) at which the magnetopause coordinate is
// `sigma`, by bisection on r (sigma grows with r along any direction here).
Vec3f at_sigma(double dx, double dy, double dz, double k, double sigma) {
  double lo = 0.5, hi = 400.0;
  for (int it = 0; it < 200; ++it) {
    const double mid = 0.5 * (lo + hi);
    (t96::magnetopause_sigma(mid * dx, mid * dy, mid * dz, k) < sigma ? lo : hi) = mid;
  }
  return {static_cast<float>(lo * dx), static_cast<float>(lo * dy), static_cast<float>(lo * dz)};
}

// Points of every kind, the kinds interleaved so that groups of four mix
// them: random points inside, in the boundary layer and outside; random
// points within 9 RE (every Region-1 region and zone, every Region-2 band and
// blend, in about equal shares); points on
// and near the x, y and z axes (the near-axis forms of the loops, the dipole
// shield's axis substitutes, the sheet's rho < 1e-5 form); the tail far
// down the magnetopause cylinder; the origin; and points that are not
// finite.
std::vector<Vec3f> points(double k) {
  std::mt19937_64 rng(96);
  std::uniform_real_distribution<double> ux(-70.0, 18.0), uyz(-32.0, 32.0), u(-1.0, 1.0);
  std::vector<Vec3f> special;
  for (float a : {-30.0f, -9.0f, -4.5f, -2.0f, 1.5f, 3.0f, 7.0f}) {
    for (float e : {0.0f, 1e-11f, 1e-9f, 3e-7f, 1e-5f}) {
      special.push_back({a, e, 0.0f});   // x axis
      special.push_back({a, 0.0f, e});
      special.push_back({e, 0.0f, a});   // z axis
      special.push_back({0.0f, e, a});
      special.push_back({e, a, 0.0f});   // y axis
    }
  }
  for (int i = 0; i < 150; ++i) {  // boundary layer and its edges
    const double dx = u(rng), dy = u(rng), dz = u(rng);
    for (double s : {1.0751, 1.078, 1.08, 1.083, 1.0849, 1.0851}) special.push_back(at_sigma(dx, dy, dz, k, s));
  }
  for (float x : {-1e3f, -1e8f, -1e30f}) special.push_back({x, 3.0f, -2.0f});
  special.push_back({0.0f, 0.0f, 0.0f});
  special.push_back({1e30f, 1.0f, 1.0f});
  for (float bad : {kNaN, kInf, -kInf}) {
    special.push_back({bad, 1.0f, 2.0f});
    special.push_back({-5.0f, bad, 2.0f});
    special.push_back({-5.0f, 1.0f, bad});
  }
  std::uniform_real_distribution<double> ur(1.2, 9.0);
  auto near_earth = [&]() -> Vec3f {
    double dx, dy, dz, n;
    do {
      dx = u(rng), dy = u(rng), dz = u(rng);
      n = std::sqrt(dx * dx + dy * dy + dz * dz);
    } while (n > 1.0 || n < 0.1);
    const double r = ur(rng) / n;
    return {static_cast<float>(r * dx), static_cast<float>(r * dy), static_cast<float>(r * dz)};
  };
  std::vector<Vec3f> p;
  std::size_t s = 0;
  for (int i = 0; i < 2000; ++i) {
    p.push_back({static_cast<float>(ux(rng)), static_cast<float>(uyz(rng)), static_cast<float>(uyz(rng))});
    p.push_back(near_earth());
    if (i % 2 == 0) p.push_back(near_earth());
    if (i % 2 == 1 && s < special.size()) p.push_back(special[s++]);
  }
  while (s < special.size()) p.push_back(special[s++]);
  return p;
}

struct Case {
  float tilt;
  t96::T96Params params;
};

// One t96_call per point on a fresh thread (load-time caches).
std::vector<Vec3f> one_call_each(const std::vector<Vec3f>& pts, const Case& c) {
  std::vector<Vec3f> want(pts.size());
  std::thread([&] {
    for (std::size_t i = 0; i < pts.size(); ++i)
      t96::t96_call(pts[i].data(), c.tilt, c.params.pdyn, c.params.dst, c.params.by_imf, c.params.bz_imf,
                    want[i].data());
  }).join();
  return want;
}

// The same bits, or both NaN: the sign and payload of a NaN that a formula
// makes at a singular point of the model (0 / 0 at the origin) are not
// defined by IEEE arithmetic, they follow the operand order the compiler
// picks for each instruction.
bool same(const float* a, const float* b) {
  for (int c = 0; c < 3; ++c)
    if (std::memcmp(&a[c], &b[c], sizeof(float)) != 0 && !(std::isnan(a[c]) && std::isnan(b[c]))) return false;
  return true;
}

// Index of the first point whose results differ, or -1.
long first_difference(const std::vector<Vec3f>& a, const std::vector<Vec3f>& b) {
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!same(a[i].data(), b[i].data())) return static_cast<long>(i);
  return -1;
}

class T96FourLanes : public ::testing::Test {
 protected:
  void TearDown() override { t96::allow_x4(true); }
};

TEST_F(T96FourLanes, BatchEqualsOneCallPerPoint) {
  const Case cases[] = {
      {0.2f, {2.0f, -20.0f, 1.0f, -3.0f}},    // southward IMF with a y component
      {0.0f, {0.5f, 10.0f, 0.0f, 0.0f}},      // no tilt, no IMF, low pressure
      {-0.6f, {8.0f, -150.0f, -5.0f, 6.0f}},  // high pressure, storm time
      {1.2f, {2.0f, 0.0f, 0.0f, 5.0f}},       // strong tilt, northward IMF (by = 0)
      {0.35f, {0.0f, -20.0f, 1.0f, -3.0f}},   // pdyn = 0: NaN everywhere
      {0.35f, {-1.0f, -20.0f, 1.0f, -3.0f}},  // pdyn < 0
      {0.35f, {2.0f, kNaN, 1.0f, -3.0f}},     // a parameter not finite
      {kNaN, {2.0f, -20.0f, 1.0f, -3.0f}},    // tilt not finite
  };
  for (const Case& c : cases) {
    const double k = std::pow(std::fmax(c.params.pdyn, 0.1f) / 2.0, 0.14);
    const std::vector<Vec3f> pts = points(k);
    const std::vector<Vec3f> want = one_call_each(pts, c);
    for (bool four : {true, false}) {
      t96::allow_x4(four);
      for (int threads : {1, 3}) {
        std::vector<Vec3f> got(pts.size());
        ASSERT_EQ(t96_field(pts, c.tilt, c.params, got, threads), 0);
        const long i = first_difference(got, want);
        EXPECT_EQ(i, -1) << "tilt " << c.tilt << " pdyn " << c.params.pdyn << " four lanes " << four
                         << " threads " << threads << " at point " << i << " ("
                         << (i >= 0 ? pts[i][0] : 0) << ", " << (i >= 0 ? pts[i][1] : 0) << ", "
                         << (i >= 0 ? pts[i][2] : 0) << ")";
      }
    }
  }
}

// The four-lane path itself, where the CPU has it: every group of four of
// the point set, and the same groups shifted by one, two and three points,
// so that each point meets different neighbours.
TEST_F(T96FourLanes, GroupsEqualSinglePoints) {
  if (!t96::x4_available()) GTEST_SKIP() << "no AVX on this machine";
  const Case c{0.2f, {2.0f, -20.0f, 1.0f, -3.0f}};
  const t96::DriverSetup s = t96::driver_setup(c.params, c.tilt);
  const std::vector<Vec3f> pts = points(s.k);
  for (std::size_t shift = 0; shift < 4; ++shift) {
    for (std::size_t i = shift; i + 4 <= pts.size(); i += 4) {
      float x[4], y[4], z[4], b4[3][4];
      for (int l = 0; l < 4; ++l) x[l] = pts[i + l][0], y[l] = pts[i + l][1], z[l] = pts[i + l][2];
      t96::avx::t96_points_x4(s, x, y, z, b4[0], b4[1], b4[2]);
      for (int l = 0; l < 4; ++l) {
        float b[3];
        t96::t96_field(c.params, c.tilt, x[l], y[l], z[l], b[0], b[1], b[2]);
        const float got[3] = {b4[0][l], b4[1][l], b4[2][l]};
        ASSERT_TRUE(same(got, b))
            << "point (" << x[l] << ", " << y[l] << ", " << z[l] << ") lane " << l << ": " << got[0] << " "
            << got[1] << " " << got[2] << " want " << b[0] << " " << b[1] << " " << b[2];
      }
    }
  }
}

}  // namespace
}  // namespace qeb2g::batch
