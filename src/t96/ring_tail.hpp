// Ring current and cross-tail current of the 1996 model, at unit amplitude.
//
// The three equatorial current systems (ring current, tail modes 2 and 3)
// live in one current sheet that is bent with the dipole tilt (the bend
// grows with distance and saturates beyond a hinging distance of 9 RE) and,
// for the tail, warped in the y-z plane.  Each system's field is the field of
// its own currents plus that of the magnetopause currents shielding it.
// Double precision; positions GSM, already multiplied by the pressure scale
// factor, in RE.
//
// Reference: N. A. Tsyganenko, "Modeling the Earth's magnetospheric magnetic
// field confined within a realistic magnetopause", J. Geophys. Res. 100, 5599
// (1995); N. A. Tsyganenko, Proc. ICS-3, ESA SP-389, 181 (1996).
#pragma once

#include "t96/vec.hpp"

namespace qeb2g::t96 {

// The bent and warped current sheet at one point (nineteen values), for a
// double or a lane type (one point per lane; sheet_terms.hpp computes it).
template <class T>
struct SheetGeometryOf {
  T cos_bend{};     // cosine of the effective sheet tilt at the point
  T sin_bend{};     // sine of the effective sheet tilt
  T bend_rate{};    // derivative factor of the effective tilt
  T mode3_shift{};  // z shift of the tail mode 3 sheet, RE
  T warp_z{};       // y-z warping displacement of the sheet, RE
  T sheet_half{};   // half-thickness of the tail mode 2 sheet, RE
  T x_bent{};       // x in the bent frame, RE
  T z_bent{};       // z in the bent frame, warp included, RE
  T dxb_dx{};       // derivatives of x_bent
  T dxb_dy{};
  T dxb_dz{};
  T dzb_dx{};       // derivatives of z_bent (dzb_dy includes the warp)
  T dzb_dy{};
  T dzb_dz{};
  T zeta{};         // sqrt(z_bent^2 + sheet_half^2), RE
  T dzeta_dx{};     // derivatives of zeta
  T dzeta_dy{};
  T dzeta_dz{};
  T z_bent_flat{};  // z in the bent frame without the warp, RE
};
using SheetGeometry = SheetGeometryOf<double>;

// sheet_geometry_at: the sheet geometry at a point.
//   sps       sine of the dipole tilt
//   x, y, z   scaled GSM position, RE
// Returns the nineteen values.
// Notes: hinging distance 9.0 RE, transition scale 4.0 RE, warping amplitude
//   10.0, base half-thickness 2.0 RE, flank thickening 10.0 RE (half-thickness
//   2.0 at y = 0, 12.0 at |y| = 20).  Undefined at the origin.
SheetGeometry sheet_geometry_at(double sps, double x, double y, double z);

// The three systems' fields at one point, each with its shielding field.
struct RingTailField {
  Vec3 ring;   // ring current
  Vec3 tail2;  // tail mode 2
  Vec3 tail3;  // tail mode 3
};

// ring_tail_field: ring current and tail modes 2 and 3 with their shields.
//   sps       sine of the dipole tilt
//   x, y, z   scaled GSM position, RE
// Returns the three fields at unit amplitude.
// Notes: the sheet geometry is computed once here and passed to the three
//   current fields (it is data of this call only).
RingTailField ring_tail_field(double sps, double x, double y, double z);

// ring_current_field: the ring current's own field (two terms, sheet
//   half-thickness 2.0 RE, no warp).
//   g         sheet geometry at the same point
//   x, y, z   scaled GSM position, RE
Vec3 ring_current_field(const SheetGeometry& g, double x, double y, double z);

// sheet_current_sum: the field of a sheet current system of n terms
//   (amplitudes f, scales beta) with shifted x `xr` and sheet variable v,
//   the terms two at a time and added in order.
template <class T>
struct SheetVariableOf;
Vec3 sheet_current_sum(const SheetGeometry& g, double x, double y, double z, double xr,
                       const SheetVariableOf<double>& v, const double* f, const double* beta, int n);

// tail_mode2_field: tail mode 2's own field (four terms on the warped sheet,
//   x shifted by 4.5 RE).  Arguments as ring_current_field.
Vec3 tail_mode2_field(const SheetGeometry& g, double x, double y, double z);

// tail_mode3_field: tail mode 3's own field, a sheet of half-thickness 3 RE
//   with inner edge at x = -10 RE and two image sheets at z = +-40 RE.
//   g         sheet geometry at the same point
//   x, z      scaled GSM x and z, RE
//   bx, bz    written: the field (it has no y component)
// Notes: (xn - x1)^2, 1 / (xn - x2) and the log term are used as stored
//   (76.37, -0.1071, 0.13238005), not recomputed.
void tail_mode3_field(const SheetGeometry& g, double x, double z, double& bx, double& bz);

// sheet_shield_field: shielding field of one equatorial system, the
//   box-harmonic sum with n = 3.
//   a         48 coefficients: amplitudes a[0..35], then the scales p1-p3,
//             r1-r3, q1-q3, s1-s3 (RE)
//   x, y, z   scaled GSM position, RE
//   sps       sine of the dipole tilt; the cosine is taken as
//             sqrt(1 - sps^2), never negative
Vec3 sheet_shield_field(const double a[48], double x, double y, double z, double sps);

// sheet_shield_field with a prepared table (t96/box_shields.hpp): the same
//   sum with the exponent rates precomputed.
struct BoxShieldTable;
Vec3 sheet_shield_field(const BoxShieldTable& t, double x, double y, double z, double sps);

// sheet_shield_field with a table laid out in lanes (t96/box_shields.hpp),
//   as ring_tail_field evaluates it: the same sum.
template <int N>
struct BoxShieldLanes;
Vec3 sheet_shield_field(const BoxShieldLanes<3>& t, double x, double y, double z, double sps);

// sign_transfer: |a| if b >= 0 (negative zero included), else -|a|.
double sign_transfer(double a, double b);

}  // namespace qeb2g::t96
