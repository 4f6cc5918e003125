// Region-1 field-aligned (Birkeland) current field of the T96 model, at unit
// amplitude, its shielding field included.
//
// Two linear expansions with fixed coefficients: poleward of the Region-1 oval
// 26 sources (mirrored point dipoles, crossed loops, a loop), equatorward of
// it 79 (conical harmonics and groups of point dipoles); in a zone of
// half-width 0.034906 rad around the oval, in each hemisphere, the two are
// interpolated between the zone's edges.  Where a point lies is decided in a
// hinged frame that follows the tilt near the Earth and less of it farther
// out, after mapping its colatitude along dipole-like field lines.
//
// Reference: N. A. Tsyganenko and D. P. Stern, "Modeling the global magnetic
// field of the large-scale Birkeland current systems", J. Geophys. Res. 101,
// 27187 (1996).
#pragma once

#include "t96/elementary.hpp"
#include "t96/tilt.hpp"
#include "t96/vec.hpp"

namespace qeb2g::t96 {

// region1_field: Region-1 field, shielded.
//   psi      dipole tilt, radians
//   x, y, z  GSM position times the pressure scale factor, Earth radii
// Returns the field, GSM components, unit amplitude (the driver multiplies by
//   the Region-1 amplitude).
// Notes: stored constants: degree factor 0.01745329, pi 3.141592654, mapping
//   exponent 0.1666666667, hemisphere threshold 1.5707963; oval at 78 degrees
//   latitude at noon and 70 at midnight.  Nothing guards r = 0.
Vec3 region1_field(double psi, double x, double y, double z);
// The same for a tilt given with its sine and cosine.
Vec3 region1_field(const Tilt& tilt, double x, double y, double z);

// Where a point lies relative to the Region-1 oval.
enum class Region1Region { high_latitude, plasma_sheet, northern_zone, southern_zone };

// region1_region: the region of a point (GSM, scaled, Earth radii) for tilt
// psi, as region1_field decides it.
Region1Region region1_region(double psi, double x, double y, double z);

// region1_loop_basis: the 26 basis fields of the high-latitude expansion.
//   x, y, z  GSM position (scaled), Earth radii;  psi  tilt, radians
//   L        written: basis fields L[0..25]
// Notes: 0-11 z-directed dipoles, mirrored in y unless on the y = 0 line;
//   12-23 x-directed dipoles times sin psi; 24 crossed loops; 25 a loop.  The
//   dipole sites and loops sit in the hinged frame at their own distance.
void region1_loop_basis(double x, double y, double z, double psi, Vec3 L[26]);

// region1_conical_basis: the 79 basis fields of the plasma-sheet expansion.
//   x, y, z  GSM position (scaled), Earth radii;  psi  tilt, radians
//   K        written: basis fields K[0..78]
// Notes: 0-4 conical harmonics centred at x = -0.16 of the tilt-turned frame;
//   5-31 nine off-axis dipole groups (three each); 32-58 their counterparts
//   times sin psi; 59-68 five axis dipole pairs (two each); 69-78 their
//   counterparts times sin psi.
void region1_conical_basis(double x, double y, double z, double psi, Vec3 K[79]);

// region1_high_latitude: sum of c1[i] L[i], i = 0..25.
Vec3 region1_high_latitude(double x, double y, double z, double psi);

// region1_plasma_sheet: sum of c2[i] K[i], i = 0..78.
Vec3 region1_plasma_sheet(double x, double y, double z, double psi);

// region1_shield: box-harmonic shielding field, n = 4, of the Region-1
// currents.
//   psi  tilt, radians;  x, y, z  GSM position (scaled), Earth radii
Vec3 region1_shield(double psi, double x, double y, double z);
Vec3 region1_shield(const Tilt& tilt, double x, double y, double z);

// The fixed parts of the high-latitude expansion, evaluated once at load
// time: the dipole sites (xd0, yd) = (ai 1.12541, bi 0.945719), their
// distances d and hinge profiles f, the profiles of the crossed loops' and
// the loop's distances, the profile at distance 1 (qn), and the crossed loops
// with the cosine and sine of their inclination.
struct Region1LoopSites {
  double xd0[12], yd[12], d[12], f[12];
  double crossed_f, loop_f, qn;
  CrossedLoops crossed;
};
const Region1LoopSites& region1_loop_sites();

}  // namespace qeb2g::t96
