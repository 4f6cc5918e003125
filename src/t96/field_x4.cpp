// The 1996 model at four points at once: every quantity of the scalar model
// (driver.cpp and the sources) in one Pack4, lane i belonging to point i.
//
// Each formula is the scalar one with the same operations in the same order,
// so each lane has the scalar bits.  Branches on a point's position are
// taken by masks: both sides are evaluated where some lane needs each, and
// every lane keeps its own side (select copies bits, it computes nothing).
// A lane whose side of a branch would be evaluated with arguments it does
// not have (a point outside the magnetopause, the asymptotic Bessel form of
// a small argument) gets harmless arguments there, whose results it drops.
// Taken lane by lane with the scalar code: a group holding a point that is
// not finite (all of it); sines and cosines of arguments of 1e13 or more
// (pack4.hpp).
//
// Built with -mavx (and without -mfma, with -ffp-contract=off as all of the
// core); x4_available() decides whether any of it runs.
#include "t96/field_x4.hpp"

#if defined(__AVX__) && !defined(QEB2G_T96_LIBM)

// The lane type and its functions first: the formula headers below call
// vm::cos etc. by qualified name.
#include "t96/pack4.hpp"

#include "t96/bessel_forms.hpp"
#include "t96/box_shields.hpp"
#include "t96/dipole_shield.hpp"
#include "t96/elementary.hpp"
#include "t96/interconnection.hpp"
#include "t96/loop_terms.hpp"
#include "t96/region1.hpp"
#include "t96/region2.hpp"
#include "t96/ring_tail.hpp"
#include "t96/ring_tail_coefficients.hpp"
#include "t96/sheet_terms.hpp"
#include "t96/tables/dipole_shield.hpp"
#include "t96/tables/interconnection.hpp"

