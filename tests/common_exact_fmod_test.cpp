// The exact angle reduction against the C library's fmod, bit for bit, for
// the periods the library reduces by: the propagators' two values of 2 pi
// and 360 degrees.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "common/exact_fmod.hpp"
#include "qeb2g/time.hpp"
#include "sgp4/reduce.hpp"

namespace {

using qeb2g::detail::ExactFmod;

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

TEST(ExactFmod, EqualsFmodBitForBit) {
  for (const double p : {qeb2g::sgp4::constants::twopi, qeb2g::time::stored_twopi, 360.0}) {
    SCOPED_TRACE(p);
    const ExactFmod reduce(p);
    const double limit = p * 33554432.0;
    std::vector<double> xs = {0.0, -0.0, p, -p, std::nextafter(p, 0.0), std::nextafter(p, 1e9),
                              2 * p, 1e7 * p, limit, std::nextafter(limit, 0.0), 1e9, 1e300,
                              5e-324, std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
    // Near every multiple of p up to 1e5 turns and near 2^24 turns (where a
    // rounded quotient is off by one), and random angles of every size.
    for (const int k0 : {1, 16777000}) {
      for (int k = k0; k < k0 + 100000; k += 7) {
        const double m = k * p;
        for (double x : {m, std::nextafter(m, 0.0), std::nextafter(m, 1e300)}) {
          xs.push_back(x);
          xs.push_back(-x);
        }
      }
    }
    std::mt19937_64 rng(20261221);
    for (double scale : {10.0, 1e3, 1e5, 1e7, 1e9}) {
      std::uniform_real_distribution<double> d(-scale * p, scale * p);
      for (int i = 0; i < 100000; ++i) xs.push_back(d(rng));
    }
    for (const double x : xs) {
      ASSERT_EQ(bits(reduce(x)), bits(std::fmod(x, p))) << "x = " << x;
    }
    EXPECT_TRUE(std::isnan(reduce(std::numeric_limits<double>::quiet_NaN())));
  }
  EXPECT_EQ(bits(qeb2g::sgp4::detail::fmod_twopi(-7.5)),
            bits(std::fmod(-7.5, qeb2g::sgp4::constants::twopi)));
}

}  // namespace
