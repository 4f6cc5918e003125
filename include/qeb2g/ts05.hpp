// qeb2g: the Tsyganenko-Sitnov 2005 (TS05, the author's file "TS04c") model
// of the external magnetospheric field during storms.
//
// Pure functions of their inputs in double precision: no state, no cache.
// The model's sources are those of the 2001 model (qeb2g/t01.hpp), combined
// with amplitudes driven by the storm-time integrals W1..W6 of the solar-wind
// history; status flags as in qeb2g/t01.hpp.
//
// Reference: N. A. Tsyganenko and M. I. Sitnov, "Modeling the dynamics of
// the inner magnetosphere during strong geomagnetic storms", J. Geophys.
// Res. 110, A03208 (2005); the author's release TS04c of 25 Mar 2004 with
// the fix of 14 Mar 2005 and the coefficients of 24 Jun 2006.
#pragma once

#include <array>
#include <span>

#include "qeb2g/t01.hpp"

namespace qeb2g::ts05 {

// The driving parameters of one evaluation.
struct Params {
  double pdyn = 0.0;    // solar-wind dynamic pressure, nPa (> 0)
  double dst = 0.0;     // Dst index, nT
  double by_imf = 0.0;  // interplanetary field, GSM y component, nT
  double bz_imf = 0.0;  // interplanetary field, GSM z component, nT
  std::array<double, 6> w{};  // W1..W6 (Tsyganenko & Sitnov 2005, eq. 7), dimensionless
};

using t01::flag_inside_earth;
using t01::flag_not_converged;
using t01::flag_tailward;
using t01::status_invalid;
using Vec3 = std::array<double, 3>;

// ts05_field: external field of the TS05 model at one point.
//   params    driving parameters (pdyn nPa, Dst nT, IMF By, Bz nT GSM, W1..W6)
//   tilt      dipole tilt angle, radians
//   xyz_gsm   position, GSM, Earth radii
//   b         written: external field bx, by, bz, GSM, nT
// Returns status_invalid (b = NaN) when pdyn <= 0 or any input is not
//   finite; otherwise 0 or an OR of t01::Flag values.
// Notes: inside the magnetopause (sigma < 1.191) the sum of the dipole shield,
//   two tail modes, the symmetric and partial ring currents, the first modes
//   of the Region-1 and Region-2 currents and the penetrated IMF a20 (By, Bz)
//   at the pressure-scaled position; across sigma = 1.196 +- 0.005 blended
//   with the outside value (0, a20 By, a20 Bz) minus the model's dipole
//   (30115 nT RE^3).  Each W enters through the saturation c W/sqrt(W^2+c^2).
//   The stored constants are kept as printed (0.37, 4.7, 0.33333333).
// Reference: Tsyganenko & Sitnov (2005).
int ts05_field(const Params& params, double tilt, const double xyz_gsm[3], double b[3]);

// ts05_field (batch): ts05_field at every position with one parameter set
//   and tilt, the parameter and tilt part computed once; b and status must
//   have pos.size() elements.  Returns 0 (parameters or a tilt outside the
//   domain give every point NaN and status_invalid), or -1 with nothing
//   written when the sizes differ.
int ts05_field(const Params& params, double tilt, std::span<const Vec3> pos, std::span<Vec3> b,
               std::span<int> status);

}  // namespace qeb2g::ts05
