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

#include "t96/box_shields.hpp"
#include "t96/dipole_shield.hpp"
#include "t96/dipole_shield_terms.hpp"
#include "t96/elementary.hpp"
#include "t96/field_terms.hpp"
#include "t96/interconnection.hpp"
#include "t96/loop_terms.hpp"
#include "t96/region1.hpp"
#include "t96/region1_basis_terms.hpp"
#include "t96/region1_terms.hpp"
#include "t96/region2.hpp"
#include "t96/region2_terms.hpp"
#include "t96/ring_tail.hpp"
#include "t96/ring_tail_coefficients.hpp"
#include "t96/sheet_terms.hpp"
#include "t96/tables/dipole_shield.hpp"
#include "t96/tables/interconnection.hpp"
#include "t96/tables/region1.hpp"
#include "t96/tables/region2.hpp"

namespace qeb2g::t96::avx {
namespace {

// ---------------------------------------------------------------------------
// Elementary fields (elementary.cpp)
// ---------------------------------------------------------------------------

// loop_field: both forms of beta where the lanes need both.
Vec3x4 loop_field(Pack4 x, Pack4 y, Pack4 z, Pack4 a) {
  const LoopParts<Pack4> l = loop_parts(x, y, z, a);
  const Mask4 off_axis = l.rho > kLoopAxis;
  Pack4 beta = loop_beta(l, z);
  if (!all(off_axis)) beta = select(off_axis, beta, loop_beta_near_axis(l, z, a));
  return loop_from_beta(l, beta, x, y, a);
}

Vec3x4 crossed_loops_field(Pack4 x, Pack4 y, Pack4 z, const CrossedLoops& c) {
  const CrossedFrames<Pack4> f = crossed_frames(y, z, c.ca, c.sa);
  const Pack4 dx = x - c.xc, a(c.a);
  return crossed_sum(loop_field(dx, f.y1, f.z1, a), loop_field(dx, f.y2, f.z2, a), c.ca, c.sa);
}

// One loop of four_loops_field in the frame of the first loop (cp, sp with
// the signs of this loop).
Vec3x4 tilted_loop4(Pack4 dx, Pack4 dy, Pack4 zs, double a, double ct, double st, double cp, double sp) {
  return tilted_loop(dx, dy, zs, Pack4(a), Pack4(ct), Pack4(st), Pack4(cp), Pack4(sp),
                     [](Pack4 x, Pack4 y, Pack4 z, Pack4 a) { return loop_field(x, y, z, a); });
}

Vec3x4 four_loops_field(Pack4 x, Pack4 y, Pack4 z, const FourLoops& f) {
  const auto pair = [&f](Pack4 dx, Pack4 dy1, Pack4 dy2, Pack4 zs, double cp, double sp) {
    return LoopPair<Vec3x4>{tilted_loop4(dx, dy1, zs, f.a, f.ct, f.st, cp, sp),
                            tilted_loop4(dx, dy2, zs, f.a, f.ct, f.st, cp, -sp)};
  };
  return four_loops_of(x, y, z, f, pair);
}

Vec3x4 dipole_line_field(Pack4 x, Pack4 y, Pack4 z, int mode) {
  return dipole_line_terms<Pack4, Vec3x4>(x, y, z, mode);
}

void conical_harmonics(Pack4 x, Pack4 y, Pack4 z, int n, Vec3x4 cb[]) { conical_harmonic_terms(x, y, z, n, cb); }

// box_harmonic_sum (elementary.cpp, box_sum) for one table, set 1 then set 2,
// each term's two amplitudes in turn, as the scalar sum adds them.  As there,
// every sine, cosine and exponential first, then the terms: the arithmetic
// runs without calls between (a call clobbers every AVX register).
template <int N>
Vec3x4 box_sum4(double cps, double sps, Pack4 x, Pack4 y, Pack4 z, const BoxShieldLanes<N>& t) {
  constexpr int M = N * N;
  // Set j: cy, sy of y / pq[i][j]; (za, zb) = (sin, cos) of z / r_k for set
  // 1, (cos, sin) of z / s_k for set 2; e = exp(x g[m][j]).
  Pack4 cy[2][N], sy[2][N], za[2][N], zb[2][N], e[2][M];
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < N; ++i) {
      vm::sin_cos(y / t.pq[i][j], &sy[j][i], &cy[j][i]);
      vm::sin_cos(z / t.rs[i][j], j == 0 ? &za[j][i] : &zb[j][i], j == 0 ? &zb[j][i] : &za[j][i]);
    }
    for (int m = 0; m < M; ++m) e[j][m] = vm::exp(x * t.g[m][j]);
  }
  const double s3 = 4.0 * (cps * cps) - 1.0;
  const double fx[2] = {-1.0, -sps}, fy[2] = {1.0, sps}, fz[2] = {-1.0, sps};
  const double w[2] = {cps, s3};
  Vec3x4 b = zero3x4();
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < N; ++i) {
      for (int k = 0; k < N; ++k) {
        const int m = i * N + k;
        const Vec3x4 h = box_harmonic_term(fx[j], fy[j], fz[j], t.g[m][j], t.pq[i][j], t.rs[k][j], e[j][m],
                                           cy[j][i], sy[j][i], za[j][k], zb[j][k]);
        const Pack4 hx = h.x, hy = h.y, hz = h.z;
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

// The six harmonics' exponentials, one four-lane call each.
void exps4(const Pack4* xi, Pack4* e, int n) {
  for (int i = 0; i < n; ++i) e[i] = vm::exp(xi[i]);
}

Vec3x4 dipole_shield4(const Tilt& tilt, Pack4 x, Pack4 y, Pack4 z) {
  return dipole_shield_of<Pack4, Vec3x4>(tilt.cps, tilt.sps, tables::dipole_shield_perp, tables::dipole_shield_par,
                                         x, y, z, exps4);
}

// ---------------------------------------------------------------------------
// Ring current and tail (ring_tail.cpp)
// ---------------------------------------------------------------------------

namespace rtc = ring_tail_coefficients;

using SheetGeometry4 = SheetGeometryOf<Pack4>;

using SheetVariable4 = SheetVariableOf<Pack4>;

Vec3x4 sheet_current_sum(const SheetGeometry4& g, Pack4 x, Pack4 y, Pack4 z, Pack4 xr, const SheetVariable4& v,
                      const double* f, const double* beta, int n) {
  Pack4 drho[3];
  const Pack4 rho = sheet_rho(g, xr, y, drho);
  Vec3x4 b = zero3x4();
  for (int i = 0; i < n; ++i) {
    const Components<Pack4> c = sheet_current_term(g, x, y, z, xr, v, rho, drho, Pack4(beta[i]), Pack4(f[i]));
    b.x = b.x + c.x;
    b.y = b.y - c.y;
    b.z = b.z + c.z;
  }
  return b;
}

void tail_mode3_4(const SheetGeometry4& g, Pack4 x, Pack4 z, Pack4& bx, Pack4& bz) {
  const Mode3Frame<Pack4> f = mode3_frame(x, z, g.mode3_shift, g.warp_z);
  const auto sheet = [&f](Pack4 bq) {
    return mode3_sheet(bq, sqrt(bq), f.xnx, f.xnx2, f.xc1, f.xc12, f.xc2, f.xc22, f.xr2);
  };
  mode3_field(f, sheet(f.bq), sheet(f.bqp), sheet(f.bqm), bx, bz);
}

struct RingTail4 {
  Vec3x4 ring, tail2, tail3;
};

RingTail4 ring_tail4(double sps, Pack4 x, Pack4 y, Pack4 z) {
  const SheetGeometry4 g = sheet_geometry_of(sps, x, y, z);
  const double cps = sqrt(Pack4(1.0 - sps * sps)).lane(0);
  RingTail4 r;
  r.ring = box_sum4(cps, sps, x, y, z, ring_box_lanes) + ring_current_of(g, x, y, z);
  r.tail2 = box_sum4(cps, sps, x, y, z, tail2_box_lanes) + tail_mode2_of(g, x, y, z);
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
      const Vec3x4 h = interconnection_term(sq, rp[i], rr[k], e, cy[i], sy[i], cz[k], sz[k]);
      const double al = A[l++];
      b.x = b.x + al * h.x;
      b.y = b.y + al * h.y;
      b.z = b.z + al * h.z;
    }
  }
  return b;
}

