// The terms of the equatorial current systems of the 1996 model
// (ring_tail.cpp) written once for a double and for lane types (Pack2,
// Pack4), the same operations in every lane.  A lane type's sqrt, vm::log and
// vm::atan must be declared before this header is included.
#pragma once

#include <cmath>

#include "t96/pack2.hpp"
#include "t96/ring_tail_coefficients.hpp"
#include "t96/vmath.hpp"

namespace qeb2g::t96 {

// The sheet variable of one system and its gradient.
struct SheetVariable {
  double zt;
  double dx, dy, dz;
};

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
  const T xln1 = vm::log(T(ring_tail_coefficients::tail3_xn21) / xna);
  const T xln2 = xln1 + T(ring_tail_coefficients::tail3_adln);
  const T s0 = (vm::atan(xnx / b) + T(ring_tail_coefficients::tail3_hpi)) / b;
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

}  // namespace qeb2g::t96
