// Interconnection field of the 1996 model: the part of the interplanetary
// magnetic field that penetrates the magnetopause.
//
// Reference: N. A. Tsyganenko, Proc. ICS-3, ESA SP-389, 181 (1996).
#pragma once

#include "t96/pack2.hpp"
#include "t96/vec.hpp"

namespace qeb2g::t96 {

// interconnection_field: penetrated interplanetary field inside the
//   magnetosphere, for a transverse IMF of unit strength.
//   x, y, z   pressure-scaled position in the frame rotated about the x axis
//             by the IMF clock angle (IMF along +z of that frame), RE
// Returns the field in the rotated frame.
// Notes: a potential field, nine harmonics exp(x sqrt(1/P_i^2 + 1/R_k^2))
//   cos(y / P_i) sin(z / R_k), amplitude l = 3(i-1) + k; it grows towards
//   the Sun and is meant for points inside the magnetopause and its boundary
//   layer.  The reciprocal scales 1/P_i, 1/R_k are compile-time constants,
//   so the function keeps no state.
Vec3 interconnection_field(double x, double y, double z);

// One harmonic (i, k) of interconnection_field, for a double or a lane type:
//   (-sq e cy sz, rp e sy sz, -rr e cy cz), sq = sqrt(rp^2 + rr^2),
// e = exp(x sq), (cy, sy) the cosine and sine of y rp, (cz, sz) those of
// z rr, rp = 1/P_i, rr = 1/R_k.
template <class T, class Q>
Components<T> interconnection_term(Q sq, double rp, double rr, T e, T cy, T sy, T cz, T sz) {
  return {-sq * e * cy * sz, rp * e * sy * sz, -rr * e * cy * cz};
}

}  // namespace qeb2g::t96
