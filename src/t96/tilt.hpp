// The dipole tilt angle with its sine and cosine, formed once per evaluation
// and handed to every source that needs them.
#pragma once

#include "t96/vmath.hpp"

namespace qeb2g::t96 {

struct Tilt {
  double psi;  // dipole tilt angle, radians
  double sps;  // sin(psi)
  double cps;  // cos(psi)
};

// tilt_of: psi with sin(psi) and cos(psi).
inline Tilt tilt_of(double psi) {
  Tilt t{psi, 0.0, 0.0};
  vm::sin_cos(psi, &t.sps, &t.cps);
  return t;
}

}  // namespace qeb2g::t96
