// The T96 driver's own pieces: the IMF clock angle, the model magnetopause and
// its boundary layer.  Private to src/t96 (and its tests); the public entry
// points are in include/qeb2g/t96.hpp.
#pragma once

#include <cmath>

#include "qeb2g/t96.hpp"
#include "t96/pack2.hpp"
#include "t96/tilt.hpp"
#include "t96/vec.hpp"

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

// The model magnetopause and its boundary layer.
namespace magnetopause {
inline constexpr double kM0 = 70.0;          // magnetopause size at p0, RE
inline constexpr double kS0 = 1.08;          // magnetopause sigma
inline constexpr double kX0 = 5.48;          // magnetopause focus parameter at p0, RE
inline constexpr double kDs = 0.005;         // half-width of the boundary layer in sigma
inline constexpr double kSigmaIn = 1.075;    // s0 - ds as stored (1.08 - 0.005 rounds above it)
inline constexpr double kSigmaOut = 1.085;   // s0 + ds
inline constexpr double kLx = 20.0;          // x scale of the outside-field damping, RE
inline constexpr double kLy = 10.0;          // y scale of the outside-field damping, RE
}  // namespace magnetopause

// The exponent of the outside (penetrated IMF) field's damping,
// x / 20 - (ys / 10)^2, for a double or a lane type: x GSM, ys the y of the
// IMF-rotated frame, RE.
template <class T>
T outside_damping_exponent(T x, T ys) {
  using namespace magnetopause;
  return x / kLx - (ys / kLy) * (ys / kLy);
}

// magnetopause_sigma for a double or a lane type (the same operations in
// every lane; a lane type's sqrt and select declared before use).
template <class T>
T magnetopause_sigma_of(T x, T y, T z, double k) {
  using namespace magnetopause;
  using std::sqrt;
  const double xm = kX0 / k;
  const double am = kM0 / k;
  const T rho2 = y * y + z * z;
  const double asq = am * am;
  const T d0 = am + x - xm;
  const T d = select(d0 < 0.0, T(0.0), d0);  // tailward of xm - am, a cylinder
  const T axx = d * d;
  const T aro = asq + rho2;
  const T s = aro + axx;
  return sqrt((s + sqrt(s * s - 4.0 * asq * axx)) / (2.0 * asq));
}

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

// The sine and cosine of the tilt that the single-precision dipole field
// uses: float(sin(tilt)), float(cos(tilt)), the sine and cosine in double
// precision rounded to float.
struct DipoleTilt {
  float sps;
  float cps;
};

// dipole_tilt: the pair of a tilt (NaN for a non-finite tilt).
DipoleTilt dipole_tilt(float tilt);

// dipole_field_of: dipole_field with the sine and cosine of its tilt given
// (no cache).
void dipole_field_of(const DipoleTilt& t, float x, float y, float z, float& bx, float& by, float& bz);

// What the driver derives from one parameter set and one tilt, shared by all
// the points evaluated with them.  A value: evaluating a point with it reads
// and writes nothing else (the host's caches live in t96_call, t96_field and
// dipole_field alone).
struct DriverSetup {
  float tilt_f;        // dipole tilt, radians, as given
  DipoleTilt dipole;   // its sine and cosine for the dipole field
  Tilt tilt;           // the tilt with its sine and cosine
  double st, ct;       // sine and cosine of the IMF clock angle
  double k, k3;        // pressure scale factor (pdyn / 2 nPa)^0.14 and its cube
  double arc;          // ring current amplitude
  double at2, at3;     // tail mode 2 and 3 amplitudes
  double ar1, ar2;     // Region 1 and Region 2 amplitudes
  double aimf;         // interconnection amplitude, 0.785 |B_t|
  double rec_by, rec_bz;  // 0.785 by_imf and 0.785 bz_imf, nT
};

// source_sum: the internal sum of the model inside the magnetopause, for a
//   point (V = Vec3) or for four points (a four-lane vector type), from the
//   sources' fields at the scaled point: the dipole shield times k^3, the ring
//   current, tail modes 2 and 3, Region 1 and 2 and the interconnection
//   field (given in the IMF-rotated frame, turned back here) each times its
//   amplitude, added in that order.
template <class V>
V source_sum(const DriverSetup& s, const V& shield, const V& ring, const V& tail2, const V& tail3,
             const V& r1, const V& r2, const V& im) {
  const V imf{im.x, im.y * s.ct + im.z * s.st, im.z * s.ct - im.y * s.st};
  const auto sum = [&](auto c) {
    return (shield.*c) * s.k3 + s.arc * (ring.*c) + s.at2 * (tail2.*c) + s.at3 * (tail3.*c) +
           s.ar1 * (r1.*c) + s.ar2 * (r2.*c) + s.aimf * (imf.*c);
  };
  return V{sum(&V::x), sum(&V::y), sum(&V::z)};
}

// t96_inputs_valid: whether pdyn > 0 and the parameters and tilt are finite
// (else t96_field gives NaN at every point).
bool t96_inputs_valid(const T96Params& params, float tilt);

// driver_setup: the shared part of t96_field for valid parameters and tilt.
DriverSetup driver_setup(const T96Params& params, float tilt);

// t96_point: the rest of t96_field at one finite point (x, y, z GSM, RE):
//   the same operations, so the same bits, as t96_field for the parameters
//   and tilt of s on a thread whose caches hold that tilt's values (a
//   thread's first call).  A pure function of its arguments.
void t96_point(const DriverSetup& s, float x, float y, float z, float& bx, float& by, float& bz);

// t96_point_checked: t96_point where x, y and z are finite, NaN elsewhere
//   (t96_field's answer there).
void t96_point_checked(const DriverSetup& s, float x, float y, float z, float& bx, float& by, float& bz);

// t96_point_end: how t96_point ends at a point of magnetopause coordinate
//   sigma, from the internal sum f (nT; not read outside the magnetopause)
//   and the outside field o (nT): f inside, o minus the dipole field
//   outside, the blend of the two across the boundary layer.
//   x, y, z   the point (GSM, RE), as given to t96_point
void t96_point_end(const DriverSetup& s, double sigma, const Vec3& f, const Vec3& o, float x, float y, float z,
                   float& bx, float& by, float& bz);

}  // namespace qeb2g::t96
