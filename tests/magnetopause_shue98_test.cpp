// The magnetopause of Shue et al. (1998): its parameters at worked
// conditions, the surface, the point's side and its least distance.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "qeb2g/magnetopause.hpp"

namespace {

using namespace qeb2g::magnetopause;

// Parameters from the paper's formulas, evaluated by hand: at pdyn = 2 nPa,
// Bz = 0 the standoff is 10.22 + 1.29 tanh(1.49776), times 2^(-1/6.6).
TEST(Shue98, ParametersAndSurface) {
  const Shue98 quiet = shue98(2.0, 0.0);
  EXPECT_NEAR(quiet.r0, (10.22 + 1.29 * std::tanh(0.184 * 8.14)) * std::pow(2.0, -1 / 6.6), 1e-14);
  EXPECT_NEAR(quiet.r0, 10.25187, 1e-5);
  EXPECT_NEAR(quiet.alpha, 0.58 * (1 + 0.024 * std::log(2.0)), 1e-15);
  const Shue98 storm = shue98(20.0, -20.0);
  EXPECT_LT(storm.r0, 6.0);
  EXPECT_GT(storm.alpha, 0.7);
  EXPECT_DOUBLE_EQ(shue98_radius(quiet, 1.0), quiet.r0);
  EXPECT_NEAR(shue98_radius(quiet, 0.0), quiet.r0 * std::pow(2.0, quiet.alpha), 1e-14);
  for (double p : {0.0, -1.0, double(NAN), double(INFINITY)}) EXPECT_TRUE(std::isnan(shue98(p, 0).r0)) << p;
  EXPECT_TRUE(std::isnan(shue98(2, NAN).alpha));
}

// The side of a point and its signed least distance: on the x axis the
// nearest point is the nose; a point on the surface is at distance 0; the
// distance is never more than the radial one.
TEST(Shue98, PositionOfPoints) {
  const Shue98 s = shue98(2.0, -1.0);
  struct Case {
    double x, y, z;
    bool inside;
  };
  const Case cases[] = {{0, 0, 0, true},   {9, 0, 0, true},   {12, 0, 0, false}, {0, 14, 0, true},
                        {0, 0, 17, false}, {-30, 20, 0, true}, {-30, 0, 40, false}, {-200, 5, 5, true}};
  for (const Case& c : cases) {
    const double p[3] = {c.x, c.y, c.z};
    const Position pos = shue98_position(2.0, -1.0, p);
    const double r = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
    EXPECT_EQ(pos.inside, c.inside) << c.x << "," << c.y << "," << c.z;
    EXPECT_EQ(pos.distance < 0, c.inside);
    EXPECT_LE(std::fabs(pos.distance), std::fabs(pos.surface_r - r) + 1e-12);
    EXPECT_DOUBLE_EQ(pos.standoff, s.r0);
  }
  const double nose[3] = {9, 0, 0};
  EXPECT_NEAR(shue98_position(2.0, -1.0, nose).distance, 9 - s.r0, 1e-9);
  // A point on the surface at 100 degrees from the x axis, and 0.5 RE out
  // along the surface's normal there.
  const double t = 100 * M_PI / 180, r = shue98_radius(s, std::cos(t));
  const double on[3] = {r * std::cos(t), 0, r * std::sin(t)};
  EXPECT_NEAR(shue98_position(2.0, -1.0, on).distance, 0, 1e-9);
  const double h = 1e-6;
  const double r2 = shue98_radius(s, std::cos(t + h));
  const double tx = r2 * std::cos(t + h) - on[0], tz = r2 * std::sin(t + h) - on[2];
  const double tn = std::hypot(tx, tz);
  const double out[3] = {on[0] + 0.5 * tz / tn, 0, on[2] - 0.5 * tx / tn};
  EXPECT_NEAR(shue98_position(2.0, -1.0, out).distance, 0.5, 1e-6);
}

TEST(Shue98, BatchAndSizes) {
  const std::vector<double> pdyn = {2, 20, -1}, bz = {0, -20, 0}, gsm = {9, 0, 0, 9, 0, 0, 1, 0, 0};
  std::vector<unsigned char> inside(3, 7);
  ASSERT_EQ(shue98_inside(pdyn, bz, gsm, inside), 0);
  EXPECT_EQ(inside, (std::vector<unsigned char>{1, 0, 0}));
  std::vector<unsigned char> short_out(2, 7);
  EXPECT_EQ(shue98_inside(pdyn, bz, gsm, short_out), -1);
  EXPECT_EQ(short_out[0], 7);
}

}  // namespace
