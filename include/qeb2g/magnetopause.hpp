// qeb2g: the magnetopause of Shue et al. (1998).
//
//   r = r0 (2 / (1 + cos theta))^alpha
//   r0 = (10.22 + 1.29 tanh(0.184 (Bz + 8.14))) Pdyn^(-1/6.6)       (RE)
//   alpha = (0.58 - 0.007 Bz) (1 + 0.024 ln Pdyn)
// theta is the angle between the position and the +x axis; the surface is a
// surface of revolution about the x axis.  Pdyn is the solar wind's dynamic
// pressure (nPa), Bz the IMF's z component (nT).  The paper fits the surface
// in aberrated GSM; here it is taken about the GSM x axis, as is common for
// tracing and for flags of positions.
//
// Reference: J.-H. Shue et al., Magnetopause location under extreme solar
// wind conditions, J. Geophys. Res. 103, 17691 (1998), eqs. 9 and 10.
#pragma once

#include <span>

namespace qeb2g::magnetopause {

// The surface's two parameters.  Both are NaN for a pressure that is not
// finite and > 0, or a Bz that is not finite.
struct Shue98 {
  double r0 = 0;     // subsolar standoff distance, RE
  double alpha = 0;  // flaring exponent (the tail opens for alpha >= 0.5)
};

// shue98: the surface for a dynamic pressure pdyn (nPa) and IMF Bz (nT).
Shue98 shue98(double pdyn, double bz);

// shue98_radius: the surface's distance from the Earth's centre (RE) in the
// direction at angle theta from +x, given by cos theta (-1 < cos_theta <= 1;
// -1 gives +inf for alpha > 0).
double shue98_radius(const Shue98& s, double cos_theta);

// Where a point lies with respect to the surface.
struct Position {
  double standoff = 0;    // r0, RE
  double surface_r = 0;   // the surface's r in the point's direction, RE
  double distance = 0;    // signed least distance to the surface, RE: < 0 inside
  bool inside = false;    // r < surface_r (the origin is inside)
};

// shue98_position: a GSM point (RE) against the surface for pdyn and bz.
// The least distance is found on the meridian through the point, to about
// 1e-9 RE.  Every field is NaN (inside false) for invalid pdyn or bz or a
// point that is not finite.
Position shue98_position(double pdyn, double bz, const double gsm[3]);

// shue98_inside: shue98_position(...).inside for many points with their own
// pdyn and bz.  Returns 0, or -1 (nothing written) when the spans' sizes
// differ (gsm holds 3 values a point).
int shue98_inside(std::span<const double> pdyn, std::span<const double> bz,
                  std::span<const double> gsm, std::span<unsigned char> inside);

}  // namespace qeb2g::magnetopause
