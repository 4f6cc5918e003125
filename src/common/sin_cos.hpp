// The sines and cosines of two angles at once, with SLEEF's 1-ulp functions.
//
// Where a computation needs sin and cos of two independent angles, one
// two-lane evaluation costs about as much as one C-library sincos.  The
// functions are SLEEF's _u10 family in its non-FMA variants (SSE2 on x86-64,
// the portable scalar one elsewhere): the same algorithm from the same
// correctly rounded IEEE operations, so one angle gives the same bits on
// every machine, in either lane, whatever vector extensions the CPU has.
// Results are within 1 ulp of the exact values (the C library's are within
// about 0.5 ulp), so they may differ from std::sin and std::cos in the last
// bit.
#pragma once

#include <sleef.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qeb2g::detail {

struct SinCos {
  double s;  // sine
  double c;  // cosine
};

#if defined(__SSE2__)
// SLEEF's two-lane reduction of an argument of magnitude 1e13 or more (or a
// NaN) takes a path that both lanes then follow, which can move the other
// lane's result by 1 ulp; such a pair is evaluated as two single angles
// (each in both lanes of its own call), so that every angle has its own bits.
inline void sin_cos2(double a, double b, SinCos& sa, SinCos& sb) {
  const __m128d v = _mm_set_pd(b, a);
  const __m128d magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), v);
  if (_mm_movemask_pd(_mm_cmpnlt_pd(magnitude, _mm_set1_pd(1e13))) != 0) {
    const Sleef___m128d_2 ra = Sleef_sincosd2_u10sse2(_mm_set1_pd(a));
    const Sleef___m128d_2 rb = Sleef_sincosd2_u10sse2(_mm_set1_pd(b));
    sa = {_mm_cvtsd_f64(ra.x), _mm_cvtsd_f64(ra.y)};
    sb = {_mm_cvtsd_f64(rb.x), _mm_cvtsd_f64(rb.y)};
    return;
  }
  const Sleef___m128d_2 r = Sleef_sincosd2_u10sse2(v);
  sa = {_mm_cvtsd_f64(r.x), _mm_cvtsd_f64(r.y)};
  sb = {_mm_cvtsd_f64(_mm_unpackhi_pd(r.x, r.x)), _mm_cvtsd_f64(_mm_unpackhi_pd(r.y, r.y))};
}
#else
inline void sin_cos2(double a, double b, SinCos& sa, SinCos& sb) {
  const Sleef_double_2 ra = Sleef_sincosd1_u10purec(a);
  const Sleef_double_2 rb = Sleef_sincosd1_u10purec(b);
  sa = {ra.x, ra.y};
  sb = {rb.x, rb.y};
}
#endif

// sin_cos: one angle, with the bits of either lane of sin_cos2.
inline SinCos sin_cos(double a) {
  SinCos sa, sb;
  sin_cos2(a, a, sa, sb);
  return sa;
}

}  // namespace qeb2g::detail