// ---------------------------------------------------------------------------
// Region 1 (region1.cpp)
// ---------------------------------------------------------------------------

Vec3x4 high_latitude4(Pack4 x, Pack4 y, Pack4 z, double sps) {
  Vec3x4 L[26];
  region1_loop_basis_of(
      x, y, z, sps, [](Pack4 x, Pack4 y, Pack4 z, Pack4 a) { return loop_field(x, y, z, a); },
      [](Pack4 x, Pack4 y, Pack4 z, const CrossedLoops& c) { return crossed_loops_field(x, y, z, c); }, L);
  return region1_expand_of<Pack4>(tables::region1_c1, L, 26);
}

Vec3x4 plasma_sheet4(Pack4 x, Pack4 y, Pack4 z, const Tilt& tilt) {
  Vec3x4 K[79];
  region1_conical_basis_of<1>(x, y, z, tilt.cps, tilt.sps, [&K](int j, int, const Vec3x4& v) { K[j] = v; });
  return region1_expand_of<Pack4>(tables::region1_c2, K, 79);
}

// region1_field: the source of region1_terms.hpp and the shield.
Vec3x4 region1_4(const Tilt& tilt, Pack4 x, Pack4 y, Pack4 z) {
  const Vec3x4 b = region1_source_of<Vec3x4>(
      tilt, x, y, z, [&](const Vec3x4& q) { return high_latitude4(q.x, q.y, q.z, tilt.sps); },
      [&](const Vec3x4& q) { return plasma_sheet4(q.x, q.y, q.z, tilt); });
  return b + box_sum4(tilt.cps, tilt.sps, x, y, z, region1_box_lanes);
}

