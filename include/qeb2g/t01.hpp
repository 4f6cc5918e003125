// qeb2g: the Tsyganenko 2001 (T01, "T01_01") model of the external
// magnetospheric field, for storm-time and quiet conditions.
//
// Pure functions of their inputs in double precision: no state, no cache, so
// results are the same whatever was evaluated before and on any thread.  (The
// author's routine takes single-precision arguments; this interface is double
// throughout.)
//
// Reference: N. A. Tsyganenko, "A model of the near magnetosphere with a
// dawn-dusk asymmetry", J. Geophys. Res. 107(A8), 1179 and 1176 (2002),
// papers 1 and 2; the author's release T01_01c of 8 Aug 2001 with the
// coefficients of 24 Jun 2006.
#pragma once

#include <array>
#include <span>

namespace qeb2g::t01 {

// The driving parameters of one evaluation.
struct Params {
  double pdyn = 0.0;    // solar-wind dynamic pressure, nPa (> 0)
  double dst = 0.0;     // Dst index, nT
  double by_imf = 0.0;  // interplanetary field, GSM y component, nT
  double bz_imf = 0.0;  // interplanetary field, GSM z component, nT
  double g1 = 0.0;      // solar-wind index G1 (Tsyganenko 2002b, eq. 1), dimensionless
  double g2 = 0.0;      // solar-wind index G2 (Tsyganenko 2002b, eq. 2), dimensionless
};

// Flags of one evaluated point (bits of the returned status).
enum Flag : int {
  flag_not_converged = 1,  // the magnetopause frame's iteration met no stop rule in 100 steps
  flag_tailward = 2,       // x < -15 RE: beyond the model's stated domain (value still computed)
  flag_inside_earth = 4,   // r < 1 RE: the field there is meaningless (value still computed)
};
// Returned when the parameters or the inputs are outside the model's domain.
inline constexpr int status_invalid = -1;

// t01_field: external field of the T01 model at one point.
//   params    driving parameters (pdyn nPa, Dst nT, IMF By, Bz nT GSM, G1, G2)
//   tilt      dipole tilt angle, radians
//   xyz_gsm   position, GSM, Earth radii
//   b         written: external field bx, by, bz, GSM, nT
// Returns status_invalid (b = NaN) when pdyn <= 0 or any input is not
//   finite; otherwise 0 or an OR of Flag values.
// Notes: inside the model magnetopause (sigma < 1.193) the sum of the dipole
//   shield, two tail modes, the symmetric and partial ring currents, Region-1
//   and Region-2 currents (two modes each) and the penetrated IMF at the
//   pressure-scaled position; across sigma = 1.196 +- 0.003 that sum is
//   blended with the outside value, which is (0, f By, f Bz) minus the
//   model's own dipole (30115 nT RE^3), f = a24 + a25 sin^2(theta/2) with
//   theta the IMF clock angle.  Dst* = 0.8 Dst - 13 sqrt(pdyn).  The stored
//   constants are kept as printed (the clock-angle offset 6.283185307, the
//   rotation angle's 1.5707963, the exponent 0.33333333).  The conical
//   Birkeland fields take tan and cot of half the polar angle from the half
//   angle itself (the published forms lose all digits within 1e-8 rad of a
//   cone axis; see docs/deviations.md).
// Reference: Tsyganenko (2002a,b).
int t01_field(const Params& params, double tilt, const double xyz_gsm[3], double b[3]);

using Vec3 = std::array<double, 3>;

// t01_field (batch): t01_field at every position of pos with one parameter
//   set and tilt; the parameter and tilt part is computed once.
//   pos     positions, GSM, RE
//   b       written: fields, GSM, nT (b.size() == pos.size())
//   status  written: each point's status as t01_field returns it
//           (status.size() == pos.size())
// Returns 0 (parameters or a tilt outside the domain give every point NaN
//   and status_invalid), or -1 with nothing written when the sizes differ.
int t01_field(const Params& params, double tilt, std::span<const Vec3> pos, std::span<Vec3> b,
              std::span<int> status);

}  // namespace qeb2g::t01
