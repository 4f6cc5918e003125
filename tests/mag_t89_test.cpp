// The Tsyganenko 1989 model: worked points, the level interpolation and its
// treatment outside 0 to 5, the level cache, the symmetry of the field.
#include <cmath>
#include <iterator>
#include <limits>

#include <gtest/gtest.h>

#include "mag_field_checks.hpp"
#include "qeb2g/t89.hpp"

namespace qeb2g::mag {
namespace {

using namespace testing_support;

constexpr double tol_nT = 5e-7;  // the reference values have six decimals
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(T89, WorkedPoints) {
  const PointCase cases[] = {
      {"night side, north, positive tilt", {-5, 1, 2}, 2, 0.3,
       {4.341998, -2.041333, -41.836358}, tol_nT},
      {"day side, negative tilt, fractional level", {4, -2, 3}, 3.3, -0.5,
       {-2.353322, -1.031696, -2.360206}, tol_nT},
  };
  // Each row is computed right after a call at far_level, so the rows can be reordered or extended
  // without one passing its coefficients to the next.
  check_points(t89_field, cases, static_cast<int>(std::size(cases)));
}

TEST(T89, LevelTable) {
  const LevelCase cases[] = {
      {"level 0", 0, -16.260929},
      {"level 2", 2, -18.681678},
      {"half way between 2 and 3", 2.5, -19.425505},
      {"level 5", 5, -18.631861},
      {"above 5: the level-5 set", 6, -18.631861},
      {"+inf: the level-5 set, no int conversion", inf, -18.631861},
      {"huge: the level-5 set, no int conversion", 1e300, -18.631861},
      {"below 0: taken as 0", -0.5, -16.260929},
      {"-1, where the raw rule makes A20 zero", -1, -16.260929},
      {"-inf: taken as 0", -inf, -16.260929},
  };
  check_levels(t89_field, cases, static_cast<int>(std::size(cases)), tol_nT);
}

TEST(T89, LevelCache) {
  SCOPED_TRACE("2 -> 2.09 -> 2.11");
  // 2.09 lies within 0.1 of 2 and reuses its coefficients. 2.11 is 0.11 from 2, though only 0.02
  // from 2.09, so it recomputes only if 2 is still the stored level.
  check_cache_sequence(t89_field, 2, 2.09, 2.11, -18.681678, -18.848132, tol_nT);
}

// The last level must lie more than 0.1 from the first, as 3 does from 2, or the final comparison
// would meet reused coefficients.
TEST(T89, NanLevel) { check_nan_level(t89_field, 2, 2.09, 3); }

TEST(T89, CacheIsThreadLocal) { check_threads_independent(t89_field, 2, 2.09); }

TEST(T89, SymmetricWithoutTilt) {
  check_symmetry(t89_field, 1.5);
  check_symmetry(t89_field, 4.2);
}

TEST(T89, ZeroCosTiltIsNotFinite) {
  const double pos[3] = {-5, 1, 2};
  double b[3];
  // A tilt of 90 degrees still returns 0, so the status does not tell a caller that the field is
  // unusable.
  EXPECT_EQ(t89_field(pos, 2, 1.0, 0.0, b), 0);
  // One component that is infinite or NaN is enough to pass; which one it is stays open.
  EXPECT_FALSE(std::isfinite(b[0]) && std::isfinite(b[1]) && std::isfinite(b[2]));
}

}  // namespace
}  // namespace qeb2g::mag
