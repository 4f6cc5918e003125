// fmod(x, p) for a fixed positive period p, exactly as the C library's fmod
// gives it, without fmod's general remainder loop.
//
// The remainder r = x - n p of fmod is exactly representable.  For
// n = trunc(|x| / p) below 2^25, p is split as hi + lo with hi holding its
// leading 26 bits, so n hi and n lo are exact products.  |x| - n hi is exact:
// n hi is a multiple of the ulp of hi's 26th bit, which divides the ulp of
// |x| as |x| < 2^25 p, so the difference is a multiple of the ulp of |x|
// smaller than |x|.  Subtracting n lo then rounds the exact, representable
// remainder to itself.  When the quotient was rounded up or down by the
// division (r outside [0, p)), or |x| is huge or not finite, the C library's
// fmod answers.  So the result is fmod's to the bit, for every x.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace qeb2g::detail {

class ExactFmod {
 public:
  // p: the period, positive and finite.
  explicit constexpr ExactFmod(double p)
      : p_(p),
        hi_(std::bit_cast<double>(std::bit_cast<std::uint64_t>(p) & ~((std::uint64_t{1} << 27) - 1))),
        lo_(p - hi_),
        limit_(p * 33554432.0) {}  // 2^25 p, exact

  // fmod(x, p), bit for bit.
  double operator()(double x) const {
    const double a = std::fabs(x);
    if (a < p_) return x;  // also -0.0; NaN falls through below
    if (a < limit_) {
      const double n = std::trunc(a / p_);
      const double r = (a - n * hi_) - n * lo_;
      if (r >= 0.0 && r < p_) return std::copysign(r, x);
    }
    return std::fmod(x, p_);
  }

  constexpr double period() const { return p_; }

 private:
  double p_, hi_, lo_, limit_;
};

}  // namespace qeb2g::detail
