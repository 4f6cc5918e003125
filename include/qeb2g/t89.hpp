// Tsyganenko 1989 external magnetospheric field model.
//
// Reference: N. A. Tsyganenko, A magnetospheric magnetic field model with a
// warped tail current sheet, Planet. Space Sci. 37, 5 (1989).
#pragma once

namespace qeb2g::mag {

// t89_field: external field of the 1989 model at one point: a two-mode tail
// current sheet and a ring current on a sheet hinged and warped by the
// dipole tilt, a pair of terms centred at z = +-30 RE, and a closure term
// decaying as exp(x/A20).
//   pos    position x, y, z in GSM (Earth radii)
//   level  activity level, 0 to 5; fractional levels interpolate linearly
//          between the six tabulated sets of A1-A15 and A20-A28, and
//          A16-A19 are derived after every interpolation
//   sps    sine of the dipole tilt angle
//   cps    cosine of the dipole tilt angle (sps*sps + cps*cps = 1 is not
//          checked; cps = 0 gives non-finite components, the model divides
//          by 2 cps)
//   b      out: field bx, by, bz in GSM (nT), external sources only
// Returns 0.
// Levels: below 0 (and -inf) is taken as level 0; 5 and above (and +inf)
// uses the level-5 set; a NaN level gives NaN components and leaves the
// cache alone. The coefficients are kept in a thread-local cache with the
// level they were made for (start level -5.0) and recomputed only when the
// level moves by more than 0.1 from it, so a level within 0.1 of the stored
// one gives the stored level's field.  The cache belongs to this entry
// point alone: batches, fields and traces evaluate the model with the
// coefficients of exactly their level. exp(x/A20) overflows only at x of
// thousands of RE.
int t89_field(const double pos[3], double level, double sps, double cps, double b[3]);

}  // namespace qeb2g::mag
