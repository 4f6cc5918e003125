// The four-lane kernels of vmath.cpp (vmath_avx.cpp, the one file built for
// AVX); called only where avx_available() is true.
#pragma once

namespace qeb2g::t96::vm {

// True when the CPU and the operating system support AVX (and this build has
// the four-lane kernels).
bool avx_available();

// out[i] = exp(a[i]) for whole quads from 0; returns the first index not
// done (a multiple of 4, at most n).
int avx_exp_quads(const double* a, double* out, int n);

// s[i], c[i] = sin, cos of a[i] for whole quads from `from`, up to the first
// quad holding an argument of magnitude 1e13 or more or a NaN; returns the
// first index not done.
int avx_sin_cos_quads(const double* a, double* s, double* c, int from, int n);

}  // namespace qeb2g::t96::vm
