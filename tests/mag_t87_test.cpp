// The Tsyganenko 1987 model: its three sources at a worked point, the level
// interpolation and its treatment outside 0 to 5, the level caches, and the
// symmetries of the field.
#include <cmath>
#include <iterator>
#include <limits>

#include <gtest/gtest.h>

#include "mag_field_checks.hpp"
#include "qeb2g/t87.hpp"

namespace qeb2g::mag {
namespace {

using namespace testing_support;

// Half a unit in the sixth decimal, so a result may differ from a tabulated value by no more than
// the rounding of that value.
constexpr double tol_nT = 5e-7;  // the reference values have six decimals
constexpr double inf = std::numeric_limits<double>::infinity();

// A source as a FieldModel, for the shared checks.
template <int (*source)(const double*, double*, double, double, double)>
int as_model(const double pos[3], double level, double sps, double cps, double b[3]) {
  // The sources take the field second and the level last, so the arguments are reordered here.
  // With the source as a template parameter, each instantiation is a plain function that converts
  // to FieldModel.
  return source(pos, b, sps, cps, level);
}

TEST(T87, SourcesAtWorkedPoint) {
  const PointCase cases[] = {
      {"ring", {-5, 1, 2}, 2, 0.3, {-3.403676, -0.108138, -12.967337}, tol_nT},
      {"tail", {-5, 1, 2}, 2, 0.3, {-0.642342, 0, -18.452460}, tol_nT},
      {"closure", {-5, 1, 2}, 2, 0.3, {7.312646, -0.515870, 4.212432}, tol_nT},
      {"total", {-5, 1, 2}, 2, 0.3, {3.266628, -0.624007, -27.207365}, tol_nT},
  };
  check_points(as_model<t87_ring>, &cases[0], 1);
  check_points(as_model<t87_tail>, &cases[1], 1);
  check_points(as_model<t87_closure>, &cases[2], 1);
  // The first three rows add up to this one within rounding: for bx, -3.403676 - 0.642342 +
  // 7.312646 = 3.266628.
  check_points(t87_field, &cases[3], 1);
}

TEST(T87, TotalIsRingPlusTailPlusClosure) {
  const double pos[3] = {-12, 3, -1.5};
  const double sps = std::sin(-0.2), cps = std::cos(-0.2);
  double ring[3], tail[3], closure[3], total[3];
  t87_ring(pos, ring, sps, cps, 3.4);
  t87_tail(pos, tail, sps, cps, 3.4);
  t87_closure(pos, closure, sps, cps, 3.4);
  t87_field(pos, 3.4, sps, cps, total);
  // The comparison is exact, so it also depends on the order of addition: ring plus tail first,
  // then closure. Another grouping could change the last bit and fail here.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(total[i], ring[i] + tail[i] + closure[i]);
}

TEST(T87, LevelTable) {
  const LevelCase cases[] = {
      {"level 0", 0, -11.212094},
      {"level 2", 2, -10.253947},
      {"half way between 2 and 3", 2.5, -10.802171},
      {"level 5", 5, -8.767044},
      {"above 5: the level-5 set", 7, -8.767044},
      {"+inf: the level-5 set, no int conversion", inf, -8.767044},
      {"huge: the level-5 set, no int conversion", 1e300, -8.767044},
      {"below 0: taken as 0", -0.5, -11.212094},
      {"-1, where the raw rule gives all coefficients 0", -1, -11.212094},
      {"-inf: taken as 0", -inf, -11.212094},
  };
  // Converting an infinity or 1e300 to int is undefined in C++, so the model has to settle such
  // levels before it takes an integer part.
  check_levels(t87_field, cases, static_cast<int>(std::size(cases)), tol_nT);
}

TEST(T87, LevelCache) {
  SCOPED_TRACE("2 -> 2.04 -> 2.06");
  // 2.06 is only 0.02 from 2.04 but 0.06 from 2, so the recomputation also shows that the reused
  // call left 2 as the stored level.
  check_cache_sequence(t87_field, 2, 2.04, 2.06, -10.253947, -10.315147, tol_nT);
}

TEST(T87, NanLevel) {
  check_nan_level(t87_field, 2, 2.04, 3);
  check_nan_level(as_model<t87_tail>, 4, 4.03, 1);
}

TEST(T87, CachesAreThreadLocal) { check_threads_independent(t87_field, 2, 2.04); }

TEST(T87, TailByIsExactlyZero) {
  const double points[][3] = {{-5, 1, 2}, {-30, -8, 29.9}, {6, 15, -3}, {-3.245, 0.5, 0}};
  for (const auto& p : points) {
    double b[3];
    t87_tail(p, b, std::sin(0.4), std::cos(0.4), 3.7);
    EXPECT_EQ(b[1], 0.0);
  }
}

TEST(T87, TailIgnoresCosTilt) {
  const double pos[3] = {-9, 2, 1};
  double b1[3], b2[3];
  t87_tail(pos, b1, 0.3, 0.95, 2.2);
  // No angle has a cosine of -4, and the other arguments repeat the first call.
  t87_tail(pos, b2, 0.3, -4.0, 2.2);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(b1[i], b2[i]);
}

TEST(T87, SymmetricWithoutTilt) {
  check_symmetry(t87_field, 1.5);
  check_symmetry(t87_field, 4.2);
}

}  // namespace
}  // namespace qeb2g::mag
