// The host's entry points of the 1996 model (t96_call, t96_field,
// dipole_field, and the single-point forms of the Region-2 source and the
// blend step) and the per-thread state the model defines for them: the
// parameter block, the dipole cache, the Region-2 tilt cache and the blend
// step's first-call constant.  Every other path evaluates the pure
// functions of driver.cpp with a setup value.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "qeb2g/t96.hpp"
#include "t96/driver.hpp"
#include "t96/point.hpp"
#include "t96/region2.hpp"
#include "t96/region2_terms.hpp"
#include "t96/tilt.hpp"

namespace qeb2g::t96 {
namespace {

// The driving parameters of this thread's current evaluation.
thread_local T96Params t96_params;

// The tilt whose sine and cosine the dipole field last computed.  The
// load-time tilt 5.0 is never used: the flag forces the first computation.
struct DipoleCache {
  int flag = 0;
  float tilt = 5.0f;
  DipoleTilt pair{0.0f, 0.0f};
};
thread_local DipoleCache dipole_cache;

// The tilt whose cosine and sine the Region-2 source last used.  The
// load-time tilt is +infinity, more than the tolerance away from every tilt
// that gets here (non-finite ones are refused first), so the first call
// always fills the cache.  (A finite start value such as 10 rad would give a
// first call at that very tilt the start cosine and sine of 0.)
struct Region2TiltCache {
  double tilt = std::numeric_limits<double>::infinity();
  Region2Frame frame{0.0, 0.0};
};
thread_local Region2TiltCache region2_tilt_cache;
constexpr double kRegion2TiltTolerance = 1e-10;

// The Region-2 tilt cache's pair for a finite tilt: refilled when the tilt
// moves by more than 1e-10.
Region2Frame cached_region2_frame(const Tilt& t) {
  Region2TiltCache& c = region2_tilt_cache;
  if (std::fabs(c.tilt - t.psi) > kRegion2TiltTolerance) {
    c.tilt = t.psi;
    c.frame = {t.cps, t.sps};
  }
  return c.frame;
}

// The constant of blend_step, fixed by the first call.
struct BlendStepInit {
  int flag = 0;
  double k = 0.0;
};
thread_local BlendStepInit blend_step_init;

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

// The dipole cache's pair for a finite tilt: kept while the tilt stays
// within 1e-5 of the cached one.
DipoleTilt cached_dipole(float tilt) {
  DipoleCache& c = dipole_cache;
  if (c.flag != 1 || std::fabs(static_cast<double>(tilt) - static_cast<double>(c.tilt)) >= 1e-5) {
    c.pair = dipole_tilt(tilt);
    c.tilt = tilt;
    c.flag = 1;
  }
  return c.pair;
}

// The host's source of the tilt pairs: both caches, consulted only where the
// point needs them.
struct CachedTilts {
  const DriverSetup& s;
  DipoleTilt dipole() const { return cached_dipole(s.tilt_f); }
  Region2Frame region2_frame() const { return cached_region2_frame(s.tilt); }
};

bool all_finite(float x, float y, float z) {
  return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}

}  // namespace

int t96_call(const float position[3], float tilt, float pdyn, float dst, float by_imf,
             float bz_imf, float result[3]) {
  t96_params.pdyn = pdyn;
  t96_params.dst = dst;
  t96_params.by_imf = by_imf;
  t96_params.bz_imf = bz_imf;
  return t96_field(t96_params, tilt, position[0], position[1], position[2], result[0],
                   result[1], result[2]);
}

int t96_field(const T96Params& params, float tilt, float x, float y, float z, float& bx,
              float& by, float& bz) {
  // Outside the model's domain: NaN, before any cache is read or written.
  if (!t96_inputs_valid(params, tilt) || !all_finite(x, y, z)) {
    bx = by = bz = NAN;
    return 0;
  }
  const DriverSetup& s = cached_setup(params, tilt);
  CachedTilts tilts{s};
  t96_point_with(s, tilts, x, y, z, bx, by, bz);
  return 0;
}

Vec3 region2_source(double x, double y, double z, double psi) {
  if (!std::isfinite(psi)) return {NAN, NAN, NAN};
  const Region2Frame f = cached_region2_frame(tilt_of(psi));
  return region2_source_turned(x, y, z, f.cps, f.sps);
}

Vec3 region2_field(double psi, double x, double y, double z) {
  const Tilt t = tilt_of(psi);
  return region2_shield(x, y, z, t) + region2_source(x, y, z, psi);
}

double blend_step(double xi, double xi0, double d) {
  BlendStepInit& init = blend_step_init;
  if (init.flag == 0) {
    init.k = 2.0 * (d * d * d);
    init.flag = 1;
  }
  return blend_step_of(xi, xi0, d, init.k);
}

void dipole_field(float tilt, float x, float y, float z, float& bx, float& by, float& bz) {
  if (!std::isfinite(tilt)) {
    bx = by = bz = NAN;
    return;
  }
  dipole_field_of(cached_dipole(tilt), x, y, z, bx, by, bz);
}

}  // namespace qeb2g::t96
