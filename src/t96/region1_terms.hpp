// The stored constants of the 1996 model's Region-1 expansion (region1.cpp),
// and its hinged frame written once for a double and for lane types (Pack2,
// Pack4), the same operations in every lane.  A lane type's sqrt must be
// declared before this header is included.
#pragma once

#include <cmath>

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

}  // namespace qeb2g::t96
