// The elementary functions of the 1996 model: exp, log, sin and cos, atan,
// atan2, asin and pow, of one double or of the two lanes of a Pack2 at once.
//
// The model spends most of its time in these functions, and its calls come
// in runs of independent arguments; evaluating two per call halves their
// cost.  They are SLEEF's 1-ulp functions (the _u10 family): on x86-64 the
// SSE2 variants, elsewhere the portable scalar (purec) variants lane by lane.
// Both are the same algorithm built from the same correctly rounded IEEE
// operations with no fused multiply-add, so they give the same bits for the
// same argument on every machine, whatever vector extensions it has
// (tests/t96_vmath_test.cpp checks SSE2 = purec = AVX); the FMA variants and
// SLEEF's dispatching entry points are never used.  The C library is not used
// either: glibc picks FMA code paths by CPU at load time.  A single argument
// takes the two-lane function with the argument in both lanes.
//
// The results are within 1 ulp of the exact value, where glibc's are within
// about 0.5 ulp, so a result may differ from std::exp etc. in the last bit.
// log_u35, atan_u35, asin_u35 and atan2_u35 are SLEEF's 3.5-ulp functions
// (the _u35 family, about half the cost of the 1-ulp logarithm), on the same
// terms: the 1996 model's sources take these (their float results are those
// of the 1-ulp functions over the stored corpus, t96_float_outputs_test);
// the other models keep the 1-ulp ones.
// Built with QEB2G_T96_LIBM defined, every function is the C library's
// instead: the model's plain transcription, kept as the reference the tests
// compare this build with.
#pragma once

#include <cmath>

#include "t96/pack2.hpp"

#if !defined(QEB2G_T96_LIBM)
#include <sleef.h>
#endif

