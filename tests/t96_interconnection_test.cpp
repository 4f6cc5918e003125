// Interconnection field of the 1996 model: worked values, the x axis, and
// that the field is a potential field.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "t96/interconnection.hpp"
#include "t96/tables/interconnection.hpp"
#include "t96_expect.hpp"

namespace {

using qeb2g::t96::Vec3;
using t96_expect::expect_potential_field;
using t96_expect::expect_vec_eq;
using t96_expect::expect_vec_near;

struct Case {
  Vec3 p;
  Vec3 want;
  const char* label;
};

TEST(InterconnectionField, WorkedValues) {
  const std::vector<Case> cases = {
      {{-5.0, 1.0, 2.0}, {0.04345, -0.003737, 0.4279}, "night side"},
      {{4.0, -2.0, 3.0}, {0.1147, 0.02344, 0.6886}, "day side"},
      {{-8.0, 0.0, 0.5}, {0.009126, 0.0, 0.3680}, "plane y = 0"},
  };
  for (const auto& c : cases) expect_vec_near(c.want, qeb2g::t96::interconnection_field(c.p.x, c.p.y, c.p.z), c.label);
}

TEST(InterconnectionField, OnTheXAxisOnlyBz) {
  // bz = -sum A(l) rr(k) exp(x sq) over the nine terms.  The amplitudes of
  // about 6e6 and -9e6 nearly cancel, so the rounding of a sum in another
  // order is measured against the sum of the terms' magnitudes.
  const double* a = qeb2g::t96::tables::interconnection;
  for (double x : {-10.0, 0.0, 6.0}) {
    double want = 0.0, magnitude = 0.0;
    for (int i = 0; i < 3; ++i) {
      for (int k = 0; k < 3; ++k) {
        const double rp = 1.0 / a[9 + i], rr = 1.0 / a[12 + k];
        const double term = a[3 * i + k] * rr * std::exp(x * std::sqrt(rp * rp + rr * rr));
        want -= term;
        magnitude += std::fabs(term);
      }
    }
    const Vec3 b = qeb2g::t96::interconnection_field(x, 0.0, 0.0);
    EXPECT_EQ(b.x, 0.0) << "x = " << x;
    EXPECT_EQ(b.y, 0.0) << "x = " << x;
    EXPECT_NEAR(b.z, want, 1e-15 * magnitude) << "x = " << x;
  }
}

TEST(InterconnectionField, RepeatedCallsAgree) {
  const Vec3 first = qeb2g::t96::interconnection_field(-3.0, 2.0, -1.0);
  qeb2g::t96::interconnection_field(5.0, -4.0, 7.0);
  expect_vec_eq(first, qeb2g::t96::interconnection_field(-3.0, 2.0, -1.0), "same input, later call");
}

TEST(InterconnectionField, IsAPotentialField) {
  auto f = [](double x, double y, double z) { return qeb2g::t96::interconnection_field(x, y, z); };
  expect_potential_field(f, Vec3{-4.0, 3.0, 2.0}, "night side", 1e-3);
  expect_potential_field(f, Vec3{5.0, -1.0, 6.0}, "day side", 1e-3);
}

}  // namespace
