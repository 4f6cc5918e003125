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
  constexpr double rh = 9.0;       // hinging distance, RE
  constexpr double dr = 4.0;       // transition scale of the bend, RE
  constexpr double g = 10.0;       // warping amplitude
  constexpr double d0 = 2.0;       // base half-thickness, RE
  constexpr double dthick = 10.0;  // flank thickening, RE

  // The bend's normalisation: c1 = sqrt(116) - sqrt(80).
  const double c11 = std::sqrt((1.0 + rh) * (1.0 + rh) + dr * dr);
  const double c12 = std::sqrt((1.0 - rh) * (1.0 - rh) + dr * dr);
  const double c1 = c11 - c12;

  SheetGeometry s;
  s.mode3_shift = 0.5 * (c11 + c12) * sps;

  const double r = std::sqrt(x * x + y * y + z * z);
  // sq1, sq2 and the quotients of cs two at a time, in lanes.
  const Pack2 rpm = Pack2::of(r + rh, r - rh);
  const Pack2 sq = sqrt(rpm * rpm + Pack2(dr * dr));
  const double sq1 = sq.lane0(), sq2 = sq.lane1();
  const double cr = sq1 - sq2;
  const Pack2 csq = rpm / sq;
  const double cs = csq.lane0() - csq.lane1();
  s.sin_bend = sps / c1 / r * cr;
  s.cos_bend = std::sqrt(1.0 - s.sin_bend * s.sin_bend);
  s.bend_rate = sps / (r * r) * (cs * r - cr) / std::sqrt((r * c1) * (r * c1) - (cr * sps) * (cr * sps));

  // Warping in the y-z plane.
  const double y2 = y * y;
  const double wf = y / (y2 * y2 + 10000.0);
  const double w = wf * (y2 * y);
  const double ws = 40000.0 * y * (wf * wf);
  s.warp_z = g * sps * w;

  s.x_bent = x * s.cos_bend - z * s.sin_bend;
  s.z_bent_flat = z * s.cos_bend + x * s.sin_bend;
  s.z_bent = s.z_bent_flat + s.warp_z;

  s.dxb_dx = s.cos_bend - x * s.z_bent_flat * s.bend_rate;
  s.dxb_dy = -y * s.z_bent_flat * s.bend_rate;
  s.dxb_dz = -s.sin_bend - z * s.z_bent_flat * s.bend_rate;
  s.dzb_dx = s.sin_bend + x * s.x_bent * s.bend_rate;
  s.dzb_dy = s.x_bent * y * s.bend_rate + g * sps * ws;
  s.dzb_dz = s.cos_bend + s.x_bent * z * s.bend_rate;

  // The sheet thickens towards the flanks; it does not vary along x.
  s.sheet_half = d0 + dthick * ((y / 20.0) * (y / 20.0));
  const double dhy = dthick * y * 0.005;

  s.zeta = std::sqrt(s.z_bent * s.z_bent + s.sheet_half * s.sheet_half);
  s.dzeta_dx = s.z_bent * s.dzb_dx / s.zeta;
  s.dzeta_dy = (s.z_bent * s.dzb_dy + s.sheet_half * dhy) / s.zeta;
  s.dzeta_dz = s.z_bent * s.dzb_dz / s.zeta;
  return s;
}

namespace {

// Field of a sheet current system of `n` terms (amplitude f, scale beta)
// with shifted x `xr` and sheet variable `v`; shared by the ring current and
// tail mode 2.  The terms are evaluated two at a time and added in order.
Vec3 sheet_current_field(const SheetGeometry& g, double x, double y, double z, double xr,
                         const SheetVariable& v, const double* f, const double* beta, int n) {
  const double rho = std::sqrt(xr * xr + y * y);
  double drho[3];  // d rho / dx, dy, dz
  if (rho < 1e-5) {
    drho[0] = 0.0;
    drho[1] = sign_transfer(1.0, y);
    drho[2] = 0.0;
  } else {
    drho[0] = xr * g.dxb_dx / rho;
    drho[1] = (xr * g.dxb_dy + y) / rho;
    drho[2] = xr * g.dxb_dz / rho;
  }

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

}  // namespace

Vec3 ring_current_field(const SheetGeometry& g, double x, double y, double z) {
  // The ring current keeps a constant half-thickness of 2.0 RE and ignores
  // the warp.
  const double zt = std::sqrt(g.z_bent_flat * g.z_bent_flat + 2.0 * 2.0);
  const SheetVariable v{zt, g.z_bent_flat * g.dzb_dx / zt, g.z_bent_flat * (g.x_bent * y * g.bend_rate) / zt,
                        g.z_bent_flat * g.dzb_dz / zt};
  return sheet_current_field(g, x, y, z, g.x_bent, v, c::ring_f, c::ring_beta, c::ring_terms);
}

Vec3 tail_mode2_field(const SheetGeometry& g, double x, double y, double z) {
  constexpr double x_shift = 4.5;  // RE
  const SheetVariable v{g.zeta, g.dzeta_dx, g.dzeta_dy, g.dzeta_dz};
  return sheet_current_field(g, x, y, z, g.x_bent - x_shift, v, c::tail2_f, c::tail2_beta, c::tail2_terms);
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
