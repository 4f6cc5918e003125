// The stored constants of the 1996 model's Region-1 expansion (region1.cpp),
// and its hinged frame written once for a double and for lane types (Pack2,
// Pack4), the same operations in every lane.  A lane type's sqrt must be
// declared before this header is included.
#pragma once

#include <cmath>

#include "t96/pack2.hpp"
#include "t96/region1.hpp"
#include "t96/tilt.hpp"
#include "t96/vmath.hpp"

namespace qeb2g::t96 {

// The stored constants of the Region-1 expansion.
namespace region1_constants {
inline constexpr double kDegree = 0.01745329;   // degree factor as stored, not pi / 180
inline constexpr double kPi = 3.141592654;      // stored value
inline constexpr double kHalfPi = 1.5707963;    // hemisphere threshold of the hinged colatitude
inline constexpr double kDelta = 0.034906;      // zone half-width, about 2 degrees
inline constexpr double kNoonLat = 78.0;        // oval latitude at noon, degrees
inline constexpr double kMidnightLat = 70.0;    // oval latitude at midnight, degrees
inline constexpr double kMapExponent = 0.1666666667;  // stored value, slightly above 1/6
inline constexpr double kMirror = 1e-10;  // |yd| at or below which a site has no mirror dipole

// Dipole sites of the high-latitude expansion, (ai * 1.12541, bi * 0.945719).
inline constexpr int kSiteA[12] = {-11, -7, -7, -3, -3, 1, 1, 1, 5, 5, 9, 9};
inline constexpr int kSiteB[12] = {2, 0, 4, 2, 6, 0, 4, 8, 2, 6, 0, 4};
inline constexpr double kSiteScaleA = 1.12541;
inline constexpr double kSiteScaleB = 0.945719;
// Crossed loops and loop of the high-latitude expansion.
inline constexpr double kCrossedXc = 2.28397, kCrossedA = 1.86106, kCrossedAlpha = 1.00891;
inline constexpr double kLoopXc = -5.60831, kLoopA = 7.83281;
// Off-axis dipole groups and axis dipole pairs of the plasma-sheet expansion.
inline constexpr double kGroupX[9] = {-10, -7, -4, -4, 0, 4, 4, 7, 10};
inline constexpr double kGroupY[9] = {3, 6, 3, 9, 6, 3, 9, 6, 3};
inline constexpr double kGroupZ[9] = {20, 20, 4, 20, 4, 4, 20, 20, 20};
inline constexpr double kGroupScale[9] = {0.4, 0.4, 0.08, 0.4, 0.08, 0.08, 0.4, 0.4, 0.4};
inline constexpr double kAxisHeight[5] = {2, 3, 4.5, 7, 10};
inline constexpr double kConeShift = 0.16;
}  // namespace region1_constants

// Sine and cosine of the turn of the hinged frame at one distance; for a
// double, or for two distances at once in the lanes of a Pack2.
template <class T>
struct Turn {
  T s;  // sine of the turn
  T c;  // cosine of the turn
};

// The part of the hinged frame's turn that depends on the distance d alone:
// sqrt((d + 9)^2 + 4^2) - sqrt((d - 9)^2 + 4^2) (hinge distance 9, scale 4).
template <class T>
T hinge_profile(T d) {
  using std::sqrt;
  constexpr double hinge_dist = 9.0;   // RE
  constexpr double hinge_scale = 4.0;  // RE
  const T h2(hinge_scale * hinge_scale);
  return sqrt((d + T(hinge_dist)) * (d + T(hinge_dist)) + h2) -
         sqrt((d - T(hinge_dist)) * (d - T(hinge_dist)) + h2);
}

// Its value at d = 1, which normalises the turn.
inline double hinge_norm() { return hinge_profile(1.0); }

// The hinged frame at distance d, whose profile f = hinge_profile(d) is
// given: the turn about y equals the tilt at d = 1 and shrinks farther out,
//   s = sin(psi) / d * f / qn,  c = sqrt(1 - s^2),  qn = hinge_profile(1).
// For a double or, two distances at once (one per lane), a Pack2.
template <class T>
Turn<T> hinge_turn(double sps, T d, T f, double qn) {
  using std::sqrt;
  const T s = T(sps) / d * f / T(qn);
  return {s, sqrt(T(1.0) - s * s)};
}

// s^6.
template <class T>
T pow6(T s) {
  const T s2 = s * s;
  return s2 * s2 * s2;
}

// Two elementary functions of one point at once: for a double in the lanes
// of one Pack2 call, for a lane type one call each (the same bits).
inline void atan2_pair(double y0, double x0, double y1, double x1, double& r0, double& r1) {
  const Pack2 a = vm::atan2_u35(Pack2::of(y0, y1), Pack2::of(x0, x1));
  r0 = a.lane0();
  r1 = a.lane1();
}
template <class T>
void atan2_pair(T y0, T x0, T y1, T x1, T& r0, T& r1) {
  r0 = vm::atan2_u35(y0, x0);
  r1 = vm::atan2_u35(y1, x1);
}
inline void sin_pair(double a0, double a1, double& s0, double& s1) {
  const Pack2 s = vm::sin(Pack2::of(a0, a1));
  s0 = s.lane0();
  s1 = s.lane1();
}
template <class T>
void sin_pair(T a0, T a1, T& s0, T& s1) {
  s0 = vm::sin(a0);
  s1 = vm::sin(a1);
}

// Where a point lies relative to the Region-1 oval (BIRK_1N2's placement,
// Tsyganenko and Stern 1996, section 3): its region as masks (bools for a
// double), its distance, hinged longitude and frame, and the oval's
// northern and southern colatitudes at that longitude.
template <class T, class M>
struct PlacementOf {
  M high, sheet, north, south;
  T r, r3, phia, hs, hc, theta_n, theta_s;
};

template <class T>
auto place_of(const Tilt& tilt, T x, T y, T z) {
  using namespace region1_constants;
  using std::sqrt;
  using M = decltype(x < 0.0);
  PlacementOf<T, M> p;
  const T r2 = x * x + y * y + z * z;
  p.r = sqrt(r2);
  p.r3 = p.r * r2;
  const Turn<T> h = hinge_turn(tilt.sps, p.r, hinge_profile(p.r), region1_loop_sites().qn);
  p.hs = h.s;
  p.hc = h.c;
  const T xa = x * h.c - z * h.s;
  const T za = x * h.s + z * h.c;
  // The hinged longitude and colatitude.
  T phi, thetaa;
  atan2_pair(y, xa, sqrt(xa * xa + y * y), za, phi, thetaa);
  p.phia = select(xa == T(0.0) && y == T(0.0), T(0.0), phi);
  T st, sp;
  sin_pair(thetaa, p.phia / 2.0, st, sp);

  // Colatitude mapped along dipole-like field lines.
  const T f = st / vm::pow(p.r3 + pow6(st) * (1.0 - p.r3), T(kMapExponent));
  T theta0 = vm::asin_u35(f);
  theta0 = select(thetaa > kHalfPi, kPi - theta0, theta0);

  const double tn = (90.0 - kNoonLat) * kDegree;
  const double ts = kPi - tn;
  const double dt = (kNoonLat - kMidnightLat) * kDegree;
  const T shift = dt * (sp * sp);
  p.theta_n = tn + shift;
  p.theta_s = ts - shift;
  p.high = theta0 < p.theta_n - kDelta || theta0 > p.theta_s + kDelta;
  p.sheet = !p.high && (p.theta_n + kDelta < theta0 && theta0 < p.theta_s - kDelta);
  p.north = !p.high && !p.sheet && (p.theta_n - kDelta <= theta0 && theta0 <= p.theta_n + kDelta);
  p.south = !p.high && !p.sheet && !p.north;
  return p;
}

// The point of the same distance and hinged longitude whose mapped
// colatitude is t, on the northern (ce > 0) or southern side, in GSM.
template <class V, class T, class M>
V edge_point_of(const PlacementOf<T, M>& p, T t, M north) {
  using namespace region1_constants;
  using std::sqrt;
  const T se = sqrt(p.r) / vm::pow(p.r3 + 1.0 / pow6(vm::sin(t)) - 1.0, T(kMapExponent));
  const T root = sqrt(1.0 - se * se);
  const T ce = select(north, root, -root);
  T sp, cp;
  vm::sin_cos(p.phia, &sp, &cp);
  const T xa = p.r * se * cp;
  const T ya = p.r * se * sp;
  const T za = p.r * ce;
  return V{xa * p.hc + za * p.hs, ya, -xa * p.hs + za * p.hc};
}

template <class V>
auto distance_of(const V& a, const V& b) {
  using std::sqrt;
  const auto dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return sqrt(dx * dx + dy * dy + dz * dz);
}

// region1_field's source (BIRK_1N2): the high-latitude expansion `high` and
// the plasma-sheet one `sheet` (functions of a point V), each evaluated once
// where some point needs it, at the point itself or, in the zones, at the
// zone's edge point on its side; across a zone the two edges' fields are
// interpolated along the line between the edge points (frac not clamped).
template <class V, class T, class High, class Sheet>
V region1_source_of(const Tilt& tilt, T x, T y, T z, const High& high, const Sheet& sheet) {
  using namespace region1_constants;
  const auto p = place_of(tilt, x, y, z);
  const auto zone = p.north || p.south;
  const V pt{x, y, z};
  V at_high = pt, at_sheet = pt, p1 = pt, p2 = pt;
  if (any(zone)) {
    const T theta_o = select(p.north, p.theta_n, p.theta_s);
    p1 = edge_point_of<V>(p, theta_o - kDelta, p.north);
    p2 = edge_point_of<V>(p, theta_o + kDelta, p.north);
    at_high = select(p.north, p1, select(p.south, p2, pt));
    at_sheet = select(p.north, p2, select(p.south, p1, pt));
  }
  V bh{}, bs{};
  if (any(p.high || zone)) bh = high(at_high);
  if (any(p.sheet || zone)) bs = sheet(at_sheet);
  V b = select(p.high, bh, bs);
  if (any(zone)) {
    const V b1 = select(p.north, bh, bs), b2 = select(p.north, bs, bh);
    const T frac = distance_of(pt, p1) / distance_of(p2, p1);
    b = select(zone, (1.0 - frac) * b1 + frac * b2, b);
  }
  return b;
}

}  // namespace qeb2g::t96
