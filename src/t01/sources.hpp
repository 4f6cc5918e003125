// The field sources the 2001 model (T01) and the 2005 model (TS05) have in
// common, each of unit amplitude: the dipole's box-harmonic shield, the two
// tail modes (bent, warped, shielded current disks), the Region-1 and
// Region-2 Birkeland cones with their shields, and the symmetric and partial
// ring currents with their shields.  Both models evaluate the same routines
// with the same tables; they differ in how they set the nonlinear parameters
// below and combine the unit fields.
//
// Every function is a pure function of its arguments: no state, no cache.
// Elementary functions are the 1996 model's SLEEF wrappers (t96/vmath.hpp),
// so results are the same on every machine.
//
// Reference: N. A. Tsyganenko, J. Geophys. Res. 107(A8), 1179 and 1176
// (2002); N. A. Tsyganenko and M. I. Sitnov, J. Geophys. Res. 110, A03208
// (2005); N. A. Tsyganenko, J. Geophys. Res. 100, 5599 (1995) (box-harmonic
// shields, deformed current systems); N. A. Tsyganenko and M. Peredo,
// J. Geophys. Res. 99, 199 (1994) (current disks).
#pragma once

#include "t96/vec.hpp"

namespace qeb2g::t01 {

using V3 = t96::Vec3;

// The box-harmonic shields that turn their two sets of harmonics in the
// x-z plane by multiples of the tilt.
enum Shield : int { shield_dipole, shield_r11, shield_r12, shield_r21, shield_r22, shield_src,
                    shield_prc, shield_count };

// The dipole tilt with its sine and cosine and, for each shield, the sine
// and cosine of its two turning angles (tilt times the table's factors):
// what depends on the tilt alone, computed once per parameter set and tilt.
struct Tilt {
  double ps = 0.0;
  double sps = 0.0;
  double cps = 1.0;
  double turn_s[shield_count][2] = {};
  double turn_c[shield_count][2] = {};
};
Tilt make_tilt(double ps);

// The nonlinear parameters of one parameter set (the author's COMMON blocks
// /TAIL/, /BIRKPAR/, /RCPAR/, /G/, /RH0/).
struct Shape {
  double dxshift1 = 0.0;  // x shifts of tail modes 1 and 2, RE
  double dxshift2 = 0.0;
  double d = 0.0;         // tail sheet half-thickness, RE
  double deltady = 0.0;   // its flaring with y
  double xkappa1 = 1.0;   // Region-1 and Region-2 size factors
  double xkappa2 = 1.0;
  double sc_sy = 1.0;     // symmetric and partial ring-current size factors
  double sc_pr = 1.0;
  double phi = 0.0;       // partial ring current's rotation from midnight to dusk, rad
  double g = 0.0;         // tail warping parameter
  double rh0 = 8.0;       // tail hinging distance, RE
};

// The unit fields at a (pressure-scaled) GSM position.
struct Sources {
  V3 cf;              // dipole shield (SHLCAR3X3)
  V3 t1, t2;          // tail modes 1 and 2 (DEFORMED)
  V3 src, prc;        // symmetric and partial ring currents (FULL_RC)
  V3 r11, r12, r21, r22;  // Region 1 and 2, modes 1 and 2 (BIRK_TOT)
};

// Which of the optional sources to evaluate: TS05 uses the first modes of
// the Birkeland currents only.
struct Needs {
  bool birkeland_mode2 = true;
};

// The field of the conical Birkeland current system (Tsyganenko 1991; the
// author's FIALCOS), mode n, at spherical (r, theta, phi) of the cone frame:
// b_theta and b_phi (b_r = 0), for a cone of half-angle theta0 with a current
// layer of half-width dt.  tan(theta/2) and cot(theta/2) are taken from the
// half angle, so the field is finite and smooth up to the axis.
void conical_field(double r, double theta, double phi, int n, double theta0, double dt,
                   double& btheta, double& bphi);

// The Earth's dipole as these models write it: moment 30115 nT RE^3
// (epoch 2000), GSM, nT.
V3 dipole(const Tilt& t, const V3& p);

// The two tail modes, bent in x-z and warped in y-z by the tilt (DEFORMED,
// WARPED, UNWARPED, TAILDISK, SHLCAR5X5).
void tail_modes(const Tilt& t, const Shape& s, const V3& p, V3& b1, V3& b2);

// The box-harmonic shields: the dipole's (2 x 9 box harmonics, tilted;
// SHLCAR3X3) and the Birkeland and ring-current systems' 86-entry ones
// (BIRK_SHL, RC_SHIELD).  What the shields of one parameter set share: the tilt, the
// x scale of each 86-entry shield (the size factor minus 1.1 or 1.0), the
// factor of each field (the cube of the ring currents' size factors; the
// Birkeland shields take none) and whether the Birkeland second modes'
// shields are needed.
struct ShieldSetup {
  const Tilt* tilt = nullptr;
  double x_sc[shield_count] = {};
  double fac[shield_count] = {};
  bool mode2 = true;
};
ShieldSetup shield_setup(const Tilt& t, const Shape& s, Needs needs);

// The fields of the shields at one point, by Shield id (the Birkeland
// second modes' entries unset without mode2).
struct ShieldFields {
  V3 f[shield_count];
};
ShieldFields shields(const ShieldSetup& su, const V3& p);

// The unit fields without the shields (cf unset): the tail modes, the
// Birkeland cones (BIRK_TOT's BIRK_1N2), the ring currents' loops (FULL_RC's
// SRC_PRC).  With given (the point's tail modes and Birkeland frames from
// the four-lane evaluation, shields_x4.hpp) those are taken as given.
// add_shields completes them: the same bits as all_sources, whichever lane
// type evaluated the shields, tails and frames.
struct LaneParts;
Sources unshielded_sources(const Tilt& t, const Shape& s, const V3& p, Needs needs,
                           const LaneParts* given);
void add_shields(Sources& s, const ShieldFields& sh, Needs needs);

// All unit fields at the scaled position p.
Sources all_sources(const Tilt& t, const Shape& s, const V3& p, Needs needs);

// The position in the tilt-hinged magnetopause frame found by fixed-point
// iteration (x, z rotated by the local tilt asin(sin(tilt)/(1+(r/RH)^3)^k)),
// and whether the iteration met its stop rule |dx|+|dz| <= 1e-6 RE within
// max_unwarp_steps.  Its sigma is the ellipsoidal boundary coordinate.
struct Magnetopause {
  double sigma = 0.0;
  bool converged = true;
};
inline constexpr int max_unwarp_steps = 100;
Magnetopause magnetopause_sigma(const Tilt& t, const V3& p, double rh0, double rh2, double am,
                                double x0);

}  // namespace qeb2g::t01
