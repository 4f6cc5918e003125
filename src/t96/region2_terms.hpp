// The latitude profiles and the xi terms of the 1996 model's Region-2 sheet
// (region2.cpp), written once for a double and for lane types (Pack2, Pack4),
// the same operations in every lane.  A lane type's sqrt must be declared
// before this header is included.
#pragma once

#include <cmath>

#include "t96/elementary.hpp"
#include "t96/pack2.hpp"
#include "t96/region2.hpp"
#include "t96/vmath.hpp"

namespace qeb2g::t96 {

// The stored constants of the Region-2 source.
namespace region2_constants {
inline constexpr double kNorm = -0.02;  // normalisation of the source field
inline constexpr double kDa = 0.03;     // centres of the blend bands at -da and +da
inline constexpr double kDb = 0.015;    // half-width of the blend bands
// The blend step's constant 2 db^3 (db the only half-width the model uses).
inline constexpr double kBlendK = 2.0 * (kDb * kDb * kDb);

// Shell coordinate.
inline constexpr double kFc = 0.305662;
inline constexpr double kFx = -0.383593;
inline constexpr double kFxx = 0.2677733;
inline constexpr double kFyy = -0.097656;
inline constexpr double kFzz = -0.636034;
inline constexpr double kGy = -0.359862;
inline constexpr double kGxy = 0.424706;
inline constexpr double kHz = -0.126366;
inline constexpr double kHxz = 0.292578;
inline constexpr double kR0 = 1.21563;
inline constexpr double kDr = 7.50937;
inline constexpr double kNoonColat = 0.3665191;   // 21 degrees
inline constexpr double kNoonMidnight = 0.09599309;  // 5.5 degrees
inline constexpr double kAxis = 1e-5;

inline constexpr double kE = 2.718281828459;    // stored value of e
}  // namespace region2_constants

// region2_xi (region2.hpp) for a double or a lane type: near the z axis
// (f^2 + g^2 < 1e-5) xi = -1, the lane's other quantities then taken with
// f^2 + g^2 = 1 (their results dropped).  A lane type's select, vm::sin
// declared before this header is included.
template <class T>
T region2_xi_of(T x, T y, T z) {
  using namespace region2_constants;
  using std::sqrt;
  const T r = sqrt(x * x + y * y + z * z);
  const T xr = x / r, yr = y / r, zr = z / r;
  const T p = select(r < kR0, T(0.0), sqrt((r - kR0) * (r - kR0) + kDr * kDr) - kDr);
  const T f = x + p * (kFc + kFx * xr + kFxx * (xr * xr) + kFyy * (yr * yr) + kFzz * (zr * zr));
  const T g = y + p * (kGy * yr + kGxy * xr * yr);
  const T h = z + p * (kHz * zr + kHxz * xr * zr);
  const T s2_ = f * f + g * g;
  const auto axis = s2_ < kAxis;
  const T s2 = select(axis, T(1.0), s2_);
  const T c = sqrt(s2 + h * h);
  const T alpha = s2 / (c * c * c);
  const T theta = kNoonColat + 0.5 * kNoonMidnight * (1.0 - f / sqrt(s2));
  const T st = vm::sin(theta);
  return select(axis, T(-1.0), alpha - st * st);
}

// blend_step (region2.hpp) for a double or a lane type, with its constant
// k = 2 d^3 given.
template <class T>
T blend_step_of(T xi, double xi0, double d, double k) {
  const T dx = xi - xi0;
  // Beyond the band: 0 below (xi - xi0 < -d), 1 above (xi - xi0 >= d).
  T t = select(dx < 0.0, T(0.0), T(1.0));
  const auto below = T(xi0 - d) <= xi && xi < T(xi0);
  const auto above = T(xi0) <= xi && xi < T(xi0 + d);
  if (any(below)) {
    const T e = xi - xi0 + d;
    const T u = e * e * e;
    t = select(below, 1.5 * u / (k + u), t);
  }
  if (any(above)) {
    const T e = xi - xi0 - d;
    const T u = e * e * e;
    t = select(above, 1.0 + 1.5 * u / (k - u), t);
  }
  return t;
}

// The three functions of xi of one sheet component, or of two in Pack2
// lanes (xi a double), or of one at four points (xi a Pack4): widths n6, n7,
// n8 (entries 6-8 of the nonlinear tables); 3.493856 is the factor of the
// t3 terms.
template <class T>
struct SheetXiTerms {
  T t1, t2, t3;
};

template <class T, class S>
SheetXiTerms<T> sheet_xi_terms(S xi_, T n6, T n7, T n8) {
  using std::sqrt;
  const T xi(xi_);
  const T xi2 = xi * xi;
  const T s7 = sqrt(xi2 + n7 * n7);
  const T s8 = sqrt(xi2 + n8 * n8);
  return {xi / sqrt(xi2 + n6 * n6), n7 * n7 * n7 / (s7 * s7 * s7),
          xi / (s8 * s8 * s8 * s8 * s8) * T(3.493856) * (n8 * n8 * n8 * n8)};
}

// One component of the sheet field (or two in lanes):
//   sum_j profile[j] * sum_m w[m] (l(b) + l(b+1) t1 + l(b+2) t2 + l(b+3) t3),
// b = 16 j + 4 m, j = 0..4, m = 0..3, with the profiles of the component's
// five exponents given and l(i) the linear coefficient of index i (0-based).
template <class T, class Coefficient>
T sheet_component(Coefficient l, const SheetXiTerms<T>& t, const T w[4], const T profile[5]) {
  T sum(0.0);
  for (int j = 0; j < 5; ++j) {
    T inner(0.0);
    for (int m = 0; m < 4; ++m) {
      const int b = 16 * j + 4 * m;
      inner = inner + w[m] * (l(b) + l(b + 1) * t.t1 + l(b + 2) * t.t2 + l(b + 3) * t.t3);
    }
    sum = sum + profile[j] * inner;
  }
  return sum;
}

// profile_odd(s, a) = c s vm::exp(a q) with, for a < 0, c = sqrt(-2 a e) (the
// factor, given) and q = s^2, otherwise c = 1 and q = s^2 - 1: its exponent
// a q and its factor c s (or s).
template <class T>
T odd_exponent(T s, double a) { return a < 0.0 ? a * (s * s) : a * (s * s - T(1.0)); }
template <class T>
T odd_scale(T s, double a, double factor) { return a < 0.0 ? factor * s : s; }

// profile_even(s, a) = vm::exp(a q), q = s^2 for a <= 0, s^2 - 1 otherwise: its
// exponent.
template <class T>
T even_exponent(T s, double a) { return a <= 0.0 ? a * (s * s) : a * (s * s - T(1.0)); }

// The sheet's angles at (x, y, z): cos theta = z / r, and the cosines and
// sines of phi, 2 phi and 3 phi and the sine of 4 phi, by the multiple-angle
// recurrences from cos phi = x / rho and sin phi = y / rho.
template <class T>
struct SheetAngles {
  T ct;
  T cp1, sp1, cp2, sp2, cp3, sp3, sp4;
};

template <class T>
SheetAngles<T> sheet_angles(T x, T y, T z) {
  using std::sqrt;
  const T rho = sqrt(x * x + y * y);
  const T r = sqrt(rho * rho + z * z);
  SheetAngles<T> a;
  a.ct = z / r;
  a.cp1 = x / rho;
  a.sp1 = y / rho;
  a.sp2 = 2.0 * a.sp1 * a.cp1;
  a.cp2 = a.cp1 * a.cp1 - a.sp1 * a.sp1;
  a.sp3 = a.sp2 * a.cp1 + a.cp2 * a.sp1;
  a.cp3 = a.cp2 * a.cp1 - a.sp2 * a.sp1;
  a.sp4 = a.sp3 * a.cp1 + a.cp3 * a.sp1;
  return a;
}

// The Region-2 representations and their bands (R2_BIRK's inner, outer and
// sheet parts, Tsyganenko and Stern 1996, section 4), for a double (V = Vec3)
// or a lane type (V its vector type).  The elementary fields and
// region2_sheet of the point type are found by argument lookup (the scalar
// ones in elementary.hpp and region2.hpp, the four-lane ones where the lane
// type lives).

// region2_inner (R2_INNER): five conical harmonics, two dipole lines and a
// four-loop system inside the shell, with their fitted amplitudes.
template <class T>
auto region2_inner_of(T x, T y, T z) {
  using V = decltype(dipole_line_field(x, y, z, 0));
  V h[5];
  conical_harmonics(x, y, z, 5, h);
  const V l = four_loops_field(x, y, z, region2_fixed().inner_loops);
  const V d0 = dipole_line_field(x - 0.0774, y, z, 0);
  const V d1 = dipole_line_field(x - (-0.038), y, z, 1);
  auto component = [&](T V::*c) {
    return 154.185 * (h[0].*c) - 2.12446 * (h[1].*c) + 0.0601735 * (h[2].*c) - 0.00153954 * (h[3].*c) +
           3.55077e-05 * (h[4].*c) + 29.9996 * (d0.*c) + 262.886 * (d1.*c) + 99.9132 * (l.*c);
  };
  return V{component(&V::x), component(&V::y), component(&V::z)};
}

// region2_outer (R2_OUTER): three crossed-loop pairs, a loop and a four-loop
// system outside the shell, with their fitted amplitudes.
template <class T>
auto region2_outer_of(T x, T y, T z) {
  const Region2Fixed& fs = region2_fixed();
  using V = decltype(crossed_loops_field(x, y, z, fs.outer_crossed[0]));
  const V o1 = crossed_loops_field(x, y, z, fs.outer_crossed[0]);
  const V o2 = crossed_loops_field(x, y, z, fs.outer_crossed[1]);
  const V o3 = crossed_loops_field(x, y, z, fs.outer_crossed[2]);
  const V o4 = loop_field(x - (-2.994), y, z, T(2.925));
  const V o5 = four_loops_field(x, y, z, fs.outer_loops);
  auto component = [&](T V::*c) {
    return -34.105 * (o1.*c) - 2.00019 * (o2.*c) + 628.639 * (o3.*c) + 73.4847 * (o4.*c) + 12.5162 * (o5.*c);
  };
  return V{component(&V::x), component(&V::y), component(&V::z)};
}

// The five bands of xi (region2_weights, region2.hpp) as masks (bools for a
// double): a NaN xi falls in the inner band.
template <class M>
struct Region2Bands {
  M outer, outer_blend, sheet, inner_blend, inner;
};

template <class T>
auto region2_bands(T xi) {
  using namespace region2_constants;
  using M = decltype(xi < 0.0);
  Region2Bands<M> b;
  b.outer = xi < -(kDa + kDb);
  b.outer_blend = !b.outer && xi < -kDa + kDb;
  b.sheet = !b.outer && !b.outer_blend && xi < kDa - kDb;
  b.inner_blend = !b.outer && !b.outer_blend && !b.sheet && xi < kDa + kDb;
  b.inner = !b.outer && !b.outer_blend && !b.sheet && !b.inner_blend;
  return b;
}

// region2_source_turned (region2.hpp; R2_BIRK's source): in the frame turned
// by the angle of cosine cps and sine sps, each representation evaluated
// where some point's band uses it, mixed with the band's weights
// (normalisation -0.02, the blend steps), turned back to GSM.
template <class T>
auto region2_source_of(T x, T y, T z, double cps, double sps) {
  using namespace region2_constants;
  using V = decltype(region2_inner_of(x, y, z));
  const T xs = x * cps - z * sps;
  const T zs = z * cps + x * sps;
  const T xi = region2_xi_of(xs, y, zs);
  const auto band = region2_bands(xi);

  V o{}, s{}, in{};
  if (any(band.outer || band.outer_blend)) o = region2_outer_of(xs, y, zs);
  if (any(band.outer_blend || band.sheet || band.inner_blend)) s = region2_sheet(xs, y, zs, xi);
  if (any(band.inner_blend || band.inner)) in = region2_inner_of(xs, y, zs);

  V b = kNorm * in;
  b = select(band.outer, kNorm * o, b);
  b = select(band.sheet, kNorm * s, b);
  if (any(band.outer_blend)) {
    const T ws = kNorm * blend_step_of(xi, -kDa, kDb, kBlendK);
    b = select(band.outer_blend, (kNorm - ws) * o + ws * s, b);
  }
  if (any(band.inner_blend)) {
    const T wi = kNorm * blend_step_of(xi, kDa, kDb, kBlendK);
    b = select(band.inner_blend, wi * in + (kNorm - wi) * s, b);
  }
  return V{b.x * cps + b.z * sps, b.y, b.z * cps - b.x * sps};
}

}  // namespace qeb2g::t96
