// Shielding field of the Earth's dipole in the 1996 model: the field of the
// magnetopause currents that cancel the dipole's normal component on the
// model magnetopause of the reference size (dynamic pressure 2 nPa).
//
// A sum of cylindrical harmonics about the x axis, J0 and J1 of rho / scale
// times exp(x / scale), fitted separately for the dipole components
// perpendicular to and along the Sun-Earth line; the tilt mixes the two.
// Double precision, pure functions.
//
// Reference: N. A. Tsyganenko, "Modeling the Earth's magnetospheric magnetic
// field confined within a realistic magnetopause", J. Geophys. Res. 100, 5599
// (1995); Abramowitz & Stegun, Handbook of Mathematical Functions, 9.4.1,
// 9.4.3, 9.4.4, 9.4.6.
#pragma once

#include "t96/tilt.hpp"
#include "t96/vec.hpp"

namespace qeb2g::t96 {

// dipole_shield: shielding field of the dipole.
//   tilt      dipole tilt angle, radians
//   x, y, z   GSM position at the reference size (the driver passes the
//             pressure-scaled position), RE
// Returns the field, nT, for the model's dipole moment: the perpendicular
//   expansion times cos(tilt) plus the parallel one times sin(tilt).
Vec3 dipole_shield(double tilt, double x, double y, double z);
// The same for a tilt given with its sine and cosine.
Vec3 dipole_shield(const Tilt& tilt, double x, double y, double z);

// shield_perp: expansion for the dipole component perpendicular to the
//   Sun-Earth line.
//   a         twelve coefficients: amplitudes a[0..5], scale lengths a[6..11]
//             (RE); term i uses entries i and i + 6 (numbered from 1)
//   x, y, z   GSM position, RE
// Returns the field.
// Notes: terms 1-3 and 4-6 are two different harmonic families.  Below
//   rho = sqrt(y^2 + z^2) = 1e-8 the angle is taken as phi = 90 deg and rho
//   is replaced by 1e-8, because this expansion divides by rho / scale.
Vec3 shield_perp(const double a[12], double x, double y, double z);

// shield_par: expansion for the dipole component along the Sun-Earth line.
//   Arguments and table layout as shield_perp.
// Notes: below rho = 1e-10 the angle is taken as phi = 90 deg; rho itself is
//   kept, since this expansion never divides by it.
Vec3 shield_par(const double a[12], double x, double y, double z);

// bessel_j0, bessel_j1: Bessel functions of the first kind, orders 0 and 1.
//   x         argument (the model passes values >= 0)
// Notes: |x| < 3 the polynomial series A&S 9.4.1 (J0) and 9.4.4 (J1); |x| >= 3
//   the asymptotic modulus-and-phase forms 9.4.3 and 9.4.6, which take
//   sqrt(x) itself (NaN for x <= -3).  Absolute error about 1e-7.
double bessel_j0(double x);
double bessel_j1(double x);

// bessel_j: J0(x) for order 0, J1(x) for any other order (only 0 and 1 are
//   ever requested).
double bessel_j(double x, int order);

}  // namespace qeb2g::t96