namespace qeb2g::t96::vm {

#if defined(QEB2G_T96_LIBM)

inline Pack2 exp(Pack2 a) { return Pack2::of(std::exp(a.lane0()), std::exp(a.lane1())); }
inline Pack2 log(Pack2 a) { return Pack2::of(std::log(a.lane0()), std::log(a.lane1())); }
inline Pack2 cos(Pack2 a) { return Pack2::of(std::cos(a.lane0()), std::cos(a.lane1())); }
inline Pack2 sin(Pack2 a) { return Pack2::of(std::sin(a.lane0()), std::sin(a.lane1())); }
inline Pack2 atan(Pack2 a) { return Pack2::of(std::atan(a.lane0()), std::atan(a.lane1())); }
inline Pack2 asin(Pack2 a) { return Pack2::of(std::asin(a.lane0()), std::asin(a.lane1())); }
inline Pack2 pow(Pack2 a, Pack2 b) {
  return Pack2::of(std::pow(a.lane0(), b.lane0()), std::pow(a.lane1(), b.lane1()));
}
inline Pack2 atan2(Pack2 y, Pack2 x) {
  return Pack2::of(std::atan2(y.lane0(), x.lane0()), std::atan2(y.lane1(), x.lane1()));
}
inline void sin_cos(double a, double* s, double* c) {
#if defined(__GLIBC__)
  ::sincos(a, s, c);
#else
  *s = std::sin(a);
  *c = std::cos(a);
#endif
}
inline void sin_cos(Pack2 a, Pack2* s, Pack2* c) {
  double s0, c0, s1, c1;
  sin_cos(a.lane0(), &s0, &c0);
  sin_cos(a.lane1(), &s1, &c1);
  *s = Pack2::of(s0, s1);
  *c = Pack2::of(c0, c1);
}
inline double exp(double a) { return std::exp(a); }
inline double log(double a) { return std::log(a); }
inline double sin(double a) { return std::sin(a); }
inline double cos(double a) { return std::cos(a); }
inline double atan(double a) { return std::atan(a); }
inline double atan2(double y, double x) { return std::atan2(y, x); }
inline double asin(double a) { return std::asin(a); }
inline double pow(double a, double b) { return std::pow(a, b); }

// The 3.5-ulp forms (below); the plain transcription takes the C library's.
template <class T>
T log_u35(T a) { return log(a); }
template <class T>
T atan_u35(T a) { return atan(a); }
template <class T>
T asin_u35(T a) { return asin(a); }
template <class T>
T atan2_u35(T y, T x) { return atan2(y, x); }

#else

#if defined(__SSE2__)
// SLEEF's vector sine and cosine reduce a huge argument (magnitude 1e14 or
// more) or a NaN by a path that every lane then takes, which can move the
// other lane's result by 1 ulp.  A pair with a lane of magnitude 1e13 or more
// (a decade of margin below that switch) or a NaN is evaluated lane by lane
// (each lane's argument in both lanes of its own call), so that every lane
// has the bits of its own argument, as the scalar variant gives them.
inline bool trig_lanes_coupled(Pack2 a) {
  const __m128d magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), a.v);
  return _mm_movemask_pd(_mm_cmpnlt_pd(magnitude, _mm_set1_pd(1e13))) != 0;
}
template <class F>
Pack2 trig(Pack2 a, F f) {
  if (trig_lanes_coupled(a)) {
    return _mm_unpacklo_pd(f(_mm_set1_pd(a.lane0())), f(_mm_set1_pd(a.lane1())));
  }
  return {f(a.v)};
}
inline Pack2 exp(Pack2 a) { return {Sleef_expd2_u10sse2(a.v)}; }
inline Pack2 log(Pack2 a) { return {Sleef_logd2_u10sse2(a.v)}; }
inline Pack2 cos(Pack2 a) { return trig(a, Sleef_cosd2_u10sse2); }
inline Pack2 sin(Pack2 a) { return trig(a, Sleef_sind2_u10sse2); }
inline Pack2 atan(Pack2 a) { return {Sleef_atand2_u10sse2(a.v)}; }
inline Pack2 asin(Pack2 a) { return {Sleef_asind2_u10sse2(a.v)}; }
inline Pack2 atan2(Pack2 y, Pack2 x) { return {Sleef_atan2d2_u10sse2(y.v, x.v)}; }
inline Pack2 pow(Pack2 a, Pack2 b) { return {Sleef_powd2_u10sse2(a.v, b.v)}; }
inline Pack2 log_u35(Pack2 a) { return {Sleef_logd2_u35sse2(a.v)}; }
inline Pack2 atan_u35(Pack2 a) { return {Sleef_atand2_u35sse2(a.v)}; }
inline Pack2 asin_u35(Pack2 a) { return {Sleef_asind2_u35sse2(a.v)}; }
inline Pack2 atan2_u35(Pack2 y, Pack2 x) { return {Sleef_atan2d2_u35sse2(y.v, x.v)}; }
inline void sin_cos(Pack2 a, Pack2* s, Pack2* c) {
  if (trig_lanes_coupled(a)) {
    const Sleef___m128d_2 r0 = Sleef_sincosd2_u10sse2(_mm_set1_pd(a.lane0()));
    const Sleef___m128d_2 r1 = Sleef_sincosd2_u10sse2(_mm_set1_pd(a.lane1()));
    *s = {_mm_unpacklo_pd(r0.x, r1.x)};
    *c = {_mm_unpacklo_pd(r0.y, r1.y)};
    return;
  }
  const Sleef___m128d_2 r = Sleef_sincosd2_u10sse2(a.v);
  *s = {r.x};
  *c = {r.y};
}
#else
inline Pack2 exp(Pack2 a) { return {Sleef_expd1_u10purec(a.v0), Sleef_expd1_u10purec(a.v1)}; }
inline Pack2 log(Pack2 a) { return {Sleef_logd1_u10purec(a.v0), Sleef_logd1_u10purec(a.v1)}; }
inline Pack2 cos(Pack2 a) { return {Sleef_cosd1_u10purec(a.v0), Sleef_cosd1_u10purec(a.v1)}; }
inline Pack2 sin(Pack2 a) { return {Sleef_sind1_u10purec(a.v0), Sleef_sind1_u10purec(a.v1)}; }
inline Pack2 atan(Pack2 a) { return {Sleef_atand1_u10purec(a.v0), Sleef_atand1_u10purec(a.v1)}; }
inline Pack2 asin(Pack2 a) { return {Sleef_asind1_u10purec(a.v0), Sleef_asind1_u10purec(a.v1)}; }
inline Pack2 atan2(Pack2 y, Pack2 x) {
  return {Sleef_atan2d1_u10purec(y.v0, x.v0), Sleef_atan2d1_u10purec(y.v1, x.v1)};
}
inline Pack2 pow(Pack2 a, Pack2 b) {
  return {Sleef_powd1_u10purec(a.v0, b.v0), Sleef_powd1_u10purec(a.v1, b.v1)};
}
inline Pack2 log_u35(Pack2 a) { return {Sleef_logd1_u35purec(a.v0), Sleef_logd1_u35purec(a.v1)}; }
inline Pack2 atan_u35(Pack2 a) { return {Sleef_atand1_u35purec(a.v0), Sleef_atand1_u35purec(a.v1)}; }
inline Pack2 asin_u35(Pack2 a) { return {Sleef_asind1_u35purec(a.v0), Sleef_asind1_u35purec(a.v1)}; }
inline Pack2 atan2_u35(Pack2 y, Pack2 x) {
  return {Sleef_atan2d1_u35purec(y.v0, x.v0), Sleef_atan2d1_u35purec(y.v1, x.v1)};
}
inline void sin_cos(Pack2 a, Pack2* s, Pack2* c) {
  const Sleef_double_2 r0 = Sleef_sincosd1_u10purec(a.v0);
  const Sleef_double_2 r1 = Sleef_sincosd1_u10purec(a.v1);
  *s = {r0.x, r1.x};
  *c = {r0.y, r1.y};
}
#endif

