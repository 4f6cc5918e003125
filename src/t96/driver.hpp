// The T96 driver's own pieces: the IMF clock angle, the model magnetopause and
// its boundary layer.  Private to src/t96 (and its tests); the public entry
// points are in include/qeb2g/t96.hpp.
#pragma once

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

}  // namespace qeb2g::t96
