// Four doubles operated on together: one quantity of four different points.
//
// Every operation acts on the four lanes independently and gives each lane
// the correctly rounded IEEE result of the same scalar operation (add,
// subtract, multiply, divide, square root; nothing fused), so a formula
// written with Pack4 has in every lane the bits of the same formula written
// with doubles.  The elementary functions are SLEEF's non-FMA AVX variants
// (_u10avx), the algorithm and operations of the SSE2 variants that the
// scalar model uses (vmath.hpp), so they too give each lane its scalar bits;
// sines and cosines of a group holding an argument of magnitude 1e13 or more
// (or a NaN) are taken lane by lane, as vmath.hpp takes them.
//
// AVX only: this header is included by the files built with -mavx alone
// (field_x4*.cpp), whose code runs only where the CPU has AVX.  Pack4 lives
// in the instruction set's own namespace qeb2g::t96::avx, unnamed within
// it, so every function and template instance that takes it has internal
// linkage: nothing compiled for AVX can stand in, at
// link time, for an inline function of the baseline build.  For the same
// reason those files call no inline function of double arguments from the
// shared headers (tests/t96_avx_linkage.sh checks their symbols).
#pragma once

#if !defined(__AVX__)
#error "pack4.hpp is for the files built with -mavx"
#endif

#include <immintrin.h>
#include <sleef.h>

#include "t96/pack2.hpp"
#include "t96/vmath.hpp"

namespace qeb2g::t96::avx {
namespace {

struct Pack4 {
  __m256d v;

  Pack4() = default;
  Pack4(__m256d lanes) : v(lanes) {}
  // Every lane a.
  explicit Pack4(double a) : v(_mm256_set1_pd(a)) {}
  static Pack4 load(const double* p) { return {_mm256_loadu_pd(p)}; }
  // Lanes 0..3 from four floats (exact).
  static Pack4 of_floats(const float* p) { return {_mm256_cvtps_pd(_mm_loadu_ps(p))}; }
  void store(double* p) const { _mm256_storeu_pd(p, v); }
  double lane(int i) const {
    alignas(32) double a[4];
    _mm256_store_pd(a, v);
    return a[i];
  }
};

// A lane mask (all bits set where true).
struct Mask4 {
  __m256d m;
};

inline Pack4 operator+(Pack4 a, Pack4 b) { return {_mm256_add_pd(a.v, b.v)}; }
inline Pack4 operator-(Pack4 a, Pack4 b) { return {_mm256_sub_pd(a.v, b.v)}; }
inline Pack4 operator*(Pack4 a, Pack4 b) { return {_mm256_mul_pd(a.v, b.v)}; }
inline Pack4 operator/(Pack4 a, Pack4 b) { return {_mm256_div_pd(a.v, b.v)}; }
// Sign change: exact, as the scalar unary minus.
inline Pack4 operator-(Pack4 a) { return {_mm256_xor_pd(a.v, _mm256_set1_pd(-0.0))}; }
// A double on either side: every lane (the same single operation).
inline Pack4 operator+(double s, Pack4 a) { return Pack4(s) + a; }
inline Pack4 operator+(Pack4 a, double s) { return a + Pack4(s); }
inline Pack4 operator-(double s, Pack4 a) { return Pack4(s) - a; }
inline Pack4 operator-(Pack4 a, double s) { return a - Pack4(s); }
inline Pack4 operator*(double s, Pack4 a) { return Pack4(s) * a; }
inline Pack4 operator*(Pack4 a, double s) { return a * Pack4(s); }
inline Pack4 operator/(double s, Pack4 a) { return Pack4(s) / a; }
inline Pack4 operator/(Pack4 a, double s) { return a / Pack4(s); }
inline Pack4 sqrt(Pack4 a) { return {_mm256_sqrt_pd(a.v)}; }
inline Pack4 abs(Pack4 a) { return {_mm256_andnot_pd(_mm256_set1_pd(-0.0), a.v)}; }

// Comparisons as the scalar operators give them: false for a NaN lane.
inline Mask4 operator<(Pack4 a, Pack4 b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_LT_OQ)}; }
inline Mask4 operator<=(Pack4 a, Pack4 b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_LE_OQ)}; }
inline Mask4 operator>(Pack4 a, Pack4 b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_GT_OQ)}; }
inline Mask4 operator>=(Pack4 a, Pack4 b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_GE_OQ)}; }
inline Mask4 operator==(Pack4 a, Pack4 b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_EQ_OQ)}; }
inline Mask4 operator<(Pack4 a, double b) { return a < Pack4(b); }
inline Mask4 operator<=(Pack4 a, double b) { return a <= Pack4(b); }
inline Mask4 operator>(Pack4 a, double b) { return a > Pack4(b); }
inline Mask4 operator>=(Pack4 a, double b) { return a >= Pack4(b); }
inline Mask4 operator&&(Mask4 a, Mask4 b) { return {_mm256_and_pd(a.m, b.m)}; }
inline Mask4 operator||(Mask4 a, Mask4 b) { return {_mm256_or_pd(a.m, b.m)}; }
inline Mask4 operator!(Mask4 a) { return {_mm256_xor_pd(a.m, _mm256_castsi256_pd(_mm256_set1_epi64x(-1)))}; }
// Bit i set where lane i is true.
inline int bits(Mask4 a) { return _mm256_movemask_pd(a.m); }
inline bool any(Mask4 a) { return bits(a) != 0; }
inline bool all(Mask4 a) { return bits(a) == 15; }
// Per lane: a where the mask is true, else b (the bits of one or the other).
inline Pack4 select(Mask4 m, Pack4 a, Pack4 b) { return {_mm256_blendv_pd(b.v, a.v, m.m)}; }
inline Pack4 select(Mask4 m, double a, Pack4 b) { return select(m, Pack4(a), b); }
inline Pack4 select(Mask4 m, Pack4 a, double b) { return select(m, a, Pack4(b)); }