// ---------------------------------------------------------------------------
// Region 2 (region2.cpp)
// ---------------------------------------------------------------------------

namespace r2c = region2_constants;

Vec3x4 region2_sheet(Pack4 x, Pack4 y, Pack4 z, Pack4 xi) {
  using namespace tables;
  const double* nx = region2_sheet_nonlinear_x;
  const double* ny = region2_sheet_nonlinear_y;
  const double* nz = region2_sheet_nonlinear_z;
  const SheetXiTerms<Pack4> tx = sheet_xi_terms(xi, Pack4(nx[5]), Pack4(nx[6]), Pack4(nx[7]));
  const SheetXiTerms<Pack4> ty = sheet_xi_terms(xi, Pack4(ny[5]), Pack4(ny[6]), Pack4(ny[7]));
  const SheetXiTerms<Pack4> tz = sheet_xi_terms(xi, Pack4(nz[5]), Pack4(nz[6]), Pack4(nz[7]));

  const SheetAngles<Pack4> a = sheet_angles(x, y, z);
  const Pack4 ct = a.ct;
  const Pack4 wxz[4] = {Pack4(1.0), a.cp1, a.cp2, a.cp3};
  const Pack4 wy[4] = {a.sp1, a.sp2, a.sp3, a.sp4};

  const Region2Fixed& fs = region2_fixed();
  Pack4 px[5], py[5], pz[5];
  for (int j = 0; j < 5; ++j) {
    px[j] = odd_scale(ct, nx[j], fs.odd_x[j]) * vm::exp(odd_exponent(ct, nx[j]));
    py[j] = odd_scale(ct, ny[j], fs.odd_y[j]) * vm::exp(odd_exponent(ct, ny[j]));
    pz[j] = vm::exp(even_exponent(ct, nz[j]));
  }
  const Pack4 bx = sheet_component([](int i) { return Pack4(region2_sheet_lx[i]); }, tx, wxz, px);
  const Pack4 by = sheet_component([](int i) { return Pack4(region2_sheet_ly[i]); }, ty, wy, py);
  const Pack4 bz = sheet_component([](int i) { return Pack4(region2_sheet_lz[i]); }, tz, wxz, pz);
  return {bx, by, bz};
}

