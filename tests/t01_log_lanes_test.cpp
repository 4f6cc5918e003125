// The storm models' four-lane logarithm gives each element the bits of the
// two-lane one (so that values do not depend on whether the CPU has AVX) and
// does whole quads only, leaving the rest to the caller.
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "t01/log_vmath_avx.hpp"
#include "t96/vmath.hpp"
#include "t96/vmath_avx.hpp"

namespace {

TEST(StormLogLanes, QuadsHaveTheTwoLaneBits) {
  if (!qeb2g::t96::vm::avx_available()) GTEST_SKIP() << "no AVX on this CPU";
  // The ranges the models take logarithms of: the powers' bases (1e-3 ..
  // 1e3) and the elliptic integrals' 1/(1-k^2) (1 .. 1e12), and beyond.
  const double a[11] = {1e-300, 1e-3, 0.5, 1.0, 1.0 + 1e-15, 2.0, 3.7, 1e3, 1e12, 1e300, 0.0};
  for (int n = 0; n <= 11; ++n) {
    double out[11];
    for (double& v : out) v = -7.0;
    const int done = qeb2g::t01::avx_log_quads(a, out, n);
    EXPECT_EQ(done, n / 4 * 4) << "n " << n;
    for (int i = 0; i < done; ++i) {
      const double want = qeb2g::t96::vm::log(a[i]);
      EXPECT_EQ(std::memcmp(&out[i], &want, sizeof want), 0) << "a " << a[i];
    }
    for (int i = done; i < n; ++i) EXPECT_EQ(out[i], -7.0) << "element " << i << " written";
  }
}

}  // namespace