inline double exp(double a) { return exp(Pack2(a)).lane0(); }
inline double log(double a) { return log(Pack2(a)).lane0(); }
inline double sin(double a) { return sin(Pack2(a)).lane0(); }
inline double cos(double a) { return cos(Pack2(a)).lane0(); }
inline double atan(double a) { return atan(Pack2(a)).lane0(); }
inline double asin(double a) { return asin(Pack2(a)).lane0(); }
inline double atan2(double y, double x) { return atan2(Pack2(y), Pack2(x)).lane0(); }
inline double pow(double a, double b) { return pow(Pack2(a), Pack2(b)).lane0(); }
inline double log_u35(double a) { return log_u35(Pack2(a)).lane0(); }
inline double atan_u35(double a) { return atan_u35(Pack2(a)).lane0(); }
inline double asin_u35(double a) { return asin_u35(Pack2(a)).lane0(); }
inline double atan2_u35(double y, double x) { return atan2_u35(Pack2(y), Pack2(x)).lane0(); }
inline void sin_cos(double a, double* s, double* c) {
  Pack2 sp, cp;
  sin_cos(Pack2(a), &sp, &cp);
  *s = sp.lane0();
  *c = cp.lane0();
}

#endif

// Over arrays: out[i] = exp(a[i]), s[i] = sin(a[i]) and c[i] = cos(a[i]) for
// i < n, four at a time with SLEEF's AVX variants where the CPU has AVX,
// otherwise two at a time; the AVX variants are the same algorithm from the
// same operations, so each element has the bits of the functions above
// whichever way it is taken (a sine or cosine group holding an argument of
// 1e13 or more goes by the two-lane functions, as those treat it).  The
// arrays must not overlap.
void exp_n(const double* a, double* out, int n);
void sin_cos_n(const double* a, double* s, double* c, int n);

}  // namespace qeb2g::t96::vm
