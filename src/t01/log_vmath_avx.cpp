// The four-lane logarithm (see log_vmath_avx.hpp).  Built with -mavx, like
// the 1996 model's vmath_avx.cpp, and as that file: no inline function of
// the shared headers, nothing run at load time.
#include "t01/log_vmath_avx.hpp"

#if defined(__AVX__) && !defined(QEB2G_T96_LIBM)
#include <immintrin.h>
#include <sleef.h>
#endif

namespace qeb2g::t01 {

#if defined(__AVX__) && !defined(QEB2G_T96_LIBM)

int avx_log_quads(const double* a, double* out, int n) {
  int i = 0;
  for (; i + 3 < n; i += 4) _mm256_storeu_pd(out + i, Sleef_logd4_u10avx(_mm256_loadu_pd(a + i)));
  return i;
}

#else

int avx_log_quads(const double*, double*, int) { return 0; }

#endif

}  // namespace qeb2g::t01
