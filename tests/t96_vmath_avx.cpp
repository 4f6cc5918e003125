// SLEEF's AVX variants for t96_vmath_test, in a file of their own built with
// -mavx (sleef.h declares them only for code built for AVX).
#include <immintrin.h>
#include <sleef.h>

void t96_vmath_avx4(int f, const double* a, const double* b, double* out) {
  const __m256d x = _mm256_loadu_pd(a), y = _mm256_loadu_pd(b);
  __m256d r;
  switch (f) {
    case 0: r = Sleef_expd4_u10avx(x); break;
    case 1: r = Sleef_logd4_u10avx(x); break;
    case 2: r = Sleef_sind4_u10avx(x); break;
    case 3: r = Sleef_cosd4_u10avx(x); break;
    case 4: r = Sleef_atand4_u10avx(x); break;
    case 5: r = Sleef_asind4_u10avx(x); break;
    case 6: r = Sleef_atan2d4_u10avx(x, y); break;
    default: r = Sleef_powd4_u10avx(x, y); break;
  }
  _mm256_storeu_pd(out, r);
}
