// The sines and cosines of two angles at once, with SLEEF's 1-ulp functions,
// and those of an angle turned by a small step.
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

#include <cmath>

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

// rotate_small: (s, c) = the sine and cosine of a turned into those of a + d,
// by the addition theorem with the series of sin d to d^7 and of cos d - 1 to
// d^8 (truncation below 3e-24 for |d| < 0.01), the small corrections added
// last.  False, (s, c) unchanged, for a larger step.  It spares a sine-cosine
// evaluation where an angle moves by a small correction.
inline bool rotate_small(double d, double& s, double& c) {
  if (!(std::fabs(d) < 1.0e-2)) return false;
  constexpr double s3 = -1.0 / 6.0, s5 = 1.0 / 120.0, s7 = -1.0 / 5040.0;
  constexpr double c2 = -0.5, c4 = 1.0 / 24.0, c6 = -1.0 / 720.0, c8 = 1.0 / 40320.0;
  const double d2 = d * d;
  const double sind = d + d * d2 * (s3 + d2 * (s5 + d2 * s7));
  const double cosd_1 = d2 * (c2 + d2 * (c4 + d2 * (c6 + d2 * c8)));
  const double s1 = s + (s * cosd_1 + c * sind);
  c = c + (c * cosd_1 - s * sind);
  s = s1;
  return true;
}

// sin_cos_turned: the sine and cosine of `angle` from sc, those of angle - d:
// by rotate_small where d is small, else evaluated afresh.
inline SinCos sin_cos_turned(SinCos sc, double d, double angle) {
  if (rotate_small(d, sc.s, sc.c)) return sc;
  return sin_cos(angle);
}

}  // namespace qeb2g::detail
