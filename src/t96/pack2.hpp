// Two doubles operated on together.
//
// Every operation acts on the two lanes independently and gives each lane the
// correctly rounded IEEE result of the same scalar operation (add, subtract,
// multiply, divide, square root; nothing fused), so code written with Pack2
// has the bits of the same code written twice with doubles.  With SSE2 (every
// x86-64) each operation is one instruction; elsewhere it is two scalar ones.
#pragma once

#include <cmath>

#include "t96/vec.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qeb2g::t96 {

#if defined(__SSE2__)

struct Pack2 {
  __m128d v;

  Pack2() = default;
  Pack2(__m128d lanes) : v(lanes) {}
  // Both lanes a.
  explicit Pack2(double a) : v(_mm_set1_pd(a)) {}
  // The two lanes from p[0], p[1].
  static Pack2 load(const double* p) { return {_mm_loadu_pd(p)}; }
  // Both lanes a.
  static Pack2 both(double a) { return {_mm_set1_pd(a)}; }
  // Lane 0 a, lane 1 b.
  static Pack2 of(double a, double b) { return {_mm_set_pd(b, a)}; }
  void store(double* p) const { _mm_storeu_pd(p, v); }
  double lane0() const { return _mm_cvtsd_f64(v); }
  double lane1() const { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }
};

inline Pack2 operator+(Pack2 a, Pack2 b) { return {_mm_add_pd(a.v, b.v)}; }
inline Pack2 operator-(Pack2 a, Pack2 b) { return {_mm_sub_pd(a.v, b.v)}; }
inline Pack2 operator*(Pack2 a, Pack2 b) { return {_mm_mul_pd(a.v, b.v)}; }
inline Pack2 operator/(Pack2 a, Pack2 b) { return {_mm_div_pd(a.v, b.v)}; }
// Sign change: exact, as the scalar unary minus (flips the sign bit).
inline Pack2 operator-(Pack2 a) { return {_mm_xor_pd(a.v, _mm_set1_pd(-0.0))}; }
inline Pack2 sqrt(Pack2 a) { return {_mm_sqrt_pd(a.v)}; }
// True when both lanes are greater than t (a NaN lane is not).
inline bool all_greater(Pack2 a, double t) { return _mm_movemask_pd(_mm_cmpgt_pd(a.v, _mm_set1_pd(t))) == 3; }

#else

struct Pack2 {
  double v0, v1;

  Pack2() = default;
  Pack2(double a, double b) : v0(a), v1(b) {}
  explicit Pack2(double a) : v0(a), v1(a) {}
  static Pack2 load(const double* p) { return {p[0], p[1]}; }
  static Pack2 both(double a) { return {a, a}; }
  static Pack2 of(double a, double b) { return {a, b}; }
  void store(double* p) const {
    p[0] = v0;
    p[1] = v1;
  }
  double lane0() const { return v0; }
  double lane1() const { return v1; }
};

inline Pack2 operator+(Pack2 a, Pack2 b) { return {a.v0 + b.v0, a.v1 + b.v1}; }
inline Pack2 operator-(Pack2 a, Pack2 b) { return {a.v0 - b.v0, a.v1 - b.v1}; }
inline Pack2 operator*(Pack2 a, Pack2 b) { return {a.v0 * b.v0, a.v1 * b.v1}; }
inline Pack2 operator/(Pack2 a, Pack2 b) { return {a.v0 / b.v0, a.v1 / b.v1}; }
inline Pack2 operator-(Pack2 a) { return {-a.v0, -a.v1}; }
inline Pack2 sqrt(Pack2 a) { return {std::sqrt(a.v0), std::sqrt(a.v1)}; }
inline bool all_greater(Pack2 a, double t) { return a.v0 > t && a.v1 > t; }

#endif

// select: a where m, else b; the double form of the lane types' per-lane
// select, so that one text of a formula with a branch serves both.
inline double select(bool m, double a, double b) { return m ? a : b; }
inline bool any(bool m) { return m; }
inline bool all(bool m) { return m; }

// A scalar on the left: both lanes.
inline Pack2 operator*(double s, Pack2 a) { return Pack2::both(s) * a; }

// Three components of a double (a vector) or of a Pack2 (two vectors, one
// per lane).
template <class T>
struct Components {
  T x, y, z;
};
using Vec3x2 = Components<Pack2>;
inline Vec3x2 operator+(const Vec3x2& a, const Vec3x2& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3x2 operator-(const Vec3x2& a, const Vec3x2& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3x2 operator*(double s, const Vec3x2& v) { return {s * v.x, s * v.y, s * v.z}; }
inline Vec3 lane0(const Vec3x2& v) { return {v.x.lane0(), v.y.lane0(), v.z.lane0()}; }
inline Vec3 lane1(const Vec3x2& v) { return {v.x.lane1(), v.y.lane1(), v.z.lane1()}; }
// Lane 0 from a, lane 1 from b.
inline Vec3x2 lanes(const Vec3& a, const Vec3& b) {
  return {Pack2::of(a.x, b.x), Pack2::of(a.y, b.y), Pack2::of(a.z, b.z)};
}

}  // namespace qeb2g::t96
