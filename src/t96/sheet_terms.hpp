// The terms of the equatorial current systems of the 1996 model
// (ring_tail.cpp) written once for a double and for lane types (Pack2,
// Pack4), the same operations in every lane.  A lane type's sqrt, vm::log_u35 and
// vm::atan_u35 must be declared before this header is included.
#pragma once

#include <cmath>

#include "t96/pack2.hpp"
#include "t96/ring_tail.hpp"
#include "t96/ring_tail_coefficients.hpp"
#include "t96/vmath.hpp"

namespace qeb2g::t96 {

// sheet_geometry_at (ring_tail.hpp) for a double or a lane type: the bent
// and warped sheet of TAILRC96's geometry part (Tsyganenko 1995, section 3,
// the sheet's bend with distance and its y-z warp; the thickening towards
// the flanks of the 1996 model).
template <class T>
SheetGeometryOf<T> sheet_geometry_of(double sps, T x, T y, T z) {
  using std::sqrt;
  constexpr double rh = 9.0;       // hinging distance, RE
  constexpr double dr = 4.0;       // transition scale of the bend, RE
  constexpr double g = 10.0;       // warping amplitude
  constexpr double d0 = 2.0;       // base half-thickness, RE
  constexpr double dthick = 10.0;  // flank thickening, RE

  // The bend's normalisation: c1 = sqrt(116) - sqrt(80).
  const T c11 = sqrt(T((1.0 + rh) * (1.0 + rh) + dr * dr));
  const T c12 = sqrt(T((1.0 - rh) * (1.0 - rh) + dr * dr));
  const T c1 = c11 - c12;

  SheetGeometryOf<T> s;
  s.mode3_shift = 0.5 * (c11 + c12) * sps;

  const T r = sqrt(x * x + y * y + z * z);
  const T rp = r + rh, rm = r - rh;
  const T sq1 = sqrt(rp * rp + dr * dr), sq2 = sqrt(rm * rm + dr * dr);
  const T cr = sq1 - sq2;
  const T cs = rp / sq1 - rm / sq2;
  s.sin_bend = T(sps) / c1 / r * cr;
  s.cos_bend = sqrt(1.0 - s.sin_bend * s.sin_bend);
  s.bend_rate = sps / (r * r) * (cs * r - cr) / sqrt((r * c1) * (r * c1) - (cr * sps) * (cr * sps));

  // Warping in the y-z plane.
  const T y2 = y * y;
  const T wf = y / (y2 * y2 + 10000.0);
  const T w = wf * (y2 * y);
  const T ws = 40000.0 * y * (wf * wf);
  const double gs = g * sps;
  s.warp_z = gs * w;

  s.x_bent = x * s.cos_bend - z * s.sin_bend;
  s.z_bent_flat = z * s.cos_bend + x * s.sin_bend;
  s.z_bent = s.z_bent_flat + s.warp_z;

  s.dxb_dx = s.cos_bend - x * s.z_bent_flat * s.bend_rate;
  s.dxb_dy = -y * s.z_bent_flat * s.bend_rate;
  s.dxb_dz = -s.sin_bend - z * s.z_bent_flat * s.bend_rate;
  s.dzb_dx = s.sin_bend + x * s.x_bent * s.bend_rate;
  s.dzb_dy = s.x_bent * y * s.bend_rate + gs * ws;
  s.dzb_dz = s.cos_bend + s.x_bent * z * s.bend_rate;

  // The sheet thickens towards the flanks; it does not vary along x.
  s.sheet_half = d0 + dthick * ((y / 20.0) * (y / 20.0));
  const T dhy = dthick * y * 0.005;

  s.zeta = sqrt(s.z_bent * s.z_bent + s.sheet_half * s.sheet_half);
  s.dzeta_dx = s.z_bent * s.dzb_dx / s.zeta;
  s.dzeta_dy = (s.z_bent * s.dzb_dy + s.sheet_half * dhy) / s.zeta;
  s.dzeta_dz = s.z_bent * s.dzb_dz / s.zeta;
  return s;
}

// The sheet variable of one system and its gradient.
template <class T>
struct SheetVariableOf {
  T zt;
  T dx, dy, dz;
};
using SheetVariable = SheetVariableOf<double>;

// The ring current's sheet variable (RINGCURR96): a constant half-thickness
// of 2.0 RE, the warp ignored.
template <class T>
SheetVariableOf<T> ring_sheet_variable(const SheetGeometryOf<T>& g, T y) {
  using std::sqrt;
  const T zt = sqrt(g.z_bent_flat * g.z_bent_flat + 2.0 * 2.0);
  return {zt, g.z_bent_flat * g.dzb_dx / zt, g.z_bent_flat * (g.x_bent * y * g.bend_rate) / zt,
          g.z_bent_flat * g.dzb_dz / zt};
}

// Tail mode 2's sheet variable (TAILDISK96): zeta of the warped sheet.
template <class T>
SheetVariableOf<T> tail2_sheet_variable(const SheetGeometryOf<T>& g) {
  return {g.zeta, g.dzeta_dx, g.dzeta_dy, g.dzeta_dz};
}

// The x shift of tail mode 2's sheet, RE.
inline constexpr double kTail2Shift = 4.5;

// rho = sqrt(xr^2 + y^2) of a sheet current system with shifted x `xr` and
// its gradient drho (RINGCURR96, TAILDISK96): below rho = 1e-5,
// drho = (0, +-1, 0) with the sign of y (negative zero counts as positive).
template <class T>
T sheet_rho(const SheetGeometryOf<T>& g, T xr, T y, T drho[3]) {
  using std::sqrt;
  const T rho = sqrt(xr * xr + y * y);
  drho[0] = xr * g.dxb_dx / rho;
  drho[1] = (xr * g.dxb_dy + y) / rho;
  drho[2] = xr * g.dxb_dz / rho;
  const auto near = rho < 1e-5;
  if (any(near)) {
    drho[0] = select(near, T(0.0), drho[0]);
    drho[1] = select(near, select(y >= 0.0, T(1.0), T(-1.0)), drho[1]);
    drho[2] = select(near, T(0.0), drho[2]);
  }
  return rho;
}

// The contribution of one term (scale bt, amplitude f) of a sheet current
// system with shifted x `xr`, sheet variable `v`, rho = sqrt(xr^2 + y^2) and
// its gradient drho, to bx, -by and bz; for a double, for two terms of one
// point at once in the lanes of a Pack2 (point quantities S = double), or
// for one term at four points in the lanes of a Pack4 (S = Pack4): the
// same arithmetic in each lane.  G and V: the geometry and sheet variable of
// S (SheetGeometry and SheetVariable for doubles).  The by
// term's bend_rate factor uses x_bent without the shift in both systems.
template <class T, class G, class V, class S>
Components<T> sheet_current_term(const G& g, S x_, S y_, S z_, S xr_, const V& v, S rho_, const S drho[3],
                                 T bt, T f) {
  using std::sqrt;
  const T x(x_), y(y_), z(z_), xr(xr_), zt(v.zt), rho(rho_);
  const T s1 = sqrt((zt + bt) * (zt + bt) + (rho + bt) * (rho + bt));
  const T s2 = sqrt((zt + bt) * (zt + bt) + (rho - bt) * (rho - bt));
  const T ds1_dzeta = (zt + bt) / s1;
  const T ds2_dzeta = (zt + bt) / s2;
  const T ds1_drho = (rho + bt) / s1;
  const T ds2_drho = (rho - bt) / s2;

  const T drho_dx(drho[0]), drho_dy(drho[1]), drho_dz(drho[2]);
  const T ds1_dx = ds1_dzeta * T(v.dx) + ds1_drho * drho_dx;
  const T ds1_dy = ds1_dzeta * T(v.dy) + ds1_drho * drho_dy;
  const T ds1_dz = ds1_dzeta * T(v.dz) + ds1_drho * drho_dz;
  const T ds2_dx = ds2_dzeta * T(v.dx) + ds2_drho * drho_dx;
  const T ds2_dy = ds2_dzeta * T(v.dy) + ds2_drho * drho_dy;
  const T ds2_dz = ds2_dzeta * T(v.dz) + ds2_drho * drho_dz;

  const T pr = s1 * s2;
  const T sm = s1 + s2;
  const T sm2 = sm * sm;
  const T fac1 = sqrt(sm2 - (T(2.0) * bt) * (T(2.0) * bt));
  const T as = fac1 / (pr * sm2);
  const T term1 = T(1.0) / (pr * sm * fac1);
  const T fac2 = as / sm2;
  const T das_ds1 = term1 - fac2 / s1 * (s2 * s2 + s1 * (T(3.0) * s1 + T(4.0) * s2));
  const T das_ds2 = term1 - fac2 / s2 * (s1 * s1 + s2 * (T(3.0) * s2 + T(4.0) * s1));

  const T das_dx = das_ds1 * ds1_dx + das_ds2 * ds2_dx;
  const T das_dy = das_ds1 * ds1_dy + das_ds2 * ds2_dy;
  const T das_dz = das_ds1 * ds1_dz + das_ds2 * ds2_dz;

  const T sin_bend(g.sin_bend), cos_bend(g.cos_bend), bend_rate(g.bend_rate);
  const T x_bent(g.x_bent), z_bent_flat(g.z_bent_flat);
  return {f * ((T(2.0) * as + y * das_dy) * sin_bend - xr * das_dz +
               as * bend_rate * (y * y * cos_bend + z * z_bent_flat)),
          f * y * (as * bend_rate * x_bent + das_dz * cos_bend + das_dx * sin_bend),
          f * ((T(2.0) * as + y * das_dy) * cos_bend + xr * das_dx -
               as * bend_rate * (x * z_bent_flat + y * y * sin_bend))};
}

// The quantities of one of tail mode 3's three sheets (the sheet itself and
// its two images), from bq = (sheet z)^2 + dd^2 and b = sqrt(bq); for a
// double, for the two images at once in Pack2 lanes (the point quantities S
// doubles), or for one sheet at four points in Pack4 lanes (S = Pack4).
template <class T>
struct Mode3Sheet {
  T xln1, s0, s1, s2, g1, g2;
};

template <class T, class S>
Mode3Sheet<T> mode3_sheet(T bq, T b, S xnx_, S xnx2, S xc1_, S xc12, S xc2_, S xc22, S xr2) {
  const T xnx(xnx_), xc1(xc1_), xc2(xc2_);
  const T xa1 = T(xc12) + bq;
  const T xa2 = T(1.0) / (T(xc22) + bq);
  const T xna = T(xnx2) + bq;
  const T ff = bq - T(xc22);
  const T xln1 = vm::log_u35(T(ring_tail_coefficients::tail3_xn21) / xna);
  const T xln2 = xln1 + T(ring_tail_coefficients::tail3_adln);
  const T s0 = (vm::atan_u35(xnx / b) + T(ring_tail_coefficients::tail3_hpi)) / b;
  const T s1 = (T(0.5) * xln1 + xc1 * s0) / xa1;
  const T s2 = (xc2 * xa2 * xln2 - T(ring_tail_coefficients::tail3_xnr) - ff * xa2 * s0) * xa2;
  const T g1 = (bq * s0 - T(0.5) * xc1 * xln1) / xa1;
  const T g2 = ((T(0.5) * ff * xln2 + T(2.0) * s0 * bq * xc2) * xa2 + T(xr2)) * xa2;
  return {xln1, s0, s1, s2, g1, g2};
}

// Tail mode 3 at a point (x, z): the sheet at zs = z - mode3_shift + warp_z
// (the unbent z) and its two images at zp = z - rt and zm = z + rt, their
// bq = offset^2 + dd^2, and the x factors the three sheets share.
template <class T>
struct Mode3Frame {
  T zs, zp, zm;
  T xnx, xnx2, xc1, xc12, xc2, xc22, xr2;
  T bq, bqp, bqm;
};

template <class T>
Mode3Frame<T> mode3_frame(T x, T z, T mode3_shift, T warp_z) {
  namespace c = ring_tail_coefficients;
  Mode3Frame<T> f;
  f.zs = z - mode3_shift + warp_z;
  f.zp = z - c::tail3_rt;
  f.zm = z + c::tail3_rt;
  f.xnx = c::tail3_xn - x;
  f.xnx2 = f.xnx * f.xnx;
  f.xc1 = x - c::tail3_x1;
  f.xc2 = x - c::tail3_x2;
  f.xc22 = f.xc2 * f.xc2;
  f.xr2 = f.xc2 * c::tail3_xnr;
  f.xc12 = f.xc1 * f.xc1;
  const double d2 = c::tail3_dd * c::tail3_dd;
  f.bq = f.zs * f.zs + d2;
  f.bqp = f.zp * f.zp + d2;
  f.bqm = f.zm * f.zm + d2;
  return f;
}

// mode3_field: bx and bz of tail mode 3 from the sheet o and its images p
// (above) and m (below): each sheet less half of each image.
template <class T>
void mode3_field(const Mode3Frame<T>& f, const Mode3Sheet<T>& o, const Mode3Sheet<T>& p,
                 const Mode3Sheet<T>& m, T& bx, T& bz) {
  namespace c = ring_tail_coefficients;
  const T aln = 0.25 * (p.xln1 + m.xln1 - 2.0 * o.xln1);
  bx = c::tail3_amp0 * (f.zs * o.s0 - 0.5 * (f.zp * p.s0 + f.zm * m.s0)) +
       c::tail3_amp1 * (f.zs * o.s1 - 0.5 * (f.zp * p.s1 + f.zm * m.s1)) +
       c::tail3_amp2 * (f.zs * o.s2 - 0.5 * (f.zp * p.s2 + f.zm * m.s2));
  bz = c::tail3_amp0 * aln + c::tail3_amp1 * (o.g1 - 0.5 * (p.g1 + m.g1)) +
       c::tail3_amp2 * (o.g2 - 0.5 * (p.g2 + m.g2));
}

// The ring current's own field (RINGCURR96) and tail mode 2's (TAILDISK96)
// for a double or a lane type: their terms summed by sheet_current_sum, the
// scalar path's (ring_tail.cpp, two terms per Pack2) or the four-lane path's
// (one term at four points), found for the point type by argument lookup.
template <class T>
auto ring_current_of(const SheetGeometryOf<T>& g, T x, T y, T z) {
  namespace c = ring_tail_coefficients;
  return sheet_current_sum(g, x, y, z, g.x_bent, ring_sheet_variable(g, y), c::ring_f, c::ring_beta,
                           c::ring_terms);
}

template <class T>
auto tail_mode2_of(const SheetGeometryOf<T>& g, T x, T y, T z) {
  namespace c = ring_tail_coefficients;
  return sheet_current_sum(g, x, y, z, g.x_bent - kTail2Shift, tail2_sheet_variable(g), c::tail2_f,
                           c::tail2_beta, c::tail2_terms);
}

}  // namespace qeb2g::t96
