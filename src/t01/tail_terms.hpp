// The tail modes of the 2001 and 2005 models (DEFORMED, WARPED, UNWARPED,
// TAILDISK, SHLCAR5X5), written once over the lane type T: double for one
// point, or the 1996 model's four-lane Pack4 for four points at once
// (t01/shields_x4.cpp).  Every operation is the same IEEE operation in the
// same order for either type, and the branch of the warp a per-lane select,
// so each lane of the four-lane form has the bits of the one-point form.
// Everything here is a template over T or plain data (see shield_terms.hpp).
#pragma once

#include <cmath>

#include "t01/shield_terms.hpp"
#include "t01/tables/t01.hpp"
#include "t96/pack2.hpp"

namespace qeb2g::t01 {

// The rates sqrt(1/p_i^2 + 1/r_k^2) of a tail shield's 25 terms (at 5i + k),
// constants of its table (sources.cpp, computed at load time).
struct TailRates {
  double rate[25];
};
extern const TailRates tail_rates_1, tail_rates_2;

namespace terms {

// el.exp(a), el.log(a), el.atan2(y, x) and el.sin_cos(a, s, c) of the lane
// type, beside the runs of shield_terms.hpp.
template <class T, class El>
T pow1(T a, double b, const El& el) {
  return el.exp(b * el.log(a));
}

template <class T, class El>
Field<T> tail_disk(T d0, double deltadx, double deltady, T x, T y, T z, const El& el) {
  using std::sqrt;
  const double* f = tables::taildisk_f;
  const double* bb = tables::taildisk_b;
  const double* cc = tables::taildisk_c;
  const T rho = sqrt(x * x + y * y);
  const T drhodx = x / rho;
  const T drhody = y / rho;
  const T dex = el.exp(x / 7.0);
  const T y20 = y / 20.0;
  const T d = d0 + deltady * (y20 * y20) + deltadx * dex;
  const T dddy = deltady * y * 0.005;
  const T dddx = deltadx / 7.0 * dex;
  const T dzeta = sqrt(z * z + d * d);
  const T ddzetadx = d * dddx / dzeta;
  const T ddzetady = d * dddy / dzeta;
  const T ddzetadz = z / dzeta;
  T dbx(0.0), dby(0.0), dbz(0.0);
  for (int i = 0; i < 5; ++i) {
    const double bi = bb[i];
    const double ci = cc[i];
    const T rp = rho + bi, rm = rho - bi, zc = dzeta + ci;
    const T s1 = sqrt(rp * rp + zc * zc);
    const T s2 = sqrt(rm * rm + zc * zc);
    const T is1 = 1.0 / s1, is2 = 1.0 / s2;
    const T ds1drho = rp * is1;
    const T ds2drho = rm * is2;
    const T ds1ddz = zc * is1;
    const T ds2ddz = zc * is2;
    const T ds1dx = ds1drho * drhodx + ds1ddz * ddzetadx;
    const T ds1dy = ds1drho * drhody + ds1ddz * ddzetady;
    const T ds1dz = ds1ddz * ddzetadz;
    const T ds2dx = ds2drho * drhodx + ds2ddz * ddzetadx;
    const T ds2dy = ds2drho * drhody + ds2ddz * ddzetady;
    const T ds2dz = ds2ddz * ddzetadz;
    const T s1ps2 = s1 + s2;
    const T s1ps2sq = s1ps2 * s1ps2;
    const double b2 = 2.0 * bi;
    const T fac1 = sqrt(s1ps2sq - b2 * b2);
    const T ifac1 = 1.0 / fac1, is1ps2 = 1.0 / s1ps2;
    const T as = fac1 * (is1 * is2) * (is1ps2 * is1ps2);
    const T as_s = as * is1ps2;
    const T dasds1 = (ifac1 * is2 - as_s * (s2 * s2 + s1 * (3.0 * s1 + 4.0 * s2))) * (is1 * is1ps2);
    const T dasds2 = (ifac1 * is1 - as_s * (s1 * s1 + s2 * (3.0 * s2 + 4.0 * s1))) * (is2 * is1ps2);
    const T dasdx = dasds1 * ds1dx + dasds2 * ds2dx;
    const T dasdy = dasds1 * ds1dy + dasds2 * ds2dy;
    const T dasdz = dasds1 * ds1dz + dasds2 * ds2dz;
    dbx = dbx - f[i] * x * dasdz;
    dby = dby - f[i] * y * dasdz;
    dbz = dbz + f[i] * (2.0 * as + x * dasdx + y * dasdy);
  }
  return {dbx, dby, dbz};
}

// The 60-entry shield of a tail mode: amplitude pair l uses a(2l-1) +
// a(2l) dshift; y scales 51-55, z scales 56-60 (one-based).
template <class T, class El>
Field<T> shield60(const double* a, const TailRates& rates, double dshift, T x, T y, T z, const El& el) {
  T arg[10], sn[10], cs[10], xr[25], ex[25];
  for (int i = 0; i < 5; ++i) arg[i] = y * (1.0 / a[50 + i]);
  for (int k = 0; k < 5; ++k) arg[5 + k] = z * (1.0 / a[55 + k]);
  el.sin_cos_n(arg, sn, cs, 10);
  for (int n = 0; n < 25; ++n) xr[n] = x * rates.rate[n];
  el.exp_n(xr, ex, 25);
  T hx(0.0), hy(0.0), hz(0.0);
  int l = 0;
  for (int i = 0; i < 5; ++i) {
    const double rp = 1.0 / a[50 + i];
    for (int k = 0; k < 5; ++k) {
      const double rr = 1.0 / a[55 + k];
      const double sqpr = rates.rate[5 * i + k];
      const T epr = ex[5 * i + k];
      l += 2;
      const double coef = a[l - 2] + a[l - 1] * dshift;
      hx = hx + coef * (-sqpr * epr * cs[i] * sn[5 + k]);
      hy = hy + coef * (rp * epr * sn[i] * sn[5 + k]);
      hz = hz + coef * (-rr * epr * cs[i] * cs[5 + k]);
    }
  }
  return {hx, hy, hz};
}

// One unwarped mode: the disk at the scaled, shifted position plus its shield.
template <class T, class El>
Field<T> unwarped_mode(const double* shield, const TailRates& rates, double deltadx, double alpha,
                       double xshift, double xm, double dxshift, const Shape& s, T x, T y, T z,
                       const El& el) {
  const T xsc = (x - xshift - dxshift) * alpha - xm * (alpha - 1.0);
  const T ysc = y * alpha;
  const T zsc = z * alpha;
  const double d0sc = s.d * alpha;
  const Field<T> disk = tail_disk(T(d0sc), deltadx, s.deltady, xsc, ysc, zsc, el);
  const Field<T> sh = shield60(shield, rates, dxshift, x, y, z, el);
  return {disk.x + sh.x, disk.y + sh.y, disk.z + sh.z};
}

// The y-z warp of the tail by the tilt: the azimuth about the x axis moves
// by g rho^3/(rho^4 + L^4) cos(phi) sin(tilt), L = 20 RE.
template <class T, class El>
void warped(const Tilt& t, const Shape& s, T x, T y, T z, Field<T>& b1, Field<T>& b2, const El& el) {
  using std::sqrt;
  using t96::select;
  namespace tb = tables;
  const double xl = 20.0;
  const T rho2 = y * y + z * z;
  const T rho = sqrt(rho2);
  const auto on_axis = y == T(0.0) && z == T(0.0);
  const T phi = select(on_axis, T(0.0), el.atan2(z, y));
  const T cphi = select(on_axis, T(1.0), y / rho);
  const T sphi = select(on_axis, T(0.0), z / rho);
  const double xl4 = xl * xl * xl * xl;
  const T rr4l4 = rho / (rho2 * rho2 + xl4);
  const T f = phi + s.g * rho2 * rr4l4 * cphi * t.sps;
  const T dfdphi = 1.0 - s.g * rho2 * rr4l4 * sphi * t.sps;
  const T dfdrho = s.g * rr4l4 * rr4l4 * (3.0 * xl4 - rho2 * rho2) * cphi * t.sps;
  const double dfdx = 0.0;  // neither g nor L depends on x
  T fs, fc;
  el.sin_cos(f, &fs, &fc);
  const T py = rho * fc, pz = rho * fs;
  const Field<T> a1 = unwarped_mode(tb::unwarped_a1, tail_rates_1, tb::unwarped_deltadx1, tb::unwarped_alpha1,
                                    tb::unwarped_xshift1, tb::unwarped_xm1, s.dxshift1, s, x, py, pz, el);
  const Field<T> a2 = unwarped_mode(tb::unwarped_a2, tail_rates_2, tb::unwarped_deltadx2, tb::unwarped_alpha2,
                                    tb::unwarped_xshift2, tb::unwarped_xm2, s.dxshift2, s, x, py, pz, el);
  auto deform = [&](const Field<T>& a) -> Field<T> {
    const T brho_as = a.y * fc + a.z * fs;
    const T bphi_as = -a.y * fs + a.z * fc;
    const T brho_s = brho_as * dfdphi;
    const T bphi_s = bphi_as - rho * (a.x * dfdx + brho_as * dfdrho);
    return {a.x * dfdphi, brho_s * cphi - bphi_s * sphi, brho_s * sphi + bphi_s * cphi};
  };
  b1 = deform(a1);
  b2 = deform(a2);
}

// The x-z bend of the tail by the tilt: the local tilt sin(tilt) f(r),
// f = 1/(1+(r/RH)^3)^(1/3), RH = RH0 + RH2 (z/r)^2, with the field
// transformed by the Jacobian of the bend (Tsyganenko 2002a, eq. 10).
template <class T, class El>
void tail_modes(const Tilt& t, const Shape& s, T x, T y, T z, Field<T>& b1, Field<T>& b2, const El& el) {
  using std::sqrt;
  const double rh2 = tables::deformed_rh2;
  const int ieps = static_cast<int>(tables::deformed_ieps);
  const double sps = t.sps;
  const T r2 = x * x + y * y + z * z;
  const T r = sqrt(r2);
  const T zr = z / r;
  const T rh = s.rh0 + rh2 * zr * zr;
  const T drhdr = -zr / r * 2.0 * rh2 * zr;
  const T drhdz = 2.0 * rh2 * zr / r;
  const T rrh = r / rh;
  T rrh_e(1.0), rrh_em1(1.0);
  for (int i = 0; i < ieps; ++i) rrh_e = rrh_e * rrh;
  for (int i = 0; i < ieps - 1; ++i) rrh_em1 = rrh_em1 * rrh;
  const T f = 1.0 / pow1(1.0 + rrh_e, 1.0 / ieps, el);
  T f_ep1(1.0);
  for (int i = 0; i < ieps + 1; ++i) f_ep1 = f_ep1 * f;
  const T dfdr = -rrh_em1 * f_ep1 / rh;
  const T dfdrh = -rrh * dfdr;
  const T spsas = sps * f;
  const T cpsas = sqrt(1.0 - spsas * spsas);
  const T xas = x * cpsas - z * spsas;
  const T zas = x * spsas + z * cpsas;
  const T facps = sps / cpsas * (dfdr + dfdrh * drhdr) / r;
  const T psasx = facps * x;
  const T psasy = facps * y;
  const T psasz = facps * z + sps / cpsas * dfdrh * drhdz;
  const T dxasdx = cpsas - zas * psasx;
  const T dxasdy = -zas * psasy;
  const T dxasdz = -spsas - zas * psasz;
  const T dzasdx = spsas + xas * psasx;
  const T dzasdy = xas * psasy;
  const T dzasdz = cpsas + xas * psasz;
  const T fac1 = dxasdz * dzasdy - dxasdy * dzasdz;
  const T fac2 = dxasdx * dzasdz - dxasdz * dzasdx;
  const T fac3 = dzasdx * dxasdy - dxasdx * dzasdy;
  Field<T> a1, a2;
  warped(t, s, xas, y, zas, a1, a2, el);
  auto bend = [&](const Field<T>& a) -> Field<T> {
    return {a.x * dzasdz - a.z * dxasdz + a.y * fac1, a.y * fac2, a.z * dxasdx - a.x * dzasdx + a.y * fac3};
  };
  b1 = bend(a1);
  b2 = bend(a2);
}

}  // namespace terms
}  // namespace qeb2g::t01
