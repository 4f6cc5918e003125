// The level caches of the 1987 and 1989 models at their tolerance edges: a
// level exactly the tolerance (0.05, 0.1) from the level the coefficients
// were made for reuses them, the next double beyond recomputes, in either
// direction; and a reused call leaves the stored level where it was.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "mag_field_checks.hpp"
#include "qeb2g/t87.hpp"
#include "qeb2g/t89.hpp"

namespace qeb2g::mag {
namespace {

using namespace testing_support;

const double pos[3] = {-5, 1, 2};
const double sps = std::sin(0.3), cps = std::cos(0.3);

bool same(const Field& a, const Field& b) {
  return a.b[0] == b.b[0] && a.b[1] == b.b[1] && a.b[2] == b.b[2];
}

// The field of a call at `level` right after coefficients were made for `stored`.
Field after(FieldModel model, double stored, double level) {
  fresh_field_at(model, pos, stored, sps, cps);
  return field_at(model, pos, level, sps, cps);
}

struct ModelCase {
  const char* label;
  FieldModel model;
  double tolerance;  // exactly representable as the difference from 0 below
};

TEST(LevelCache, ToleranceEdgesAreStrict) {
  for (const ModelCase m : {ModelCase{"t87", t87_field, 0.05}, ModelCase{"t89", t89_field, 0.1}}) {
    SCOPED_TRACE(m.label);
    const double tol = m.tolerance, beyond = std::nextafter(tol, 1.0);
    const Field at0 = fresh_field_at(m.model, pos, 0, sps, cps);
    const Field at_tol = fresh_field_at(m.model, pos, tol, sps, cps);
    const Field at_beyond = fresh_field_at(m.model, pos, beyond, sps, cps);
    ASSERT_FALSE(same(at0, at_tol));  // the levels give different fields
    ASSERT_FALSE(same(at0, at_beyond));

    // Upwards from 0: |tol - 0| = tol reuses, the next double recomputes.
    EXPECT_TRUE(same(after(m.model, 0, tol), at0)) << "0 then tol";
    EXPECT_TRUE(same(after(m.model, 0, beyond), at_beyond)) << "0 then just above tol";
    // Downwards to 0, the same edge.
    EXPECT_TRUE(same(after(m.model, tol, 0), at_tol)) << "tol then 0";
    EXPECT_TRUE(same(after(m.model, beyond, 0), at0)) << "just above tol then 0";

    // A reused call keeps the stored level: after 0 and tol (reused), a
    // level 1.8 tol away from 0 (but within tol of the last one given)
    // recomputes.
    const double next = 1.8 * tol;
    fresh_field_at(m.model, pos, 0, sps, cps);
    field_at(m.model, pos, tol, sps, cps);
    const Field got = field_at(m.model, pos, next, sps, cps);
    EXPECT_TRUE(same(got, fresh_field_at(m.model, pos, next, sps, cps))) << "0, tol, 1.8 tol";
  }
}

}  // namespace
}  // namespace qeb2g::mag
