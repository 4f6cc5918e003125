// The dipole tilt angle with its sine and cosine, formed once per evaluation
// and handed to every source that needs them.
#pragma once

#include <cmath>

namespace qeb2g::t96 {

struct Tilt {
  double psi;  // dipole tilt angle, radians
  double sps;  // sin(psi)
  double cps;  // cos(psi)
};

// tilt_of: psi with sin(psi) and cos(psi) (one sincos; the library gives the
// same bits for both as separate sin and cos calls).
inline Tilt tilt_of(double psi) { return {psi, std::sin(psi), std::cos(psi)}; }

}  // namespace qeb2g::t96
