// The four-lane kernels: SLEEF's AVX variants (the non-FMA ones, which are
// the SSE2 variants' algorithm and operations on four lanes).  This file is
// built with -mavx; nothing here runs unless avx_available() (decided in
// field_x4_dispatch.cpp, built for baseline x86-64).
#include "t96/vmath_avx.hpp"

#if defined(__AVX__) && !defined(QEB2G_T96_LIBM)
#include <immintrin.h>
#include <sleef.h>
#endif

namespace qeb2g::t96::vm {

#if defined(__AVX__) && !defined(QEB2G_T96_LIBM)

int avx_exp_quads(const double* a, double* out, int n) {
  int i = 0;
  for (; i + 3 < n; i += 4) _mm256_storeu_pd(out + i, Sleef_expd4_u10avx(_mm256_loadu_pd(a + i)));
  return i;
}

int avx_sin_cos_quads(const double* a, double* s, double* c, int from, int n) {
  int i = from;
  const __m256d sign = _mm256_set1_pd(-0.0), limit = _mm256_set1_pd(1e13);
  for (; i + 3 < n; i += 4) {
    const __m256d x = _mm256_loadu_pd(a + i);
    const __m256d large = _mm256_cmp_pd(_mm256_andnot_pd(sign, x), limit, _CMP_NLT_UQ);
    if (_mm256_movemask_pd(large) != 0) break;
    const Sleef___m256d_2 r = Sleef_sincosd4_u10avx(x);
    _mm256_storeu_pd(s + i, r.x);
    _mm256_storeu_pd(c + i, r.y);
  }
  return i;
}

#else

int avx_exp_quads(const double*, double*, int) { return 0; }
int avx_sin_cos_quads(const double*, double*, double*, int from, int) { return from; }

#endif

}  // namespace qeb2g::t96::vm
