// Checks shared by the tests of the 1987 and 1989 field models: both take
// (position, level, sin tilt, cos tilt, field) and keep a level cache.
#pragma once

#include <cmath>
#include <limits>
#include <thread>

#include <gtest/gtest.h>

namespace qeb2g::mag::testing_support {

using FieldModel = int (*)(const double pos[3], double level, double sps, double cps,
                           double b[3]);

// A level no test uses and far from all of them: a call there makes the next
// call at any level from 0 to 5 recompute its coefficients.
inline constexpr double far_level = 100.0;

struct Field {
  double b[3];
};

inline Field field_at(FieldModel model, const double pos[3], double level, double sps,
                      double cps) {
  Field f{};
  model(pos, level, sps, cps, f.b);
  return f;
}

// The field at `level` with coefficients made for exactly that level.
inline Field fresh_field_at(FieldModel model, const double pos[3], double level, double sps,
                            double cps) {
  field_at(model, pos, far_level, sps, cps);
  return field_at(model, pos, level, sps, cps);
}

inline void expect_field_near(const Field& got, const double want[3], double tol) {
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(::testing::Message() << "component " << i);
    EXPECT_NEAR(got.b[i], want[i], tol);
  }
}

// One worked point: position, level, tilt angle (rad), expected field.
struct PointCase {
  const char* label;
  double pos[3];
  double level;
  double tilt;
  double want[3];
  double tol;
};

inline void check_points(FieldModel model, const PointCase* cases, int n) {
  for (int i = 0; i < n; ++i) {
    const PointCase& c = cases[i];
    SCOPED_TRACE(c.label);
    expect_field_near(fresh_field_at(model, c.pos, c.level, std::sin(c.tilt), std::cos(c.tilt)),
                      c.want, c.tol);
  }
}

// bz at (-10, 0, 0) without tilt for one level; bx and by vanish there.
struct LevelCase {
  const char* label;
  double level;
  double want_bz;
};

inline constexpr double midnight_10re[3] = {-10, 0, 0};

inline void check_levels(FieldModel model, const LevelCase* cases, int n, double tol) {
  for (int i = 0; i < n; ++i) {
    const LevelCase& c = cases[i];
    SCOPED_TRACE(::testing::Message() << c.label << " (level " << c.level << ")");
    const Field f = fresh_field_at(model, midnight_10re, c.level, 0.0, 1.0);
    EXPECT_EQ(f.b[0], 0.0);
    EXPECT_EQ(f.b[1], 0.0);
    EXPECT_NEAR(f.b[2], c.want_bz, tol);
  }
}

// A level within the tolerance of the stored level gives the stored level's
// field exactly; one step beyond recomputes.
inline void check_cache_sequence(FieldModel model, double base, double within, double beyond,
                                 double want_base_bz, double want_beyond_bz, double tol) {
  const Field at_base = fresh_field_at(model, midnight_10re, base, 0.0, 1.0);
  EXPECT_NEAR(at_base.b[2], want_base_bz, tol);
  const Field at_within = field_at(model, midnight_10re, within, 0.0, 1.0);
  EXPECT_EQ(at_within.b[2], at_base.b[2]) << "level " << within << " after " << base;
  const Field at_beyond = field_at(model, midnight_10re, beyond, 0.0, 1.0);
  EXPECT_NEAR(at_beyond.b[2], want_beyond_bz, tol) << "level " << beyond << " after " << within;
}

// A NaN level gives NaN components and leaves the cache as it was: the next
// call within the tolerance still gets the stored level's field, and a call
// at another level recomputes (a stored NaN would freeze the cache).
inline void check_nan_level(FieldModel model, double base, double within, double other) {
  const double pos[3] = {-7, 2, 1};
  const Field at_base = fresh_field_at(model, pos, base, 0.1, std::sqrt(0.99));
  const Field at_nan =
      field_at(model, pos, std::numeric_limits<double>::quiet_NaN(), 0.1, std::sqrt(0.99));
  for (double v : at_nan.b) EXPECT_TRUE(std::isnan(v));
  const Field after = field_at(model, pos, within, 0.1, std::sqrt(0.99));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(after.b[i], at_base.b[i]);
  const Field moved = field_at(model, pos, other, 0.1, std::sqrt(0.99));
  const Field moved_fresh = fresh_field_at(model, pos, other, 0.1, std::sqrt(0.99));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(moved.b[i], moved_fresh.b[i]);
}

// Without tilt the field is symmetric about z = 0: bx and by change sign
// with z, bz does not. The arithmetic keeps this exactly.
inline void check_symmetry(FieldModel model, double level) {
  const double points[][3] = {{-5, 1, 2}, {-20, -6, 4.5}, {3, 2, 7}, {-40, 12, 0.3}};
  for (const auto& p : points) {
    SCOPED_TRACE(::testing::Message() << "(" << p[0] << ", " << p[1] << ", " << p[2] << ")");
    const double mirror[3] = {p[0], p[1], -p[2]};
    const Field above = field_at(model, p, level, 0.0, 1.0);
    const Field below = field_at(model, mirror, level, 0.0, 1.0);
    EXPECT_NEAR(below.b[0], -above.b[0], 0.0);
    EXPECT_NEAR(below.b[1], -above.b[1], 0.0);
    EXPECT_NEAR(below.b[2], above.b[2], 0.0);
  }
}

// Each thread has its own caches: a thread starting at `within` computes
// that level's own field, and does not move the caller's stored level.
inline void check_threads_independent(FieldModel model, double base, double within) {
  const Field at_base = fresh_field_at(model, midnight_10re, base, 0.0, 1.0);
  Field in_thread{};
  std::thread([&] { in_thread = field_at(model, midnight_10re, within, 0.0, 1.0); }).join();
  const Field here = field_at(model, midnight_10re, within, 0.0, 1.0);
  EXPECT_EQ(here.b[2], at_base.b[2]) << "the caller's cache was disturbed";
  const Field own = fresh_field_at(model, midnight_10re, within, 0.0, 1.0);
  EXPECT_EQ(in_thread.b[2], own.b[2]) << "a new thread did not start from an empty cache";
  EXPECT_NE(own.b[2], at_base.b[2]);
}

}  // namespace qeb2g::mag::testing_support
