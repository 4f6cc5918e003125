// The part of an evaluation that the 2001 and 2005 drivers share: the
// combination of the unit sources with their amplitudes inside the
// magnetopause, the blend across the boundary layer, the outside field and
// the point's flags.  Each driver fills a Combination from its parameters.
#pragma once

#include <array>
#include <span>

#include "t01/sources.hpp"

namespace qeb2g::t01 {

struct Combination {
  Tilt tilt;
  Shape shape;
  double xappa = 1.0, xappa3 = 1.0;  // pressure scale factor and its cube
  double am = 0.0, x0 = 0.0;         // magnetopause size and nose shift, RE
  double s0 = 0.0, dsig = 0.0;       // boundary sigma and the layer's half-width
  double rh2 = 0.0;                  // z-dependence of the magnetopause frame's hinge
  // Amplitudes of the dipole shield, the tail modes, the ring currents and
  // the Birkeland currents (a_r12, a_r22 only with needs.birkeland_mode2).
  double a_cf = 0.0, tamp1 = 0.0, tamp2 = 0.0, a_src = 0.0, a_prc = 0.0;
  double a_r11 = 0.0, a_r12 = 0.0, a_r21 = 0.0, a_r22 = 0.0;
  V3 imf;  // the penetrated IMF (0, f By, f Bz), inside and outside
  Needs needs;
};

// The field at the GSM position pos (RE), nT; returns 0, a set of Flag bits
// (qeb2g/t01.hpp), or status_invalid (NaN) for a non-finite position.
int evaluate(const Combination& c, const std::array<double, 3>& pos, std::array<double, 3>& b);

// evaluate at every position; c == nullptr (parameters outside the domain)
// gives every point NaN and status_invalid.  Returns 0, or -1 with nothing
// written when b or status differ in size from pos.
int evaluate_batch(const Combination* c, std::span<const std::array<double, 3>> pos,
                   std::span<std::array<double, 3>> b, std::span<int> status);

// Inside sigma < s0 - dsig the inside field; in the layer s0 +- dsig the
// inside and outside fields blended linearly in sigma, each with the
// model's dipole added back (the author's EXTALL / EXTERN).
V3 blend_boundary(const Tilt& t, const V3& p, const V3& inside, const V3& outside, double sigma,
                  double s0, double dsig);

// The flags of a point: not converged, tailward of x = -15 RE, inside the Earth.
int point_flags(const V3& p, bool converged);

}  // namespace qeb2g::t01
