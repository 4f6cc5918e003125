// Angle reduction of the propagator: fmod(x, twopi), exactly, without the
// C library's general remainder loop.
//
// The remainder r = x - n * twopi of fmod is exactly representable.  For
// n = trunc(|x| / twopi) below 2^26, twopi is split as hi + lo with hi holding
// its leading 26 bits, so n * hi and n * lo are exact products; |x| - n * hi
// is exact (both are multiples of the ulp of |x| and the difference is
// smaller than |x|), and subtracting n * lo rounds the exact, representable
// remainder to itself.  When the quotient was rounded up or down by the
// division (r outside [0, twopi)), or |x| is huge or not finite, the C
// library's fmod answers.  So the result is fmod's to the bit.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "sgp4/constants.hpp"

namespace qeb2g::sgp4::detail {

inline constexpr double twopi_hi =
    std::bit_cast<double>(std::bit_cast<std::uint64_t>(constants::twopi) & ~((std::uint64_t{1} << 27) - 1));
inline constexpr double twopi_lo = constants::twopi - twopi_hi;

// fmod_twopi: fmod(x, twopi) for any double x, bit for bit.
inline double fmod_twopi(double x) {
  const double a = std::fabs(x);
  if (a < constants::twopi) return x;  // also -0.0; NaN falls through below
  if (a < 4.0e7) {                     // n < 2^26 (2^26 twopi is 4.2e8)
    const double n = std::trunc(a / constants::twopi);
    const double r = (a - n * twopi_hi) - n * twopi_lo;
    if (r >= 0.0 && r < constants::twopi) return std::copysign(r, x);
  }
  return std::fmod(x, constants::twopi);
}

}  // namespace qeb2g::sgp4::detail
