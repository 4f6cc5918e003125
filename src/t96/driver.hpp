// The T96 driver's own pieces: the IMF clock angle, the model magnetopause and
// its boundary layer.  Private to src/t96 (and its tests); the public entry
// points are in include/qeb2g/t96.hpp.
#pragma once

#include "qeb2g/t96.hpp"
#include "t96/tilt.hpp"

namespace qeb2g::t96 {

// imf_clock_angle: clock angle of the transverse interplanetary field.
//   by_imf, bz_imf  IMF GSM y and z components, nT
// Returns theta, radians: 0 for by_imf = bz_imf = 0 exactly; otherwise
//   atan2(by_imf, bz_imf), lifted by 6.2831853 when not positive, so theta lies
//   in (0, 6.2831853].
// Notes: the offset is the stored 6.2831853, 7.2e-9 below 2 pi, kept on
//   purpose: by_imf = 0 with bz_imf > 0 gives 6.2831853, whose half-angle sine
//   is 3.6e-9, not 0.
double imf_clock_angle(double by_imf, double bz_imf);

// magnetopause_sigma: ellipsoidal coordinate of a point relative to the model
// magnetopause (the surface sigma = 1.08).
//   x, y, z  GSM position (unscaled), Earth radii
//   k        pressure scale factor (pdyn / 2 nPa)^0.14
// Returns sigma.
// Notes: focus position 5.48 / k and size 70 / k; tailward of x = xm - am the
//   surface becomes a cylinder (d clamped at 0).
double magnetopause_sigma(double x, double y, double z, double k);

// Where a point lies relative to the magnetopause.
enum class MagnetopauseZone { inside, boundary_layer, outside };

// magnetopause_zone: inside for sigma < 1.075, boundary layer for
// 1.075 <= sigma < 1.085, outside otherwise (NaN sigma included).
MagnetopauseZone magnetopause_zone(double sigma);

// Weights of the boundary-layer blend: the internal sum gets fint, the outside
// field fext.
struct BoundaryWeights {
  double fint;
  double fext;
};

// boundary_weights: w = (sigma - 1.08) / 0.005; fint = 0.5 (1 - w),
// fext = 0.5 (1 + w).  At sigma = 1.075, fint is 1 and fext 0 up to the last
// bits.
BoundaryWeights boundary_weights(double sigma);

// What the driver derives from one parameter set and one tilt, shared by all
// the points evaluated with them.
struct DriverSetup {
  float tilt_f;        // dipole tilt, radians, as given (the dipole field's argument)
  Tilt tilt;           // the tilt with its sine and cosine
  double st, ct;       // sine and cosine of the IMF clock angle
  double k, k3;        // pressure scale factor (pdyn / 2 nPa)^0.14 and its cube
  double arc;          // ring current amplitude
  double at2, at3;     // tail mode 2 and 3 amplitudes
  double ar1, ar2;     // Region 1 and Region 2 amplitudes
  double aimf;         // interconnection amplitude, 0.785 |B_t|
  double rec_by, rec_bz;  // 0.785 by_imf and 0.785 bz_imf, nT
};

// t96_inputs_valid: whether pdyn > 0 and the parameters and tilt are finite
// (else t96_field gives NaN at every point).
bool t96_inputs_valid(const T96Params& params, float tilt);

// driver_setup: the shared part of t96_field for valid parameters and tilt.
DriverSetup driver_setup(const T96Params& params, float tilt);

// t96_point: the rest of t96_field at one finite point (x, y, z GSM, RE):
//   the same operations, so the same bits, as t96_field for the parameters
//   and tilt of s.  Uses this thread's model caches as t96_field does.
void t96_point(const DriverSetup& s, float x, float y, float z, float& bx, float& by, float& bz);

}  // namespace qeb2g::t96