namespace qeb2g::t96 {
namespace {

// ---------------------------------------------------------------------------
// Elementary fields (elementary.cpp)
// ---------------------------------------------------------------------------

// loop_field: both forms of beta where the lanes need both.
Vec3x4 loop_field4(Pack4 x, Pack4 y, Pack4 z, Pack4 a) {
  const LoopParts<Pack4> l = loop_parts(x, y, z, a);
  const Mask4 off_axis = l.rho > kLoopAxis;
  Pack4 beta = loop_beta(l, z);
  if (!all(off_axis)) beta = select(off_axis, beta, loop_beta_near_axis(l, z, a));
  return loop_from_beta(l, beta, x, y, a);
}

Vec3x4 crossed_loops4(Pack4 x, Pack4 y, Pack4 z, const CrossedLoops& c) {
  const double ca = c.ca, sa = c.sa;
  const Pack4 y1 = y * ca - z * sa;
  const Pack4 z1 = y * sa + z * ca;
  const Pack4 y2 = y * ca + z * sa;
  const Pack4 z2 = -y * sa + z * ca;
  const Pack4 dx = x - c.xc, a(c.a);
  const Vec3x4 u = loop_field4(dx, y1, z1, a), v = loop_field4(dx, y2, z2, a);
  return {u.x + v.x, (u.y + v.y) * ca + (u.z - v.z) * sa, -(u.y - v.y) * sa + (u.z + v.z) * ca};
}

// One loop of four_loops_field in the frame of the first loop (cp, sp with
// the signs of this loop).
Vec3x4 tilted_loop4(Pack4 dx, Pack4 dy, Pack4 zs, double a, double ct, double st, double cp, double sp) {
  const Pack4 xs = dx * cp + dy * sp;
  const Pack4 ys = dy * cp - dx * sp;
  const Pack4 xss = xs * ct - zs * st;
  const Pack4 zss = zs * ct + xs * st;
  const Vec3x4 g = loop_field4(xss, ys, zss, Pack4(a));
  const Pack4 gxr = g.x * ct + g.z * st;
  return {gxr * cp - g.y * sp, gxr * sp + g.y * cp, g.z * ct - g.x * st};
}

Vec3x4 four_loops4(Pack4 x, Pack4 y, Pack4 z, const FourLoops& f) {
  const Pack4 dx = x - f.xc;
  const Vec3x4 l1 = tilted_loop4(dx, y - f.yc, z - f.zc, f.a, f.ct, f.st, f.cp, f.sp);
  const Vec3x4 l2 = tilted_loop4(dx, y + f.yc, z - f.zc, f.a, f.ct, f.st, f.cp, -f.sp);
  const Vec3x4 l3 = tilted_loop4(dx, y + f.yc, z + f.zc, f.a, f.ct, f.st, -f.cp, f.sp);
  const Vec3x4 l4 = tilted_loop4(dx, y - f.yc, z + f.zc, f.a, f.ct, f.st, -f.cp, -f.sp);
  return l1 + l2 + l3 + l4;
}

Vec3x4 dipole_line4(Pack4 x, Pack4 y, Pack4 z, int mode) {
  const Pack4 x2 = x * x;
  const Pack4 y2 = y * y;
  const Pack4 rho2 = x2 + y2;
  const Pack4 rho4 = rho2 * rho2;
  if (mode == 0) {
    const Pack4 r2 = rho2 + z * z;
    const Pack4 r3 = r2 * sqrt(r2);
    return {z / rho4 * (r2 * (y2 - x2) - rho2 * x2) / r3, -x * y * z / rho4 * (2.0 * r2 + rho2) / r3,
            x / r3};
  }
  return {z / rho4 * (y2 - x2), -2.0 * x * y * z / rho4, x / rho2};
}

void conical_harmonics4(Pack4 x, Pack4 y, Pack4 z, Vec3x4 cb[5]) {
  const Pack4 rho = sqrt(x * x + y * y);
  const Pack4 cf = x / rho;
  const Pack4 sf = y / rho;
  const Pack4 r = sqrt(rho * rho + z * z);
  const Pack4 ct = z / r;
  const Pack4 st = rho / r;
  const Pack4 ch = sqrt((1.0 + ct) / 2.0);
  const Pack4 sh = sqrt((1.0 - ct) / 2.0);
  const Pack4 tnh = sh / ch;
  const Pack4 cnh = 1.0 / tnh;

  Pack4 cm1(1.0), sm1(0.0), tm1(1.0), km1(1.0);
  for (int m = 1; m <= 5; ++m) {
    const Pack4 cm = cm1 * cf - sm1 * sf;
    const Pack4 sm = cm1 * sf + sm1 * cf;
    const Pack4 tm = tm1 * tnh;
    const Pack4 km = km1 * cnh;
    const Pack4 bt = static_cast<double>(m) * cm / (r * st) * (tm + km);
    const Pack4 bf = -0.5 * m * sm / r * (tm1 / (ch * ch) - km1 / (sh * sh));
    cb[m - 1] = {bt * ct * cf - bf * sf, bt * ct * sf + bf * cf, -bt * st};
    cm1 = cm;
    sm1 = sm;
    tm1 = tm;
    km1 = km;
  }
}

// box_harmonic_sum (elementary.cpp, box_sum) for one table, set 1 then set 2,
// each term's two amplitudes in turn, as the scalar sum adds them.
template <int N>
Vec3x4 box_sum4(double cps, double sps, Pack4 x, Pack4 y, Pack4 z, const BoxShieldLanes<N>& t) {
  constexpr int M = N * N;
  const double s3 = 4.0 * (cps * cps) - 1.0;
  const double fx[2] = {-1.0, -sps}, fy[2] = {1.0, sps}, fz[2] = {-1.0, sps};
  const double w[2] = {cps, s3};
  Vec3x4 b = zero3x4();
  for (int j = 0; j < 2; ++j) {
    // Set 1: (sin, cos) of z / r_k in (za, zb); set 2: (cos, sin) of z / s_k.
    Pack4 cy[N], sy[N], za[N], zb[N];
    for (int i = 0; i < N; ++i) {
      vm::sin_cos(y / t.pq[i][j], &sy[i], &cy[i]);
      Pack4 s, c;
      vm::sin_cos(z / t.rs[i][j], &s, &c);
      za[i] = j == 0 ? s : c;
      zb[i] = j == 0 ? c : s;
    }
    for (int i = 0; i < N; ++i) {
      for (int k = 0; k < N; ++k) {
        const int m = i * N + k;
        const Pack4 ek = vm::exp(x * t.g[m][j]);
        const Pack4 hx = fx[j] * t.g[m][j] * ek * cy[i] * za[k];
        const Pack4 hy = fy[j] * ek / t.pq[i][j] * sy[i] * za[k];
        const Pack4 hz = fz[j] * ek / t.rs[k][j] * cy[i] * zb[k];
        const double a1 = t.a1[m][j], a2 = t.a2[m][j];
        b.x = b.x + a1 * hx;
        b.y = b.y + a1 * hy;
        b.z = b.z + a1 * hz;
        b.x = b.x + a2 * (w[j] * hx);
        b.y = b.y + a2 * (w[j] * hy);
        b.z = b.z + a2 * (w[j] * hz);
      }
    }
  }
  return b;
}

// ---------------------------------------------------------------------------
// Dipole shield (dipole_shield.cpp)
// ---------------------------------------------------------------------------

struct Cylinder4 {
  Pack4 rho, sin_phi, cos_phi;
};

struct Harmonic4 {
  Pack4 zeta, xi, j0, j1, e;
};

// J0 and J1 of zeta: the series where |zeta| < 3, the asymptotic form
// elsewhere; the asymptotic form of a series lane is taken at 3.
void bessel4(Pack4 zeta, Pack4& j0, Pack4& j1) {
  const Mask4 series = abs(zeta) < 3.0;
  const int n = bits(series);
  if (n != 0) {
    j0 = j0_series(zeta);
    j1 = j1_series(zeta);
  }
  if (n != 15) {
    const Pack4 za = select(series, 3.0, zeta);
    j0 = select(series, j0, j0_asymptotic(za));
    j1 = select(series, j1, j1_asymptotic(za));
  }
}

void harmonics4(const double* a, Pack4 rho, Pack4 x, Harmonic4 h[6]) {
  for (int i = 0; i < 6; ++i) {
    const double scale = a[i + 6];
    h[i].zeta = rho / scale;
    h[i].xi = x / scale;
    bessel4(h[i].zeta, h[i].j0, h[i].j1);
    h[i].e = vm::exp(h[i].xi);
  }
}

Vec3x4 perp_sum4(const double* a, Pack4 x, const Cylinder4& c) {
  const Pack4 sin_phi = c.sin_phi, cos_phi = c.cos_phi;
  const Pack4 s2 = sin_phi * sin_phi;
  const Pack4 d2 = s2 - cos_phi * cos_phi;
  Harmonic4 h[6];
  harmonics4(a, c.rho, x, h);
  Vec3x4 b = zero3x4();
  for (int i = 0; i < 3; ++i) {
    const auto [zeta, xi, j0, j1, e] = h[i];
    b.x = b.x - a[i] * j1 * e * sin_phi;
    b.y = b.y + a[i] * (2.0 * j1 / zeta - j0) * e * sin_phi * cos_phi;
    b.z = b.z + a[i] * (j1 / zeta * d2 - j0 * s2) * e;
  }
  for (int i = 3; i < 6; ++i) {
    const auto [zeta, xi, j0, j1, e] = h[i];
    const Pack4 b_rho = (xi * j0 - (zeta * zeta + xi - 1.0) * j1 / zeta) * e * sin_phi;
    const Pack4 b_phi = (j0 + j1 / zeta * (xi - 1.0)) * e * cos_phi;
    b.x = b.x + a[i] * (zeta * j0 + xi * j1) * e * sin_phi;
    b.y = b.y + a[i] * (b_rho * cos_phi - b_phi * sin_phi);
    b.z = b.z + a[i] * (b_rho * sin_phi + b_phi * cos_phi);
  }
  return b;
}

Vec3x4 par_sum4(const double* a, Pack4 x, const Cylinder4& c) {
  const Pack4 sin_phi = c.sin_phi, cos_phi = c.cos_phi;
  Harmonic4 h[6];
  harmonics4(a, c.rho, x, h);
  Vec3x4 b = zero3x4();
  for (int i = 0; i < 3; ++i) {
    const auto [zeta, xi, j0, j1, e] = h[i];
    const Pack4 b_rho = j1 * e;
    b.x = b.x - a[i] * j0 * e;
    b.y = b.y + a[i] * b_rho * cos_phi;
    b.z = b.z + a[i] * b_rho * sin_phi;
  }
  for (int i = 3; i < 6; ++i) {
    const auto [zeta, xi, j0, j1, e] = h[i];
    const Pack4 b_rho = (zeta * j0 + xi * j1) * e;
    b.x = b.x + a[i] * (zeta * j1 - j0 * (xi + 1.0)) * e;
    b.y = b.y + a[i] * b_rho * cos_phi;
    b.z = b.z + a[i] * b_rho * sin_phi;
  }
  return b;
}

Vec3x4 dipole_shield4(const Tilt& tilt, Pack4 x, Pack4 y, Pack4 z) {
  const Pack4 rho = sqrt(y * y + z * z);
  // Off the axis one angle for both expansions; on it the substitutes
  // (shield_par below rho = 1e-10, shield_perp below 1e-8 with rho 1e-8).
  const Cylinder4 at{rho, z / rho, y / rho};
  const Mask4 par_axis = rho < 1e-10, perp_axis = rho < 1e-8;
  const Cylinder4 par{rho, select(par_axis, 1.0, at.sin_phi), select(par_axis, 0.0, at.cos_phi)};
  const Cylinder4 perp{select(perp_axis, 1e-8, rho), select(perp_axis, 1.0, at.sin_phi),
                       select(perp_axis, 0.0, at.cos_phi)};
  const Vec3x4 h = perp_sum4(tables::dipole_shield_perp, x, perp);
  const Vec3x4 p = par_sum4(tables::dipole_shield_par, x, par);
  const double ct = tilt.cps, st = tilt.sps;
  return {h.x * ct + p.x * st, h.y * ct + p.y * st, h.z * ct + p.z * st};
}

// ---------------------------------------------------------------------------
// Ring current and tail (ring_tail.cpp)
// ---------------------------------------------------------------------------

namespace rtc = ring_tail_coefficients;

struct SheetGeometry4 {
  Pack4 cos_bend, sin_bend, bend_rate, warp_z, sheet_half;
  Pack4 x_bent, z_bent, dxb_dx, dxb_dy, dxb_dz, dzb_dx, dzb_dy, dzb_dz;
  Pack4 zeta, dzeta_dx, dzeta_dy, dzeta_dz, z_bent_flat;
  double mode3_shift;
};

struct SheetVariable4 {
  Pack4 zt, dx, dy, dz;
};

SheetGeometry4 sheet_geometry4(double sps, Pack4 x, Pack4 y, Pack4 z) {
  constexpr double rh = 9.0, dr = 4.0, g = 10.0, d0 = 2.0, dthick = 10.0;
  const Pack4 c11 = sqrt(Pack4((1.0 + rh) * (1.0 + rh) + dr * dr));
  const Pack4 c12 = sqrt(Pack4((1.0 - rh) * (1.0 - rh) + dr * dr));
  const double c1 = (c11 - c12).lane(0);

  SheetGeometry4 s;
  s.mode3_shift = (0.5 * (c11 + c12) * sps).lane(0);
  const Pack4 r = sqrt(x * x + y * y + z * z);
  const Pack4 rp = r + rh, rm = r - rh;
  const Pack4 sq1 = sqrt(rp * rp + dr * dr), sq2 = sqrt(rm * rm + dr * dr);
  const Pack4 cr = sq1 - sq2;
  const Pack4 cs = rp / sq1 - rm / sq2;
  s.sin_bend = sps / c1 / r * cr;
  s.cos_bend = sqrt(1.0 - s.sin_bend * s.sin_bend);
  s.bend_rate = sps / (r * r) * (cs * r - cr) / sqrt((r * c1) * (r * c1) - (cr * sps) * (cr * sps));

  const Pack4 y2 = y * y;
  const Pack4 wf = y / (y2 * y2 + 10000.0);
  const Pack4 w = wf * (y2 * y);
  const Pack4 ws = 40000.0 * y * (wf * wf);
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

  s.sheet_half = d0 + dthick * ((y / 20.0) * (y / 20.0));
  const Pack4 dhy = dthick * y * 0.005;

  s.zeta = sqrt(s.z_bent * s.z_bent + s.sheet_half * s.sheet_half);
  s.dzeta_dx = s.z_bent * s.dzb_dx / s.zeta;
  s.dzeta_dy = (s.z_bent * s.dzb_dy + s.sheet_half * dhy) / s.zeta;
  s.dzeta_dz = s.z_bent * s.dzb_dz / s.zeta;
  return s;
}

Vec3x4 sheet_current4(const SheetGeometry4& g, Pack4 x, Pack4 y, Pack4 z, Pack4 xr, const SheetVariable4& v,
                      const double* f, const double* beta, int n) {
  const Pack4 rho = sqrt(xr * xr + y * y);
  // Below rho = 1e-5: d rho = (0, +-1, 0), the sign of y's (sign_transfer).
  const Mask4 near = rho < 1e-5;
  Pack4 drho[3] = {xr * g.dxb_dx / rho, (xr * g.dxb_dy + y) / rho, xr * g.dxb_dz / rho};
  if (any(near)) {
    drho[0] = select(near, 0.0, drho[0]);
    drho[1] = select(near, select(y >= 0.0, 1.0, Pack4(-1.0)), drho[1]);
    drho[2] = select(near, 0.0, drho[2]);
  }
  Vec3x4 b = zero3x4();
  for (int i = 0; i < n; ++i) {
    const Components<Pack4> c = sheet_current_term(g, x, y, z, xr, v, rho, drho, Pack4(beta[i]), Pack4(f[i]));
    b.x = b.x + c.x;
    b.y = b.y - c.y;
    b.z = b.z + c.z;
  }
  return b;
}

Vec3x4 ring_current4(const SheetGeometry4& g, Pack4 x, Pack4 y, Pack4 z) {
  const Pack4 zt = sqrt(g.z_bent_flat * g.z_bent_flat + 2.0 * 2.0);
  const SheetVariable4 v{zt, g.z_bent_flat * g.dzb_dx / zt, g.z_bent_flat * (g.x_bent * y * g.bend_rate) / zt,
                         g.z_bent_flat * g.dzb_dz / zt};
  return sheet_current4(g, x, y, z, g.x_bent, v, rtc::ring_f, rtc::ring_beta, rtc::ring_terms);
}

Vec3x4 tail_mode2_4(const SheetGeometry4& g, Pack4 x, Pack4 y, Pack4 z) {
  const SheetVariable4 v{g.zeta, g.dzeta_dx, g.dzeta_dy, g.dzeta_dz};
  return sheet_current4(g, x, y, z, g.x_bent - 4.5, v, rtc::tail2_f, rtc::tail2_beta, rtc::tail2_terms);
}

void tail_mode3_4(const SheetGeometry4& g, Pack4 x, Pack4 z, Pack4& bx, Pack4& bz) {
  const Pack4 zs = z - g.mode3_shift + g.warp_z;
  const Pack4 zp = z - rtc::tail3_rt;
  const Pack4 zm = z + rtc::tail3_rt;
  const Pack4 xnx = rtc::tail3_xn - x;
  const Pack4 xnx2 = xnx * xnx;
  const Pack4 xc1 = x - rtc::tail3_x1;
  const Pack4 xc2 = x - rtc::tail3_x2;
  const Pack4 xc22 = xc2 * xc2;
  const Pack4 xr2 = xc2 * rtc::tail3_xnr;
  const Pack4 xc12 = xc1 * xc1;
  const double d2 = rtc::tail3_dd * rtc::tail3_dd;
  const Pack4 bq = zs * zs + d2, bqp = zp * zp + d2, bqm = zm * zm + d2;
  const Mode3Sheet<Pack4> o = mode3_sheet(bq, sqrt(bq), xnx, xnx2, xc1, xc12, xc2, xc22, xr2);
  const Mode3Sheet<Pack4> p = mode3_sheet(bqp, sqrt(bqp), xnx, xnx2, xc1, xc12, xc2, xc22, xr2);
  const Mode3Sheet<Pack4> m = mode3_sheet(bqm, sqrt(bqm), xnx, xnx2, xc1, xc12, xc2, xc22, xr2);
  const Pack4 aln = 0.25 * (p.xln1 + m.xln1 - 2.0 * o.xln1);
  bx = rtc::tail3_amp0 * (zs * o.s0 - 0.5 * (zp * p.s0 + zm * m.s0)) +
       rtc::tail3_amp1 * (zs * o.s1 - 0.5 * (zp * p.s1 + zm * m.s1)) +
       rtc::tail3_amp2 * (zs * o.s2 - 0.5 * (zp * p.s2 + zm * m.s2));
  bz = rtc::tail3_amp0 * aln + rtc::tail3_amp1 * (o.g1 - 0.5 * (p.g1 + m.g1)) +
       rtc::tail3_amp2 * (o.g2 - 0.5 * (p.g2 + m.g2));
}

struct RingTail4 {
  Vec3x4 ring, tail2, tail3;
};

RingTail4 ring_tail4(double sps, Pack4 x, Pack4 y, Pack4 z) {
  const SheetGeometry4 g = sheet_geometry4(sps, x, y, z);
  const double cps = sqrt(Pack4(1.0 - sps * sps)).lane(0);
  RingTail4 r;
  r.ring = box_sum4(cps, sps, x, y, z, ring_box_lanes) + ring_current4(g, x, y, z);
  r.tail2 = box_sum4(cps, sps, x, y, z, tail2_box_lanes) + tail_mode2_4(g, x, y, z);
  const Vec3x4 w3 = box_sum4(cps, sps, x, y, z, tail3_box_lanes);
  Pack4 hx, hz;
  tail_mode3_4(g, x, z, hx, hz);
  r.tail3 = {w3.x + hx, w3.y, w3.z + hz};
  return r;
}

// ---------------------------------------------------------------------------
// Interconnection field (interconnection.cpp)
// ---------------------------------------------------------------------------

Vec3x4 interconnection4(Pack4 x, Pack4 y, Pack4 z) {
  const double* A = tables::interconnection;  // A(l) = A[l - 1]
  double rp[3], rr[3];
  for (int m = 0; m < 3; ++m) {
    rp[m] = (1.0 / Pack4(A[9 + m])).lane(0);
    rr[m] = (1.0 / Pack4(A[12 + m])).lane(0);
  }
  Pack4 sy[3], cy[3], sz[3], cz[3];
  for (int m = 0; m < 3; ++m) {
    vm::sin_cos(y * rp[m], &sy[m], &cy[m]);
    vm::sin_cos(z * rr[m], &sz[m], &cz[m]);
  }
  Vec3x4 b = zero3x4();
  int l = 0;
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 3; ++k) {
      const Pack4 sq = sqrt(Pack4(rp[i] * rp[i] + rr[k] * rr[k]));
      const Pack4 e = vm::exp(x * sq);
      const Pack4 hx = -sq * e * cy[i] * sz[k];
      const Pack4 hy = rp[i] * e * sy[i] * sz[k];
      const Pack4 hz = -rr[k] * e * cy[i] * cz[k];
      const double al = A[l++];
      b.x = b.x + al * hx;
      b.y = b.y + al * hy;
      b.z = b.z + al * hz;
    }
  }
  return b;
}

