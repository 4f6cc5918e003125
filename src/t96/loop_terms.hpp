// The parts of a circular current loop's field (elementary.hpp, loop_field)
// for a double or for a lane type (Pack2, Pack4), the same operations in
// every lane.  A lane type's sqrt and vm::log_u35 must be declared before this
// header is included.
#pragma once

#include <cmath>

#include "t96/pack2.hpp"
#include "t96/vmath.hpp"

namespace qeb2g::t96 {

// Complete elliptic integrals of the first and second kind as functions of
// the complementary parameter m1 = 1 - m, A&S 17.3.34 and 17.3.36 (published
// coefficients, |error| <= 2e-8), in Horner form; for a double or two loops
// in Pack2 lanes.
template <class T>
struct EllipticKE {
  T k;
  T e;
};

template <class T>
EllipticKE<T> elliptic_ke(T m1) {
  const T lg = vm::log_u35(T(1.0) / m1);
  const T p4 = T(1.38629436112) +
      m1 * (T(0.09666344259) + m1 * (T(0.03590092383) + m1 * (T(0.03742563713) + m1 * T(0.01451196212))));
  const T q4 = T(0.5) +
      m1 * (T(0.12498593597) + m1 * (T(0.06880248576) + m1 * (T(0.03328355346) + m1 * T(0.00441787012))));
  const T r3 = T(0.44325141463) + m1 * (T(0.06260601220) + m1 * (T(0.04757383546) + m1 * T(0.01736506451)));
  const T s3 = T(0.24998368310) + m1 * (T(0.09200180037) + m1 * (T(0.04069697526) + m1 * T(0.00526449639)));
  return {p4 + lg * q4, (T(1.0) + m1 * r3) + lg * m1 * s3};
}

// Stored value of pi for the near-axis branch (not the full-precision pi).
constexpr double kLoopPi = 3.141592654;
constexpr double kLoopAxis = 1e-6;  // RE

// The quantities of loop_field before its branch on rho.
template <class T>
struct LoopParts {
  T rho2, rho, q, p2, w;
  EllipticKE<T> ke;
};

template <class T>
LoopParts<T> loop_parts(T x, T y, T z, T a) {
  using std::sqrt;
  const T rho2 = x * x + y * y;
  const T rho = sqrt(rho2);
  const T q2 = z * z + (rho + a) * (rho + a);
  const T q = sqrt(q2);
  const T p2 = q2 - T(4.0) * rho * a;
  const T w = (p2 + q2) / T(2.0);
  const T m = T(1.0) - p2 / q2;
  const T m1 = T(1.0) - m;
  return {rho2, rho, q, p2, w, elliptic_ke(m1)};
}

// The radial factor beta off the axis (rho > 1e-6).
template <class T>
T loop_beta(const LoopParts<T>& l, T z) {
  return z / (l.rho2 * l.q) * (l.w / l.p2 * l.ke.e - l.ke.k);
}

// The model's near-axis form of beta (rho <= 1e-6); its limit pi a^2 z / q^5
// is 2/3 of the general form's limit 3 pi a^2 z / (2 q^5).  Kept as the
// model has it: it only scales bx, by, which are below 1e-6 of the field
// there.
template <class T>
T loop_beta_near_axis(const LoopParts<T>& l, T z, T a) {
  return T(kLoopPi) * a / l.q * (a - l.rho) / l.p2 * z / (l.w - l.rho2);
}

// The field from the radial factor beta.
template <class T>
Components<T> loop_from_beta(const LoopParts<T>& l, T beta, T x, T y, T a) {
  return {beta * x, beta * y, (l.ke.k - l.ke.e * (l.w - T(2.0) * (a * a)) / l.p2) / l.q};
}

// tilted_loop: one loop of four_loops_field in the frame of the first
// loop: (dx, dy) is the point relative to the loop centre in x and y, zs its
// z offset, a the radius; (ct, st) and (cp, sp) the cosines and sines of the
// first loop's orientation angles, with this loop's signs of cp and sp (an
// exact change of sign of products, which is how the mirror positions and
// orientations of the other loops enter).  `loop(x, y, z, a)` is the loop
// field for T.
template <class T, class Loop>
Components<T> tilted_loop(T dx, T dy, T zs, T a, T ct, T st, T cp, T sp, const Loop& loop) {
  const T xs = dx * cp + dy * sp;
  const T ys = dy * cp - dx * sp;
  const T xss = xs * ct - zs * st;
  const T zss = zs * ct + xs * st;
  const Components<T> g = loop(xss, ys, zss, a);
  const T gxr = g.x * ct + g.z * st;
  return {gxr * cp - g.y * sp, gxr * sp + g.y * cp, g.z * ct - g.x * st};
}

// The four loops of a four-loop system (four_loops_field, elementary.hpp;
// the Region-2 source's loop systems of Tsyganenko 1996, the author's
// routine LOOPS4): loop 1 at (xc, yc, zc), loop 2 at (xc, -yc, zc), loop 3 at
// (xc, -yc, -zc), loop 4 at (xc, yc, -zc), each by tilted_loop with its
// signs of (cp, sp): (+, +), (+, -), (-, +), (-, -); their fields added in
// that order.  The loops go in pairs to pair(dx, dy1, dy2, zs, cp, sp), which
// returns {first, second}: the loops at (dx, dy1, zs) with (cp, sp) and at
// (dx, dy2, zs) with (cp, -sp), so that a lane type of the loops (two loops
// per Pack2) or of the points (Pack4) evaluates them as it packs best.
template <class V>
struct LoopPair {
  V first, second;
};

template <class T, class F, class Pair>
auto four_loops_of(T x, T y, T z, const F& f, const Pair& pair) {
  const T dx = x - f.xc;
  const auto l12 = pair(dx, y - f.yc, y + f.yc, z - f.zc, f.cp, f.sp);
  const auto l34 = pair(dx, y + f.yc, y - f.yc, z + f.zc, -f.cp, f.sp);
  return l12.first + l12.second + l34.first + l34.second;
}

// Crossed loops (crossed_loops_field, elementary.hpp; the crossed loop
// pairs of Tsyganenko and Stern 1996's Region-1 and Region-2 sources): the
// two loops' frames, each turned about the x axis by +-alpha (cosine ca,
// sine sa) ...
template <class T>
struct CrossedFrames {
  T y1, z1, y2, z2;
};

template <class T>
CrossedFrames<T> crossed_frames(T y, T z, double ca, double sa) {
  return {y * ca - z * sa, y * sa + z * ca, y * ca + z * sa, -y * sa + z * ca};
}

// ... and the pair's field from the loops' fields u and v in their frames.
template <class V>
V crossed_sum(const V& u, const V& v, double ca, double sa) {
  return V{u.x + v.x, (u.y + v.y) * ca + (u.z - v.z) * sa, -(u.y - v.y) * sa + (u.z + v.z) * ca};
}

}  // namespace qeb2g::t96
