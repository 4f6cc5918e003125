// Ring current and tail modes 2 and 3 of the 1996 model on the bent and
// warped current sheet, with their shielding fields.

#include "t96/ring_tail.hpp"

#include <cmath>

#include "t96/box_shields.hpp"
#include "t96/elementary.hpp"
#include "t96/pack2.hpp"
#include "t96/ring_tail_coefficients.hpp"
#include "t96/sheet_terms.hpp"
#include "t96/vmath.hpp"

namespace qeb2g::t96 {

namespace c = ring_tail_coefficients;

double sign_transfer(double a, double b) { return b >= 0.0 ? std::fabs(a) : -std::fabs(a); }

SheetGeometry sheet_geometry_at(double sps, double x, double y, double z) {
  return sheet_geometry_of(sps, x, y, z);
}

// Field of a sheet current system of `n` terms (amplitude f, scale beta)
// with shifted x `xr` and sheet variable `v`; shared by the ring current and
// tail mode 2.  The terms are evaluated two at a time and added in order.
Vec3 sheet_current_sum(const SheetGeometry& g, double x, double y, double z, double xr,
                         const SheetVariable& v, const double* f, const double* beta, int n) {
  double drho[3];  // d rho / dx, dy, dz
  const double rho = sheet_rho(g, xr, y, drho);

  Vec3 b;
  auto add = [&b](double cx, double cy, double cz) {
    b.x = b.x + cx;
    b.y = b.y - cy;
    b.z = b.z + cz;
  };
  int i = 0;
  for (; i + 1 < n; i += 2) {
    const Components<Pack2> c =
        sheet_current_term(g, x, y, z, xr, v, rho, drho, Pack2::load(beta + i), Pack2::load(f + i));
    add(c.x.lane0(), c.y.lane0(), c.z.lane0());
    add(c.x.lane1(), c.y.lane1(), c.z.lane1());
  }
  if (i < n) {
    const Components<double> c = sheet_current_term(g, x, y, z, xr, v, rho, drho, beta[i], f[i]);
    add(c.x, c.y, c.z);
  }
  return b;
}

Vec3 ring_current_field(const SheetGeometry& g, double x, double y, double z) {
  return ring_current_of(g, x, y, z);
}

Vec3 tail_mode2_field(const SheetGeometry& g, double x, double y, double z) {
  return tail_mode2_of(g, x, y, z);
}

void tail_mode3_field(const SheetGeometry& g, double x, double z, double& bx, double& bz) {
  // The image sheets use the unbent z.
  const Mode3Frame<double> f = mode3_frame(x, z, g.mode3_shift, g.warp_z);
  const Mode3Sheet<double> o =
      mode3_sheet(f.bq, std::sqrt(f.bq), f.xnx, f.xnx2, f.xc1, f.xc12, f.xc2, f.xc22, f.xr2);
  // The two image sheets in the lanes of one evaluation.
  const Pack2 bqpm = Pack2::of(f.bqp, f.bqm);
  const Mode3Sheet<Pack2> pm =
      mode3_sheet(bqpm, sqrt(bqpm), f.xnx, f.xnx2, f.xc1, f.xc12, f.xc2, f.xc22, f.xr2);
  const Mode3Sheet<double> p{pm.xln1.lane0(), pm.s0.lane0(), pm.s1.lane0(),
                             pm.s2.lane0(),   pm.g1.lane0(), pm.g2.lane0()};
  const Mode3Sheet<double> m{pm.xln1.lane1(), pm.s0.lane1(), pm.s1.lane1(),
                             pm.s2.lane1(),   pm.g1.lane1(), pm.g2.lane1()};
  mode3_field(f, o, p, m, bx, bz);
}

Vec3 sheet_shield_field(const double a[48], double x, double y, double z, double sps) {
  const double cps = std::sqrt(1.0 - sps * sps);
  return box_harmonic_sum(cps, sps, x, y, z, 3, a, a + 36, a + 39, a + 42, a + 45);
}

Vec3 sheet_shield_field(const BoxShieldTable& t, double x, double y, double z, double sps) {
  const double cps = std::sqrt(1.0 - sps * sps);
  return box_harmonic_sum(cps, sps, x, y, z, t);
}

Vec3 sheet_shield_field(const BoxShieldLanes<3>& t, double x, double y, double z, double sps) {
  const double cps = std::sqrt(1.0 - sps * sps);
  return box_harmonic_sum(cps, sps, x, y, z, t);
}

RingTailField ring_tail_field(double sps, double x, double y, double z) {
  const SheetGeometry sheet_geometry = sheet_geometry_at(sps, x, y, z);
  // The shields' cosine of the tilt, as sheet_shield_field takes it, once
  // for the three.
  const double cps = std::sqrt(1.0 - sps * sps);

  const Vec3 ring = box_harmonic_sum(cps, sps, x, y, z, ring_box_lanes) + ring_current_field(sheet_geometry, x, y, z);
  const Vec3 tail2 = box_harmonic_sum(cps, sps, x, y, z, tail2_box_lanes) + tail_mode2_field(sheet_geometry, x, y, z);

  const Vec3 w3 = box_harmonic_sum(cps, sps, x, y, z, tail3_box_lanes);
  double hx, hz;
  tail_mode3_field(sheet_geometry, x, z, hx, hz);
  return {ring, tail2, {w3.x + hx, w3.y, w3.z + hz}};
}

}  // namespace qeb2g::t96
