// Region-2 field-aligned (Birkeland) current field of the T96 model, at unit
// amplitude, its shielding field included.
//
// The source field is worked out in a frame turned about y by the tilt.  A
// scalar xi, zero on a stretched dipole-like shell through the Region-2 oval,
// positive inside it and negative outside, chooses among an inner, a sheet and
// an outer representation, with two smooth blend bands between them.
//
// Reference: N. A. Tsyganenko and D. P. Stern, "Modeling the global magnetic
// field of the large-scale Birkeland current systems", J. Geophys. Res. 101,
// 27187 (1996).
#pragma once

#include "t96/elementary.hpp"
#include "t96/tilt.hpp"
#include "t96/vec.hpp"

namespace qeb2g::t96 {

// region2_field: Region-2 field, shielded.
//   psi      dipole tilt, radians
//   x, y, z  GSM position times the pressure scale factor, Earth radii
// Returns the field, GSM components, unit amplitude (the driver multiplies by
//   20 times the Region-1 amplitude).
// Notes: region2_shield + region2_source at the same point; the source
//   through this thread's Region-2 tilt cache (region2_source).
Vec3 region2_field(double psi, double x, double y, double z);
// The same for a tilt given with its sine and cosine, without the cache: a
// pure function.
Vec3 region2_field(const Tilt& tilt, double x, double y, double z);

// region2_shield: box-harmonic shielding field, n = 2, of the Region-2
// currents.
//   x, y, z  GSM position (scaled), Earth radii;  psi  tilt, radians
Vec3 region2_shield(double x, double y, double z, double psi);
Vec3 region2_shield(double x, double y, double z, const Tilt& tilt);

// region2_source: the unshielded Region-2 field, GSM components, as the
// host's single-point form keeps it.
//   x, y, z  GSM position (scaled), Earth radii;  psi  tilt, radians
// Notes: keeps this thread's Region-2 tilt cache, the one t96_field uses
//   (tilt +infinity at load, so the first call fills it; refilled when the
//   tilt moves by more than 1e-10): region2_source_turned with the cached
//   cosine and sine.  A non-finite tilt gives NaN and leaves the cache
//   alone.  Defined with the host's entry points (host.cpp).
Vec3 region2_source(double x, double y, double z, double psi);
// The same with the sine and cosine of psi at hand, without the cache: a
// pure function.
Vec3 region2_source(double x, double y, double z, const Tilt& tilt);

// region2_source_turned: the unshielded Region-2 field worked out in the
// frame turned about y by the angle of cosine cps and sine sps (the tilt's,
// or the host's cached pair, t96_field): the band's mix of the
// representations times the normalisation -0.02, turned back to GSM.
Vec3 region2_source_turned(double x, double y, double z, double cps, double sps);

// The five bands of xi and the weights of the representations in each.
enum class Region2Band { outer, outer_blend, sheet, inner_blend, inner };

struct Region2Weights {
  Region2Band band;
  double outer;  // weight of region2_outer
  double sheet;  // weight of region2_sheet
  double inner;  // weight of region2_inner
};

// region2_weights: the band of xi and the weights (normalisation -0.02
// included) that region2_source gives each representation; a weight of a
// representation the band does not use is 0.
// Notes: band bounds -(da + db), -da + db, da - db, da + db with da = 0.03,
//   db = 0.015, i.e. -0.045, -0.015, 0.015, 0.045.  A NaN xi falls in the
//   inner band.
Region2Weights region2_weights(double xi);

// region2_xi: the shell coordinate of a point of the turned frame.
//   x, y, z  turned-frame position, Earth radii
// Returns xi = alpha - sin^2 theta: alpha = s2 / (f^2 + g^2 + h^2)^1.5 of the
//   stretched coordinates (f, g, h), theta the oval's colatitude at the
//   point's longitude (21 degrees at noon, 5.5 degrees more at midnight).
//   Points with f^2 + g^2 < 1e-5 (near the z axis) get xi = -1.
// Notes: nothing is stretched within r0 = 1.21563 RE.
double region2_xi(double x, double y, double z);

// region2_inner: field inside the shell (turned frame): five conical
// harmonics, two dipole lines and a four-loop system.
Vec3 region2_inner(double x, double y, double z);

// region2_outer: field outside the shell (turned frame): three crossed-loop
// pairs, a loop and a four-loop system.
Vec3 region2_outer(double x, double y, double z);

// region2_sheet: field of the current sheet around the shell (turned frame).
// Notes: recomputes xi at the point; the second form takes the xi already
//   computed for the same point (identical result, one evaluation less).
Vec3 region2_sheet(double x, double y, double z);
Vec3 region2_sheet(double x, double y, double z, double xi);

// profile_odd: latitude profile of the sheet's x and y components.
//   s  cosine of the colatitude;  a  exponent
// Returns sqrt(-2 a e) s exp(a s^2) for a < 0, else s exp(a (s^2 - 1)),
//   e = 2.718281828459 (stored value).
double profile_odd(double s, double a);

// profile_even: latitude profile of the sheet's z component.
// Returns exp(a s^2) for a <= 0, else exp(a (s^2 - 1)).
double profile_even(double s, double a);

// blend_step: smooth step from 0 at xi0 - d through 0.5 at xi0 to 1 at
// xi0 + d, built of two rational cubic pieces.
//   xi  the coordinate;  xi0  centre;  d  half-width
// Returns the step, in [0, 1].
// Notes: its constant k = 2 d^3 is fixed by this thread's first call and
//   kept whatever d later calls pass (the single-point form, host.cpp).  The
//   model always passes d = 0.015: its evaluation uses k = kBlendK
//   (region2_terms.hpp), what that first call fixes.
double blend_step(double xi, double xi0, double d);

// The fixed parts of the Region-2 representations, evaluated once at load
// time: the inner and outer four-loop systems, the outer crossed loops, and
// the factors sqrt(-2 a e) of the sheet's odd profiles (x and y, exponent j
// at j - 1; 0 for a >= 0).
struct Region2Fixed {
  FourLoops inner_loops, outer_loops;
  CrossedLoops outer_crossed[3];
  double odd_x[5], odd_y[5];
};
const Region2Fixed& region2_fixed();

}  // namespace qeb2g::t96
