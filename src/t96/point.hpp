// The 1996 model at one point, written once for its two callers: the pure
// evaluation (t96_point, every batch and field) and the host's entry point
// t96_field, which differs only in where two pairs of tilt sines and cosines
// come from.  Private to src/t96.
//
// A `Tilts` source answers
//   DipoleTilt dipole()          the pair of the single-precision dipole field
//   Region2Frame region2_frame()  the pair of the Region-2 source's turned frame
// and is asked only where the point needs the pair (the dipole field in the
// boundary layer and outside, the Region-2 source inside the magnetopause
// and in the layer), as the host's caches are consulted.
#pragma once

#include "t96/dipole_shield.hpp"
#include "t96/driver.hpp"
#include "t96/interconnection.hpp"
#include "t96/region1.hpp"
#include "t96/region2.hpp"
#include "t96/ring_tail.hpp"
#include "t96/vec.hpp"
#include "t96/vmath.hpp"

namespace qeb2g::t96 {

struct Region2Frame {
  double cps, sps;
};

// The pure source: both pairs from the setup.
struct SetupTilts {
  const DriverSetup& s;
  DipoleTilt dipole() const { return s.dipole; }
  Region2Frame region2_frame() const { return {s.tilt.cps, s.tilt.sps}; }
};

// t96_point_end with the dipole's pair from `tilts`.
template <class Tilts>
void t96_point_end_with(Tilts& tilts, double sigma, const Vec3& f, const Vec3& o,
                        float x_f, float y_f, float z_f, float& bx, float& by, float& bz) {
  const MagnetopauseZone zone = magnetopause_zone(sigma);
  if (zone == MagnetopauseZone::inside) {
    bx = static_cast<float>(f.x);
    by = static_cast<float>(f.y);
    bz = static_cast<float>(f.z);
    return;
  }
  float qx, qy, qz;
  dipole_field_of(tilts.dipole(), x_f, y_f, z_f, qx, qy, qz);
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

// t96_point with the tilt pairs from `tilts`.
template <class Tilts>
void t96_point_with(const DriverSetup& s, Tilts& tilts, float x_f, float y_f, float z_f, float& bx,
                    float& by, float& bz) {
  const double x = x_f, y = y_f, z = z_f;
  const double st = s.st, ct = s.ct, k = s.k;

  const double ys = y * ct - z * st;
  const double zs = z * ct + y * st;
  const double fimf = vm::exp(outside_damping_exponent(x, ys));
  const Vec3 o{0.0, s.rec_by * fimf, s.rec_bz * fimf};

  const double sigma = magnetopause_sigma(x, y, z, k);
  if (magnetopause_zone(sigma) == MagnetopauseZone::outside) {
    t96_point_end_with(tilts, sigma, Vec3{}, o, x_f, y_f, z_f, bx, by, bz);
    return;
  }

  const double sx = x * k, sy = y * k, sz = z * k;
  const Tilt& t = s.tilt;
  const Vec3 shield = dipole_shield(t, sx, sy, sz);
  const RingTailField rt = ring_tail_field(t.sps, sx, sy, sz);
  const Vec3 r1 = region1_field(t, sx, sy, sz);
  const Region2Frame f2 = tilts.region2_frame();
  const Vec3 r2 = region2_shield(sx, sy, sz, t) + region2_source_turned(sx, sy, sz, f2.cps, f2.sps);
  const Vec3 im = interconnection_field(sx, ys * k, zs * k);
  const Vec3 f = source_sum(s, shield, rt.ring, rt.tail2, rt.tail3, r1, r2, im);
  t96_point_end_with(tilts, sigma, f, o, x_f, y_f, z_f, bx, by, bz);
}

}  // namespace qeb2g::t96