// ---------------------------------------------------------------------------
// The driver (driver.cpp)
// ---------------------------------------------------------------------------

constexpr double kM0 = 70.0, kX0 = 5.48;  // magnetopause size and focus at p0, RE
constexpr double kSigmaIn = 1.075, kSigmaOut = 1.085;
constexpr double kLx = 20.0, kLy = 10.0;

Pack4 magnetopause_sigma4(Pack4 x, Pack4 y, Pack4 z, double k) {
  const double xm = kX0 / k;
  const double am = kM0 / k;
  const Pack4 rho2 = y * y + z * z;
  const double asq = am * am;
  Pack4 d = am + x - xm;
  d = select(d < 0.0, 0.0, d);
  const Pack4 axx = d * d;
  const Pack4 aro = asq + rho2;
  const Pack4 s = aro + axx;
  return sqrt((s + sqrt(s * s - 4.0 * asq * axx)) / (2.0 * asq));
}

// A point well inside the magnetosphere, off every axis of the sources,
// standing in for lanes outside the magnetopause.
constexpr double kStandIn[3] = {-6.1, 2.3, 1.7};

void by_lane(const DriverSetup& s, const float x[4], const float y[4], const float z[4], float bx[4],
             float by[4], float bz[4]) {
  for (int i = 0; i < 4; ++i) {
    if (__builtin_isfinite(x[i]) && __builtin_isfinite(y[i]) && __builtin_isfinite(z[i])) {
      t96_point(s, x[i], y[i], z[i], bx[i], by[i], bz[i]);
    } else {
      bx[i] = by[i] = bz[i] = __builtin_nanf("");
    }
  }
}

}  // namespace

