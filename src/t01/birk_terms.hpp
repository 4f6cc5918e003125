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

}  // namespace qeb2g::t01::terms
