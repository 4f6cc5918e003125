// The hinged frame of the 1996 model's Region-1 expansion (region1.cpp),
// written once for a double and for lane types (Pack2, Pack4), the same
// operations in every lane.  A lane type's sqrt must be declared before this
// header is included.
#pragma once

#include <cmath>

namespace qeb2g::t96 {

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
