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

// Curl and divergence of a field by central differences of step h.
struct CurlDiv {
  qeb2g::t96::Vec3 curl;
  double div;
};

template <class Field>
CurlDiv curl_div(Field f, const qeb2g::t96::Vec3& p, double h) {
  const qeb2g::t96::Vec3 xp = f(p.x + h, p.y, p.z), xm = f(p.x - h, p.y, p.z);
  const qeb2g::t96::Vec3 yp = f(p.x, p.y + h, p.z), ym = f(p.x, p.y - h, p.z);
  const qeb2g::t96::Vec3 zp = f(p.x, p.y, p.z + h), zm = f(p.x, p.y, p.z - h);
  const double d = 2.0 * h;
  return {{(yp.z - ym.z) / d - (zp.y - zm.y) / d, (zp.x - zm.x) / d - (xp.z - xm.z) / d,
           (xp.y - xm.y) / d - (yp.x - ym.x) / d},
          (xp.x - xm.x) / d + (yp.y - ym.y) / d + (zp.z - zm.z) / d};
}

// A potential field of a source elsewhere: curl and divergence vanish (to the
// differencing error, relative to the field's size).  f(x, y, z) returns a
// Vec3.
template <class Field>
void expect_potential_field(Field f, const qeb2g::t96::Vec3& p, const std::string& label, double h = 1e-4) {
  SCOPED_TRACE(label);
  const qeb2g::t96::Vec3 b = f(p.x, p.y, p.z);
  const double tol = 1e-6 * (std::fabs(b.x) + std::fabs(b.y) + std::fabs(b.z));
  const CurlDiv cd = curl_div(f, p, h);
  EXPECT_NEAR(cd.curl.x, 0.0, tol) << "curl x";
  EXPECT_NEAR(cd.curl.y, 0.0, tol) << "curl y";
  EXPECT_NEAR(cd.curl.z, 0.0, tol) << "curl z";
  EXPECT_NEAR(cd.div, 0.0, tol) << "divergence";
}

}  // namespace t96_expect