void t96_points_x4(const DriverSetup& s, const float xf[4], const float yf[4], const float zf[4],
                   float bx[4], float by[4], float bz[4]) {
  const Pack4 x = Pack4::of_floats(xf), y = Pack4::of_floats(yf), z = Pack4::of_floats(zf);
  // A float is finite where its double is below infinity in magnitude.
  const Mask4 finite = abs(x) < __builtin_inf() && abs(y) < __builtin_inf() && abs(z) < __builtin_inf();
  if (!all(finite)) {
    by_lane(s, xf, yf, zf, bx, by, bz);
    return;
  }
  const double st = s.st, ct = s.ct, k = s.k;
  const Pack4 ys = y * ct - z * st;
  const Pack4 zs = z * ct + y * st;
  const Pack4 fimf = vm::exp(x / kLx - (ys / kLy) * (ys / kLy));
  const Pack4 oy = s.rec_by * fimf, oz = s.rec_bz * fimf;
  const Pack4 sigma = magnetopause_sigma4(x, y, z, k);
  const Mask4 outside = !(sigma < kSigmaOut);

  alignas(32) double f[3][4] = {}, o[2][4], sig[4];
  oy.store(o[0]);
  oz.store(o[1]);
  sigma.store(sig);
  if (!all(outside)) {
    const Pack4 px = select(outside, kStandIn[0], x), py = select(outside, kStandIn[1], y),
                pz = select(outside, kStandIn[2], z);
    const Pack4 pys = select(outside, kStandIn[1] * ct - kStandIn[2] * st, ys);
    const Pack4 pzs = select(outside, kStandIn[2] * ct + kStandIn[1] * st, zs);
    const Pack4 sx = px * k, sy = py * k, sz = pz * k;
    const Tilt& t = s.tilt;
    const Vec3x4 shield = dipole_shield4(t, sx, sy, sz);
    const RingTail4 rt = ring_tail4(t.sps, sx, sy, sz);
    alignas(32) double lx[4], ly[4], lz[4];
    sx.store(lx);
    sy.store(ly);
    sz.store(lz);
    alignas(32) double r1[3][4], r2[3][4];
    for (int i = 0; i < 4; ++i) {
      const Vec3 a = region1_field(t, lx[i], ly[i], lz[i]);
      const Vec3 b = region2_field(t, lx[i], ly[i], lz[i]);
      r1[0][i] = a.x, r1[1][i] = a.y, r1[2][i] = a.z;
      r2[0][i] = b.x, r2[1][i] = b.y, r2[2][i] = b.z;
    }
    const Vec3x4 r1v{Pack4::load(r1[0]), Pack4::load(r1[1]), Pack4::load(r1[2])};
    const Vec3x4 r2v{Pack4::load(r2[0]), Pack4::load(r2[1]), Pack4::load(r2[2])};
    const Vec3x4 im = interconnection4(sx, pys * k, pzs * k);
    const Vec3x4 imf{im.x, im.y * ct + im.z * st, im.z * ct - im.y * st};
    auto sum = [&](Pack4 Vec3x4::*c) {
      return (shield.*c) * s.k3 + s.arc * (rt.ring.*c) + s.at2 * (rt.tail2.*c) + s.at3 * (rt.tail3.*c) +
             s.ar1 * (r1v.*c) + s.ar2 * (r2v.*c) + s.aimf * (imf.*c);
    };
    sum(&Vec3x4::x).store(f[0]);
    sum(&Vec3x4::y).store(f[1]);
    sum(&Vec3x4::z).store(f[2]);
  }

  // Each point by its zone, as t96_point ends.
  for (int i = 0; i < 4; ++i) {
    if (sig[i] < kSigmaIn) {
      bx[i] = static_cast<float>(f[0][i]);
      by[i] = static_cast<float>(f[1][i]);
      bz[i] = static_cast<float>(f[2][i]);
      continue;
    }
    float qx, qy, qz;
    dipole_field(s.tilt_f, xf[i], yf[i], zf[i], qx, qy, qz);
    if (!(sig[i] < kSigmaOut)) {
      bx[i] = static_cast<float>(0.0 - qx);
      by[i] = static_cast<float>(o[0][i] - qy);
      bz[i] = static_cast<float>(o[1][i] - qz);
      continue;
    }
    const BoundaryWeights w = boundary_weights(sig[i]);
    bx[i] = static_cast<float>((f[0][i] + qx) * w.fint + 0.0 * w.fext - qx);
    by[i] = static_cast<float>((f[1][i] + qy) * w.fint + o[0][i] * w.fext - qy);
    bz[i] = static_cast<float>((f[2][i] + qz) * w.fint + o[1][i] * w.fext - qz);
  }
}

}  // namespace qeb2g::t96

#else

#include <cmath>

namespace qeb2g::t96 {

// Never called (x4_available() is false in such a build); the scalar code.
void t96_points_x4(const DriverSetup& s, const float x[4], const float y[4], const float z[4],
                   float bx[4], float by[4], float bz[4]) {
  for (int i = 0; i < 4; ++i) {
    if (std::isfinite(x[i]) && std::isfinite(y[i]) && std::isfinite(z[i])) {
      t96_point(s, x[i], y[i], z[i], bx[i], by[i], bz[i]);
    } else {
      bx[i] = by[i] = bz[i] = NAN;
    }
  }
}

}  // namespace qeb2g::t96

#endif