using Vec3x4 = Components<Pack4>;
inline Vec3x4 operator+(const Vec3x4& a, const Vec3x4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3x4 operator-(const Vec3x4& a, const Vec3x4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3x4 operator*(Pack4 s, const Vec3x4& v) { return {s * v.x, s * v.y, s * v.z}; }
inline Vec3x4 operator*(double s, const Vec3x4& v) { return Pack4(s) * v; }
inline Vec3x4 select(Mask4 m, const Vec3x4& a, const Vec3x4& b) {
  return {select(m, a.x, b.x), select(m, a.y, b.y), select(m, a.z, b.z)};
}
inline Vec3x4 zero3x4() { return {Pack4(0.0), Pack4(0.0), Pack4(0.0)}; }

}  // namespace
}  // namespace qeb2g::t96::avx

// The elementary functions of the lane type beside the scalar ones, where
// the formula headers call them by qualified name (vm::exp, ...); internal
// linkage through their argument type.
namespace qeb2g::t96::vm {
using avx::Pack4;

inline Pack4 exp(Pack4 a) { return {Sleef_expd4_u10avx(a.v)}; }
inline Pack4 log(Pack4 a) { return {Sleef_logd4_u10avx(a.v)}; }
inline Pack4 atan(Pack4 a) { return {Sleef_atand4_u10avx(a.v)}; }
inline Pack4 asin(Pack4 a) { return {Sleef_asind4_u10avx(a.v)}; }
inline Pack4 atan2(Pack4 y, Pack4 x) { return {Sleef_atan2d4_u10avx(y.v, x.v)}; }
inline Pack4 pow(Pack4 a, Pack4 b) { return {Sleef_powd4_u10avx(a.v, b.v)}; }
inline Pack4 log_u35(Pack4 a) { return {Sleef_logd4_u35avx(a.v)}; }
inline Pack4 atan_u35(Pack4 a) { return {Sleef_atand4_u35avx(a.v)}; }
inline Pack4 asin_u35(Pack4 a) { return {Sleef_asind4_u35avx(a.v)}; }
inline Pack4 atan2_u35(Pack4 y, Pack4 x) { return {Sleef_atan2d4_u35avx(y.v, x.v)}; }

// A group whose sine or cosine would take SLEEF's large-argument path.
inline bool trig_lanes_coupled(Pack4 a) { return any(!(abs(a) < 1e13)); }

// Lane i of f applied to lane i of a, each lane's argument alone in both
// lanes of one call of the two-lane function (as vmath.hpp's scalar forms).
template <class F>
Pack4 trig_by_lane(Pack4 a, F f2) {
  alignas(32) double in[4], out[4];
  a.store(in);
  for (int i = 0; i < 4; ++i) out[i] = _mm_cvtsd_f64(f2(_mm_set1_pd(in[i])));
  return Pack4::load(out);
}

inline Pack4 sin(Pack4 a) {
  return trig_lanes_coupled(a) ? trig_by_lane(a, Sleef_sind2_u10sse2) : Pack4{Sleef_sind4_u10avx(a.v)};
}
inline Pack4 cos(Pack4 a) {
  return trig_lanes_coupled(a) ? trig_by_lane(a, Sleef_cosd2_u10sse2) : Pack4{Sleef_cosd4_u10avx(a.v)};
}
inline void sin_cos(Pack4 a, Pack4* s, Pack4* c) {
  if (trig_lanes_coupled(a)) {
    alignas(32) double in[4], so[4], co[4];
    a.store(in);
    for (int i = 0; i < 4; ++i) {
      const Sleef___m128d_2 r = Sleef_sincosd2_u10sse2(_mm_set1_pd(in[i]));
      so[i] = _mm_cvtsd_f64(r.x);
      co[i] = _mm_cvtsd_f64(r.y);
    }
    *s = Pack4::load(so);
    *c = Pack4::load(co);
    return;
  }
  const Sleef___m256d_2 r = Sleef_sincosd4_u10avx(a.v);
  *s = {r.x};
  *c = {r.y};
}

}  // namespace qeb2g::t96::vm
