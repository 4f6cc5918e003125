// Comparison helpers for the tests of the 1996 model's field sources.
#pragma once

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "t96/vec.hpp"

namespace t96_expect {

// Tolerance for a value printed to four significant digits: half a unit of
// the fourth digit (plus a hair for the decimal rounding of the printed
// value itself).
inline double four_digits(double want) { return 0.5e-3 * std::fabs(want) * 1.0000001; }

// Each component within four significant digits of the printed value; an
// exact 0 printed stays exactly 0.
inline void expect_vec_near(const qeb2g::t96::Vec3& want, const qeb2g::t96::Vec3& got, const std::string& label) {
  SCOPED_TRACE(label);
  EXPECT_NEAR(got.x, want.x, four_digits(want.x)) << "bx";
  EXPECT_NEAR(got.y, want.y, four_digits(want.y)) << "by";
  EXPECT_NEAR(got.z, want.z, four_digits(want.z)) << "bz";
}

// The same bits in every component.
inline void expect_vec_eq(const qeb2g::t96::Vec3& want, const qeb2g::t96::Vec3& got, const std::string& label) {
  SCOPED_TRACE(label);
  EXPECT_EQ(got.x, want.x) << "bx";
  EXPECT_EQ(got.y, want.y) << "by";
  EXPECT_EQ(got.z, want.z) << "bz";
}

}  // namespace t96_expect
