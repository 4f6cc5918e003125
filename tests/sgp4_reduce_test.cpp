// The propagator's angle reduction against the C library's fmod, bit for bit.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "sgp4/reduce.hpp"

namespace {

using qeb2g::sgp4::constants::twopi;
using qeb2g::sgp4::detail::fmod_twopi;

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

TEST(AngleReduction, EqualsFmodBitForBit) {
  std::vector<double> xs = {0.0, -0.0, twopi, -twopi, std::nextafter(twopi, 0.0),
                            std::nextafter(twopi, 10.0), 2 * twopi, 1e7 * twopi, 4.0e7,
                            std::nextafter(4.0e7, 0.0), 1e9, 1e300, 5e-324,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};
  // Near every multiple of twopi up to 1e5 turns (where a rounded quotient
  // is off by one), and random angles of every size the propagator meets.
  for (int k = 1; k < 100000; k += 7) {
    const double m = k * twopi;
    for (double x : {m, std::nextafter(m, 0.0), std::nextafter(m, 1e300)}) {
      xs.push_back(x);
      xs.push_back(-x);
    }
  }
  std::mt19937_64 rng(20261221);
  for (double scale : {10.0, 1e3, 1e5, 1e7, 1e9}) {
    std::uniform_real_distribution<double> d(-scale, scale);
    for (int i = 0; i < 100000; ++i) xs.push_back(d(rng));
  }
  for (const double x : xs) {
    ASSERT_EQ(bits(fmod_twopi(x)), bits(std::fmod(x, twopi))) << "x = " << x;
  }
  EXPECT_TRUE(std::isnan(fmod_twopi(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
