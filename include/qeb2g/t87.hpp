// Tsyganenko 1987 external magnetospheric field model.
//
// Reference: N. A. Tsyganenko, Global quantitative models of the geomagnetic
// field in the cislunar magnetosphere for different disturbance levels,
// Planet. Space Sci. 35, 1347 (1987).
//
// Common arguments:
//   pos    position x, y, z in GSM (Earth radii)
//   level  activity level, 0 to 5; fractional levels interpolate linearly
//          between the six tabulated coefficient sets
//   sps    sine of the dipole tilt angle
//   cps    cosine of the dipole tilt angle (sps*sps + cps*cps = 1 is not
//          checked)
//   b      out: field bx, by, bz in GSM (nT), external sources only
// Levels: below 0 (and -inf) is taken as level 0; 5 and above (and +inf)
// uses the level-5 set; a NaN level gives NaN components and leaves the
// caches alone. Each source keeps a thread-local cache of its coefficients
// with the level they were made for (start level -5.0): they are
// recomputed only when the level moves by more than 0.05 from it, so a
// level within 0.05 of the stored one gives the stored level's field.  The
// caches belong to these entry points alone: batches, fields and traces
// evaluate the model with the coefficients of exactly their level.
// Return value: always 0.
#pragma once

namespace qeb2g::mag {

// t87_field: the model field, per component ring + tail + closure (added
// in that order).
int t87_field(const double pos[3], double level, double sps, double cps, double b[3]);

// t87_ring: ring current, axially symmetric about the dipole axis
// (coefficients b_rc, a_rc). Note the argument order of the three sources:
// position, field, sps, cps, level.
int t87_ring(const double pos[3], double b[3], double sps, double cps, double level);

// t87_tail: tail current sheet at z = rh*sps with two image sheets of half
// the opposite current at z = +-30 RE, three current modes, a Lorentzian
// cross-tail profile (coefficients x0, d, ly, rh, amp1, amp2, amp3).
// by is exactly 0 (NaN for a NaN level); cps is not used.
// Stored constants, kept on purpose: half pi 1.570796326794865 (3.2e-14
// below pi/2) and 1/pi 0.3183098861837971 (6.4e-15 above 1/pi).
int t87_tail(const double pos[3], double b[3], double sps, double cps, double level);

// t87_closure: magnetopause and closure currents, an expansion in
// exp(x/dx) and exp(2x/dx) with polynomial factors in y and z
// (coefficients dx, K1 to K22). Overflows only at |x| of thousands of RE.
int t87_closure(const double pos[3], double b[3], double sps, double cps, double level);

}  // namespace qeb2g::mag
