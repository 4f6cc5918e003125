// The T96 driver: parameter block, amplitudes, magnetopause, boundary-layer
// blend, outside field; and the single-precision dipole field.
#include "t96/caches.hpp"
#include "t96/driver.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "qeb2g/t96.hpp"
#include "t96/dipole_shield.hpp"
#include "t96/interconnection.hpp"
#include "t96/region1.hpp"
#include "t96/region2.hpp"
#include "t96/ring_tail.hpp"
#include "t96/vmath.hpp"
#include "t96/tilt.hpp"
#include "t96/vec.hpp"

namespace qeb2g::t96 {
namespace {

// The driving parameters of this thread's current evaluation.
thread_local T96Params t96_params;

// The tilt whose sine and cosine dipole_field last computed.  The load-time
// tilt 5.0 is never used: the flag forces the first computation.
struct DipoleCache {
  int flag = 0;
  float tilt = 5.0f;
  float sps = 0.0f;
  float cps = 0.0f;
};
thread_local DipoleCache dipole_cache;

// The setup of the last parameter set and tilt this thread evaluated.  The
// host calls the model at many points with the same parameters and tilt, and
// the setup (a power, a sine-cosine pair, an arc tangent, square roots) is a
// pure function of them, so reusing it gives the same bits as computing it
// again.  The key is the inputs' bit patterns.
struct SetupCache {
  bool valid = false;
  std::array<std::uint32_t, 5> key{};
  DriverSetup setup{};
};
thread_local SetupCache setup_cache;

const DriverSetup& cached_setup(const T96Params& p, float tilt) {
  const std::array<std::uint32_t, 5> key{
      std::bit_cast<std::uint32_t>(p.pdyn), std::bit_cast<std::uint32_t>(p.dst),
      std::bit_cast<std::uint32_t>(p.by_imf), std::bit_cast<std::uint32_t>(p.bz_imf),
      std::bit_cast<std::uint32_t>(tilt)};
  SetupCache& c = setup_cache;
  if (!c.valid || key != c.key) {
    c.setup = driver_setup(p, tilt);
    c.key = key;
    c.valid = true;
  }
  return c.setup;
}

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

bool all_finite(const T96Params& p, float tilt, float x, float y, float z) {
  return std::isfinite(p.pdyn) && std::isfinite(p.dst) && std::isfinite(p.by_imf) &&
         std::isfinite(p.bz_imf) && std::isfinite(tilt) && std::isfinite(x) &&
         std::isfinite(y) && std::isfinite(z);
}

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

int t96_call(const float position[3], float tilt, float pdyn, float dst, float by_imf,
             float bz_imf, float result[3]) {
  t96_params.pdyn = pdyn;
  t96_params.dst = dst;
  t96_params.by_imf = by_imf;
  t96_params.bz_imf = bz_imf;
  return t96_field(t96_params, tilt, position[0], position[1], position[2], result[0],
                   result[1], result[2]);
}

int t96_field(const T96Params& params, float tilt, float x_f, float y_f, float z_f, float& bx,
              float& by, float& bz) {
  // Outside the model's domain: NaN, before any cache is read or written.
  if (!(params.pdyn > 0.0f) || !all_finite(params, tilt, x_f, y_f, z_f)) {
    bx = by = bz = NAN;
    return 0;
  }
  t96_point(cached_setup(params, tilt), x_f, y_f, z_f, bx, by, bz);
  return 0;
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
  return s;
}

void t96_point(const DriverSetup& s, float x_f, float y_f, float z_f, float& bx, float& by,
               float& bz) {
  const double x = x_f, y = y_f, z = z_f;
  const double st = s.st, ct = s.ct, k = s.k;

  const double ys = y * ct - z * st;
  const double zs = z * ct + y * st;
  const double fimf = vm::exp(outside_damping_exponent(x, ys));
  const Vec3 o{0.0, s.rec_by * fimf, s.rec_bz * fimf};

  const double sigma = magnetopause_sigma(x, y, z, k);
  if (magnetopause_zone(sigma) == MagnetopauseZone::outside) {
    t96_point_end(s, sigma, Vec3{}, o, x_f, y_f, z_f, bx, by, bz);
    return;
  }

  const double sx = x * k, sy = y * k, sz = z * k;
  const Tilt& t = s.tilt;
  const Vec3 shield = dipole_shield(t, sx, sy, sz);
  const RingTailField rt = ring_tail_field(t.sps, sx, sy, sz);
  const Vec3 r1 = region1_field(t, sx, sy, sz);
  const Vec3 r2 = region2_field(t, sx, sy, sz);
  const Vec3 im = interconnection_field(sx, ys * k, zs * k);
  const Vec3 f = source_sum(s, shield, rt.ring, rt.tail2, rt.tail3, r1, r2, im);
  t96_point_end(s, sigma, f, o, x_f, y_f, z_f, bx, by, bz);
}

void t96_point_checked(const DriverSetup& s, float x, float y, float z, float& bx, float& by, float& bz) {
  if (std::isfinite(x) && std::isfinite(y) && std::isfinite(z)) {
    t96_point(s, x, y, z, bx, by, bz);
  } else {
    bx = by = bz = NAN;
  }
}

void t96_point_end(const DriverSetup& s, double sigma, const Vec3& f, const Vec3& o, float x_f, float y_f,
                   float z_f, float& bx, float& by, float& bz) {
  const MagnetopauseZone zone = magnetopause_zone(sigma);
  if (zone == MagnetopauseZone::inside) {
    bx = static_cast<float>(f.x);
    by = static_cast<float>(f.y);
    bz = static_cast<float>(f.z);
    return;
  }
  float qx, qy, qz;
  dipole_field(s.tilt_f, x_f, y_f, z_f, qx, qy, qz);
  if (zone == MagnetopauseZone::outside) {
    bx = static_cast<float>(o.x - qx);
    by = static_cast<float>(o.y - qy);
    bz = static_cast<float>(o.z - qz);
    return;
  }
  const BoundaryWeights w = boundary_weights(sigma);
  bx = static_cast<float>((f.x + qx) * w.fint + o.x * w.fext - qx);
  by = static_cast<float>((f.y + qy) * w.fint + o.y * w.fext - qy);
  bz = static_cast<float>((f.z + qz) * w.fint + o.z * w.fext - qz);
}

bool t96_inputs_valid(const T96Params& p, float tilt) {
  return p.pdyn > 0.0f && all_finite(p, tilt, 0.0f, 0.0f, 0.0f);
}

void dipole_field(float tilt, float x, float y, float z, float& bx, float& by, float& bz) {
  if (!std::isfinite(tilt)) {
    bx = by = bz = NAN;
    return;
  }
  DipoleCache& c = dipole_cache;
  if (c.flag != 1 || std::fabs(static_cast<double>(tilt) - static_cast<double>(c.tilt)) >= 1e-5) {
    c.sps = static_cast<float>(vm::sin(static_cast<double>(tilt)));
    c.cps = static_cast<float>(vm::cos(static_cast<double>(tilt)));
    c.tilt = tilt;
    c.flag = 1;
  }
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

void reset_driver_state() {
  t96_params = T96Params{};
  dipole_cache = DipoleCache{};
  setup_cache = SetupCache{};
}

}  // namespace qeb2g::t96
