// Two doubles operated on together.
//
// Every operation acts on the two lanes independently and gives each lane the
// correctly rounded IEEE result of the same scalar operation (add, subtract,
// multiply, divide, square root; nothing fused), so code written with Pack2
// has the bits of the same code written twice with doubles.  With SSE2 (every
// x86-64) each operation is one instruction; elsewhere it is two scalar ones.
#pragma once

#include <cmath>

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

#endif

// A scalar on the left: both lanes.
inline Pack2 operator*(double s, Pack2 a) { return Pack2::both(s) * a; }

}  // namespace qeb2g::t96
