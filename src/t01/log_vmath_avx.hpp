// The four-lane logarithm of the storm models' array functions
// (log_vmath_avx.cpp, built with -mavx); called only where
// t96::vm::avx_available() is true.
#pragma once

namespace qeb2g::t01 {

// out[i] = log(a[i]) for whole quads from 0 by SLEEF's AVX variant (the
// algorithm and operations of its SSE2 variant, so each element has the bits
// of t96::vm::log); returns the first index not done (a multiple of 4, at
// most n).
int avx_log_quads(const double* a, double* out, int n);

}  // namespace qeb2g::t01