// region2_field: the source of region2_terms.hpp (each representation
// evaluated once for the lanes whose band uses it) and the shield.
Vec3x4 region2_4(const Tilt& tilt, Pack4 x, Pack4 y, Pack4 z) {
  const double cps = tilt.cps, sps = tilt.sps;
  return box_sum4(cps, sps, x, y, z, region2_box_lanes) + region2_source_of(x, y, z, cps, sps);
}

// ---------------------------------------------------------------------------
// The driver (driver.cpp)
// ---------------------------------------------------------------------------

// A point well inside the magnetosphere, off every axis of the sources,
// standing in for lanes outside the magnetopause.
constexpr double kStandIn[3] = {-6.1, 2.3, 1.7};

}  // namespace

void t96_points_x4(const DriverSetup& s, const float xf[4], const float yf[4], const float zf[4],
                   float bx[4], float by[4], float bz[4]) {
  const Pack4 x = Pack4::of_floats(xf), y = Pack4::of_floats(yf), z = Pack4::of_floats(zf);
  // A float is finite where its double is below infinity in magnitude.
  const Mask4 finite = abs(x) < __builtin_inf() && abs(y) < __builtin_inf() && abs(z) < __builtin_inf();
  if (!all(finite)) {
    for (int i = 0; i < 4; ++i) t96_point_checked(s, xf[i], yf[i], zf[i], bx[i], by[i], bz[i]);
    return;
  }
  const double st = s.st, ct = s.ct, k = s.k;
  const Pack4 ys = y * ct - z * st;
  const Pack4 zs = z * ct + y * st;
  const Pack4 fimf = vm::exp(outside_damping_exponent(x, ys));
  const Pack4 oy = s.rec_by * fimf, oz = s.rec_bz * fimf;
  const Pack4 sigma = magnetopause_sigma_of(x, y, z, k);
  const Mask4 outside = !(sigma < magnetopause::kSigmaOut);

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
    const Vec3x4 r1v = region1_4(t, sx, sy, sz);
    const Vec3x4 r2v = region2_4(t, sx, sy, sz);
    const Vec3x4 im = interconnection4(sx, pys * k, pzs * k);
    const Vec3x4 sum = source_sum(s, shield, rt.ring, rt.tail2, rt.tail3, r1v, r2v, im);
    sum.x.store(f[0]);
    sum.y.store(f[1]);
    sum.z.store(f[2]);
  }

  // Each point by its zone, as t96_point ends.
  for (int i = 0; i < 4; ++i) {
    t96_point_end(s, sig[i], Vec3{f[0][i], f[1][i], f[2][i]}, Vec3{0.0, o[0][i], o[1][i]}, xf[i], yf[i], zf[i],
                  bx[i], by[i], bz[i]);
  }
}

}  // namespace qeb2g::t96::avx

#else

namespace qeb2g::t96::avx {

// Never called (x4_available() is false in such a build); the scalar code.
void t96_points_x4(const DriverSetup& s, const float x[4], const float y[4], const float z[4],
                   float bx[4], float by[4], float bz[4]) {
  for (int i = 0; i < 4; ++i) t96_point_checked(s, x[i], y[i], z[i], bx[i], by[i], bz[i]);
}

}  // namespace qeb2g::t96::avx

#endif
