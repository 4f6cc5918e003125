// The check of given points: below the surface by more than the margin, not
// finite values, impossible angles and distances.
#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "qeb2g/geodesy.hpp"

namespace qeb2g::geodesy {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Surface, PositionsDeeperThanTheMarginAreBelow) {
  struct Case {
    const char* label;
    Vec3 r_km;
    bool below;
  };
  // The deep sphere lies 20 km under the pole: 6356.752314245179 - 20 = 6336.752314245179 km. On
  // the equator 40 km down, 6378.137 - 40 = 6338.137 km is still outside it, so that case is not
  // below.
  const double d = deep_radius_km;
  const Case cases[] = {
      {"the centre", {0, 0, 0}, true},
      {"just inside the deep sphere", {0, 0, d * (1 - 1e-12)}, true},
      {"on the deep sphere", {d, 0, 0}, false},
      {"the pole, 15 km down", {0, 0, wgs84_b_km - 15}, false},
      {"the pole, 25 km down", {0, 0, -(wgs84_b_km - 25)}, true},
      {"the equator, 40 km down", {wgs84_a_km - 40, 0, 0}, false},  // the test reads r alone
      {"a station at -5000 km", {1378, 0, 0}, true},
      {"low orbit", {6800, 100, -200}, false},
      {"NaN", {kNaN, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(below_surface_km(c.r_km), c.below);
    // The same position in units of 6371.2 km must get the same answer. The case 1e-12 inside the
    // sphere leaves far more room than the division's rounding; the one exactly on it leaves none.
    EXPECT_EQ(below_surface_re({c.r_km[0] / 6371.2, c.r_km[1] / 6371.2, c.r_km[2] / 6371.2}),
              c.below);
  }
  EXPECT_DOUBLE_EQ(deep_radius_km, 6336.752314245179);
}

TEST(Surface, StatusOfAValue) {
  EXPECT_EQ(point_status(false, {1, 2, 3}), point_computed);
  EXPECT_EQ(point_status(true, {1, 2, 3}), point_below_surface);
  // Not finite wins over below the surface: the flag is true here, yet one NaN component decides
  // the status.
  EXPECT_EQ(point_status(true, {1, kNaN, 3}), point_not_finite);
  EXPECT_EQ(point_status(false, {1, 2, HUGE_VAL}), point_not_finite);
}

TEST(Surface, ImpossibleAnglesAndDistances) {
  struct Case {
    const char* (*check)(double);
    double value;
    const char* message;  // nullptr: accepted
  };
  // The limits themselves are accepted, and so is NaN as a latitude: that check names values out
  // of range, while point_status reports NaN as not finite.
  const Case cases[] = {
      {latitude_error, 90, nullptr},          {latitude_error, -90, nullptr},
      {latitude_error, 90.000001, "latitude beyond 90 degrees"},
      {latitude_error, -91, "latitude beyond 90 degrees"},
      {latitude_error, kNaN, nullptr},
      {colatitude_error, 0, nullptr},         {colatitude_error, 180, nullptr},
      {colatitude_error, 200, "colatitude outside 0 to 180 degrees"},
      {colatitude_error, -1e-9, "colatitude outside 0 to 180 degrees"},
      {distance_error, 0, nullptr},           {distance_error, -7000, "negative geocentric distance"},
      {altitude_error, -6371.2, nullptr},
      {altitude_error, -7000, "altitude below -6371.2 km (beyond the centre)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const char* got = c.check(c.value);
    if (c.message) {
      // A failed ASSERT_NE leaves the test at once, so no later row is checked.
      ASSERT_NE(got, nullptr);
      EXPECT_STREQ(got, c.message);
    } else {
      EXPECT_EQ(got, nullptr);
    }
  }
}

}  // namespace
}  // namespace qeb2g::geodesy
