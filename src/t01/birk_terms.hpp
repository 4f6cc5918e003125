// The frames of the Birkeland current systems of the 2001 and 2005 models
// (BIRK_1N2's scaled, azimuthally shifted position and its two cone points),
// written once over the lane type T: double for one point, or the 1996
// model's four-lane Pack4 for four points at once (t01/shields_x4.cpp).
// Every operation is the same IEEE operation in the same order for either
// type, the axis cases per-lane selects, so each lane of the four-lane form
// has the bits of the one-point form.  Everything here is a template over T
// or plain data (see shield_terms.hpp).
#pragma once

#include <cmath>

#include "t01/tail_terms.hpp"

namespace qeb2g::t01::terms {

template <class T>
struct SinCosT {
  T s, c;
};

// The multiple angles of theta that the cone deformation uses, from one sine
// and cosine.
template <class T>
struct AnglesT {
  T c1, c2, c3, s1, s2, s3;  // cos and sin of theta, 2 theta, 3 theta
};
template <class T>
AnglesT<T> angles(SinCosT<T> t) {
  return {t.c, t.c * t.c - t.s * t.s, t.c * (4.0 * t.c * t.c - 3.0),
          t.s, 2.0 * t.s * t.c, t.s * (3.0 - 4.0 * t.s * t.s)};
}

// A point in the frame of one cone.
template <class T>
struct ConePointT {
  T rho, r, z, theta;
  SinCosT<T> fi;
  AnglesT<T> at;
};

// The point (x, y, z) for the northern cone and its mirror (x, -y, -z) for
// the southern one; el.atan2_pair(y, x1, x2, &a1, &a2) gives both polar
// angles, el.all(m) whether every lane of a comparison holds.
template <class T, class El>
void cone_points(T x, T y, T z, ConePointT<T>& north, ConePointT<T>& south, const El& el) {
  using std::sqrt;
  using t96::select;
  const T rho2 = x * x + y * y;
  const T rho = sqrt(rho2);
  const T r = sqrt(rho2 + z * z);
  T theta_n, theta_s;
  el.atan2_pair(rho, z, -z, &theta_n, &theta_s);
  const auto off_axis = rho > T(0.0);
  SinCosT<T> fn{y / rho, x / rho}, fs{-y / rho, x / rho};
  if (!el.all(off_axis)) {
    SinCosT<T> an, as;
    el.sin_cos(el.atan2(y, x), &an.s, &an.c);
    el.sin_cos(el.atan2(-y, x), &as.s, &as.c);
    fn = {select(off_axis, fn.s, an.s), select(off_axis, fn.c, an.c)};
    fs = {select(off_axis, fs.s, as.s), select(off_axis, fs.c, as.c)};
  }
  north = {rho, r, z, theta_n, fn, angles(SinCosT<T>{rho / r, z / r})};
  south = {rho, r, -z, theta_s, fs, angles(SinCosT<T>{rho / r, -z / r})};
}

// The frame of one Birkeland system (BIRK_1N2): the scaled position with
// its day-night and tilt shift in azimuth, and the factors that turn the
// cones' field back; the same for both modes.
template <class T>
struct BirkFrameT {
  int numb;
  double xkappa, dtheta;
  SinCosT<T> ph, phs;  // the azimuth phi about y and its shifted value
  T rho, dphisphi, dphisrho, dphisdy;
  ConePointT<T> north, south;  // the cones' position in the frames of the two cones
};

template <class T, class El>
BirkFrameT<T> birk_frame(int numb, const Tilt& t, double xkappa, T x, T y, T z, const El& el) {
  using std::sqrt;
  using t96::select;
  const double beta = tables::birk_1n2_beta;
  const double rh = tables::birk_1n2_rh;
  const double eps = tables::birk_1n2_eps;
  static_assert(tables::birk_1n2_eps == 3.0, "the integer powers below take eps = 3");
  const double b = 0.5;
  const double rho_0 = 7.0;
  const double dphi = numb == 1 ? 0.055 : 0.030;
  BirkFrameT<T> f;
  f.numb = numb;
  f.xkappa = xkappa;
  f.dtheta = numb == 1 ? 0.06 : 0.09;
  const T xsc = x * xkappa;
  const T ysc = y * xkappa;
  const T zsc = z * xkappa;
  const T rho = sqrt(xsc * xsc + zsc * zsc);
  const T rsc = sqrt(xsc * xsc + ysc * ysc + zsc * zsc);
  const double rho2 = rho_0 * rho_0;
  // phi = atan2(-z, x), its sine and cosine from the position (0, 1 on the
  // axis).
  const auto off_axis = rho > T(0.0);
  const T phi = select(off_axis, el.atan2(-zsc, xsc), T(0.0));
  f.ph = {select(off_axis, -zsc / rho, T(0.0)), select(off_axis, xsc / rho, T(1.0))};
  const T brack = dphi + b * rho2 / (rho2 + 1.0) * (rho * rho - 1.0) / (rho2 + rho * rho);
  const T r1rh = (rsc - 1.0) / rh;
  // (1 + r1rh^eps)^(1/eps) with eps = 3: r1rh >= -1/rh, so the base is
  // positive; the integer powers by multiplication, (1+x)^(1/eps+1) as
  // (1+x) (1+x)^(1/eps).
  const T r1rh_eps = r1rh * r1rh * r1rh;
  const T root = pow1(1.0 + r1rh_eps, 1.0 / eps, el);
  const T psias = beta * t.ps / root;
  const T phis = phi - brack * f.ph.s - psias;
  f.dphisphi = 1.0 - brack * f.ph.c;
  const T tilt_part = beta * t.ps * (r1rh * r1rh) / (rh * rsc * ((1.0 + r1rh_eps) * root));
  const T q = rho2 + rho * rho;
  f.dphisrho = -2.0 * b * rho2 * rho / (q * q) * f.ph.s + tilt_part * rho;
  f.dphisdy = tilt_part * ysc;
  el.sin_cos(phis, &f.phs.s, &f.phs.c);
  f.rho = rho;
  cone_points(rho * f.phs.c, ysc, -rho * f.phs.s, f.north, f.south, el);
  return f;
}

// f(proj) for a projection proj(frame) -> the frame's lane value, for every
// lane value of a frame: how the four-lane form hands each lane its frame.
template <class F>
void each_frame_value(F f) {
  f([](auto& fr) -> auto& { return fr.ph.s; });
  f([](auto& fr) -> auto& { return fr.ph.c; });
  f([](auto& fr) -> auto& { return fr.phs.s; });
  f([](auto& fr) -> auto& { return fr.phs.c; });
  f([](auto& fr) -> auto& { return fr.rho; });
  f([](auto& fr) -> auto& { return fr.dphisphi; });
  f([](auto& fr) -> auto& { return fr.dphisrho; });
  f([](auto& fr) -> auto& { return fr.dphisdy; });
  auto cone = [&f](auto pick) {
    f([pick](auto& fr) -> auto& { return pick(fr).rho; });
    f([pick](auto& fr) -> auto& { return pick(fr).r; });
    f([pick](auto& fr) -> auto& { return pick(fr).z; });
    f([pick](auto& fr) -> auto& { return pick(fr).theta; });
    f([pick](auto& fr) -> auto& { return pick(fr).fi.s; });
    f([pick](auto& fr) -> auto& { return pick(fr).fi.c; });
    f([pick](auto& fr) -> auto& { return pick(fr).at.c1; });
    f([pick](auto& fr) -> auto& { return pick(fr).at.c2; });
    f([pick](auto& fr) -> auto& { return pick(fr).at.c3; });
    f([pick](auto& fr) -> auto& { return pick(fr).at.s1; });
    f([pick](auto& fr) -> auto& { return pick(fr).at.s2; });
    f([pick](auto& fr) -> auto& { return pick(fr).at.s3; });
  };
  cone([](auto& fr) -> auto& { return fr.north; });
  cone([](auto& fr) -> auto& { return fr.south; });
}

// A deformed coordinate of a cone frame with its derivatives in r and theta.
template <class T>
struct DeformedT {
  T v, dr, dt;
};
// r / sqrt(r^2 + b^2) and r / (r^2 + b^2), each with its derivative in r.
template <class T>
struct TermT {
  T v, d;
};
template <class T>
TermT<T> over_root(T r, double b) {
  using std::sqrt;
  const T q = r * r + b * b;
  const T s = sqrt(q);
  return {r / s, b * b / (q * s)};
}
template <class T>
TermT<T> over_square(T r, double b) {
  const T q = r * r + b * b;
  return {r / q, (b * b - r * r) / (q * q)};
}

// The deformed radius and polar angle of the cone frame (the author's R_S
// and THETA_S, a 31-entry table a, one-based in the comments), with their
// derivatives taken analytically where the published routine differences
// them with steps of 1e-6.
template <class T>
DeformedT<T> r_s(const double* tbl, T r, const AnglesT<T>& t) {
  auto a = [tbl](int i) { return tbl[i - 1]; };
  const T ir = 1.0 / r, ir2 = ir * ir;
  const TermT<T> f3 = over_root(r, a(11)), f4 = over_square(r, a(12));
  const TermT<T> f7 = over_root(r, a(13)), f8 = over_square(r, a(14));
  const TermT<T> f9 = over_root(r, a(15));
  const double a16 = a(16) * a(16);
  const T q16 = r * r + a16;
  const TermT<T> f10{r / (q16 * q16), (a16 - 3.0 * r * r) / (q16 * q16 * q16)};
  const T a0 = r + a(2) * ir + a(3) * f3.v + a(4) * f4.v;
  const T a0d = 1.0 - a(2) * ir2 + a(3) * f3.d + a(4) * f4.d;
  const T a1 = a(5) + a(6) * ir + a(7) * f7.v + a(8) * f8.v;
  const T a1d = -a(6) * ir2 + a(7) * f7.d + a(8) * f8.d;
  const T a2 = a(9) * f9.v + a(10) * f10.v;
  const T a2d = a(9) * f9.d + a(10) * f10.d;
  return {a0 + a1 * t.c1 + a2 * t.c2, a0d + a1d * t.c1 + a2d * t.c2, -a1 * t.s1 - 2.0 * a2 * t.s2};
}
template <class T>
DeformedT<T> theta_s(const double* tbl, T r, T theta, const AnglesT<T>& t) {
  auto a = [tbl](int i) { return tbl[i - 1]; };
  const T ir = 1.0 / r, ir2 = ir * ir;
  const TermT<T> g27 = over_root(r, a(27)), g28 = over_root(r, a(28));
  const TermT<T> h29 = over_square(r, a(29)), h30 = over_square(r, a(30));
  const T b1 = a(17) + a(18) * ir + a(19) * ir2 + a(20) * g27.v;
  const T b1d = -a(18) * ir2 - 2.0 * a(19) * ir2 * ir + a(20) * g27.d;
  const T b2 = a(21) + a(22) * g28.v + a(23) * h29.v;
  const T b2d = a(22) * g28.d + a(23) * h29.d;
  const T b3 = a(24) + a(25) * ir + a(26) * h30.v;
  const T b3d = -a(25) * ir2 + a(26) * h30.d;
  return {theta + b1 * t.s1 + b2 * t.s2 + b3 * t.s3, b1d * t.s1 + b2d * t.s2 + b3d * t.s3,
          1.0 + b1 * t.c1 + 2.0 * b2 * t.c2 + 3.0 * b3 * t.c3};
}

// Both cones of one mode deformed by its table, with the sines and cosines
// of their half deformed polar angles (el.sin_cos_pair: two arguments).
template <class T>
struct ConePairT {
  DeformedT<T> rs_n, ts_n, rs_s, ts_s;
  SinCosT<T> half_n, half_s;
};
template <class T, class El>
ConePairT<T> cone_pair(const double* table, const ConePointT<T>& north, const ConePointT<T>& south,
                       const El& el) {
  ConePairT<T> p;
  p.rs_n = r_s(table, north.r, north.at);
  p.ts_n = theta_s(table, north.r, north.theta, north.at);
  p.rs_s = r_s(table, south.r, south.at);
  p.ts_s = theta_s(table, south.r, south.theta, south.at);
  el.sin_cos_pair(0.5 * p.ts_n.v, 0.5 * p.ts_s.v, &p.half_n.s, &p.half_n.c, &p.half_s.s, &p.half_s.c);
  return p;
}

// f(proj) for every lane value of a cone pair (as each_frame_value).
template <class F>
void each_pair_value(F f) {
  auto deformed = [&f](auto pick) {
    f([pick](auto& p) -> auto& { return pick(p).v; });
    f([pick](auto& p) -> auto& { return pick(p).dr; });
    f([pick](auto& p) -> auto& { return pick(p).dt; });
  };
  deformed([](auto& p) -> auto& { return p.rs_n; });
  deformed([](auto& p) -> auto& { return p.ts_n; });
  deformed([](auto& p) -> auto& { return p.rs_s; });
  deformed([](auto& p) -> auto& { return p.ts_s; });
  f([](auto& p) -> auto& { return p.half_n.s; });
  f([](auto& p) -> auto& { return p.half_n.c; });
  f([](auto& p) -> auto& { return p.half_s.s; });
  f([](auto& p) -> auto& { return p.half_s.c; });
}

}  // namespace qeb2g::t01::terms
