// The T96 driver: amplitudes, magnetopause, boundary-layer blend, outside
// field; and the single-precision dipole field.  Pure functions: the host's
// entry points with their per-thread caches are in host.cpp.
#include "t96/driver.hpp"

#include <cmath>

#include "qeb2g/t96.hpp"
#include "t96/dipole_shield.hpp"
#include "t96/interconnection.hpp"
#include "t96/region1.hpp"
#include "t96/region2.hpp"
#include "t96/ring_tail.hpp"
#include "t96/vmath.hpp"
#include "t96/tilt.hpp"
#include "t96/point.hpp"
#include "t96/vec.hpp"

namespace qeb2g::t96 {
namespace {

// Amplitude coefficients, held in single precision (1.162 enters the
// arithmetic as 1.16199994, 0.785 as 0.785000026).
constexpr float a1 = 1.162f;    // ring current per unit of near-Earth depression
constexpr float a2 = 22.344f;   // tail mode 2, constant term
constexpr float a3 = 18.5f;     // tail mode 2, pressure term
constexpr float a4 = 2.602f;    // tail mode 2, solar-wind term
constexpr float a5 = 6.903f;    // tail mode 3, constant term
constexpr float a6 = 5.287f;    // tail mode 3, pressure term
constexpr float a7 = 0.579f;    // Region 1, constant term
constexpr float a8 = 0.4462f;   // Region 1, solar-wind term
constexpr float a9 = 0.785f;    // reconnection efficiency
constexpr float kDstFactor = 0.8f;  // single precision: 0.800000011920929

constexpr double kP0 = 2.0;           // reference dynamic pressure, nPa
constexpr double kE0 = 3630.7;        // reference solar-wind coupling term
constexpr double kScaleExp = 0.14;    // exponent of the pressure scale factor
constexpr double kClockOffset = 6.2831853;  // stored value, 7.2e-9 below 2 pi

constexpr double kDepressionPdyn = 13.0;
constexpr double kEpsFactor = 718.5;

}  // namespace

double imf_clock_angle(double by_imf, double bz_imf) {
  if (by_imf == 0.0 && bz_imf == 0.0) return 0.0;
  double theta = vm::atan2(by_imf, bz_imf);
  if (theta <= 0.0) theta += kClockOffset;
  return theta;
}

double magnetopause_sigma(double x, double y, double z, double k) {
  return magnetopause_sigma_of(x, y, z, k);
}

MagnetopauseZone magnetopause_zone(double sigma) {
  using namespace magnetopause;
  if (sigma < kSigmaIn) return MagnetopauseZone::inside;
  if (sigma < kSigmaOut) return MagnetopauseZone::boundary_layer;
  return MagnetopauseZone::outside;
}

BoundaryWeights boundary_weights(double sigma) {
  using namespace magnetopause;
  const double w = (sigma - kS0) / kDs;
  return {0.5 * (1.0 - w), 0.5 * (1.0 + w)};
}

DriverSetup driver_setup(const T96Params& params, float tilt) {
  const double pdyn = params.pdyn, dst = params.dst;
  const double by_imf = params.by_imf, bz_imf = params.bz_imf;

  const double depr = kDstFactor * dst - kDepressionPdyn * std::sqrt(pdyn);
  const double bt = std::sqrt(by_imf * by_imf + bz_imf * bz_imf);
  const double theta = imf_clock_angle(by_imf, bz_imf);
  // sin and cos of theta in lane 0; sin(theta / 2) in lane 1.
  Pack2 s_theta, c_theta;
  vm::sin_cos(Pack2::of(theta, theta / 2.0), &s_theta, &c_theta);
  const double eps = kEpsFactor * std::sqrt(pdyn) * bt * s_theta.lane1();
  const double feps = eps / kE0 - 1.0;
  const double fpd = std::sqrt(pdyn / kP0) - 1.0;

  DriverSetup s;
  s.tilt_f = tilt;
  s.st = s_theta.lane0();
  s.ct = c_theta.lane0();
  s.arc = -a1 * depr;
  s.at2 = a2 + a3 * fpd + a4 * feps;
  s.at3 = a5 + a6 * fpd;
  s.ar1 = a7 + a8 * feps;
  s.ar2 = 20.0 * s.ar1;
  const double rec = a9;
  s.k = vm::pow(pdyn / kP0, kScaleExp);
  s.k3 = s.k * s.k * s.k;
  s.rec_by = rec * by_imf;
  s.rec_bz = rec * bz_imf;
  s.aimf = rec * bt;
  s.tilt = tilt_of(tilt);  // the sources share one sine and cosine of the tilt
  s.dipole = dipole_tilt(tilt);
  return s;
}

void t96_point(const DriverSetup& s, float x, float y, float z, float& bx, float& by, float& bz) {
  SetupTilts tilts{s};
  t96_point_with(s, tilts, x, y, z, bx, by, bz);
}

void t96_point_checked(const DriverSetup& s, float x, float y, float z, float& bx, float& by, float& bz) {
  if (std::isfinite(x) && std::isfinite(y) && std::isfinite(z)) {
    t96_point(s, x, y, z, bx, by, bz);
  } else {
    bx = by = bz = NAN;
  }
}

void t96_point_end(const DriverSetup& s, double sigma, const Vec3& f, const Vec3& o, float x, float y,
                   float z, float& bx, float& by, float& bz) {
  SetupTilts tilts{s};
  t96_point_end_with(tilts, sigma, f, o, x, y, z, bx, by, bz);
}

bool t96_inputs_valid(const T96Params& p, float tilt) {
  return p.pdyn > 0.0f && std::isfinite(p.pdyn) && std::isfinite(p.dst) && std::isfinite(p.by_imf) &&
         std::isfinite(p.bz_imf) && std::isfinite(tilt);
}

DipoleTilt dipole_tilt(float tilt) {
  if (!std::isfinite(tilt)) return {NAN, NAN};
  return {static_cast<float>(vm::sin(static_cast<double>(tilt))),
          static_cast<float>(vm::cos(static_cast<double>(tilt)))};
}

void dipole_field_of(const DipoleTilt& c, float x, float y, float z, float& bx, float& by, float& bz) {
  const float p = x * x;
  const float u = z * z;
  const float v = 3.0f * z * x;
  const float t = y * y;
  const float r = std::sqrt(p + t + u);
  const float r2 = r * r;
  const float q = 30574.0f / (r2 * r2 * r);
  bx = q * ((t + u - 2.0f * p) * c.sps - v * c.cps);
  by = -3.0f * y * q * (x * c.sps + z * c.cps);
  bz = q * ((p + t - 2.0f * u) * c.cps - v * c.sps);
}

}  // namespace qeb2g::t96
