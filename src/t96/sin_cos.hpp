// The sine and cosine of one angle written straight to where they are kept.
#pragma once

#include <cmath>

namespace qeb2g::t96 {

// sin_cos: *s = sin(a), *c = cos(a), radians.  Where the C library has
// sincos (glibc), one call, which gives the bits of its sin and cos; otherwise
// the two calls.
inline void sin_cos(double a, double* s, double* c) {
#if defined(__GLIBC__)
  ::sincos(a, s, c);
#else
  *s = std::sin(a);
  *c = std::cos(a);
#endif
}

}  // namespace qeb2g::t96
