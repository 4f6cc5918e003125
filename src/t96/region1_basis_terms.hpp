// The two bases of the 1996 model's Region-1 expansion (region1.cpp), written
// once for a double (V = Vec3) and for a lane type (V its Components), the
// same operations in the same order in every lane.  A lane type's sqrt and
// operators must be declared before this header is included.
#pragma once

#include <type_traits>

#include "t96/elementary.hpp"
#include "t96/pack2.hpp"
#include "t96/field_terms.hpp"
#include "t96/region1.hpp"
#include "t96/region1_terms.hpp"

namespace qeb2g::t96 {

// The high-latitude basis L[0..25] (the author's routine DIPLOOP1 with its
// crossed loops CROSSLP and loop CIRCLE).  For sites i = 0..11 at (xd0, yd) =
// (ai 1.12541, bi 0.945719), d = sqrt(xd0^2 + yd^2) and the hinged frame
// (s, c) at d, the site is (xd, yd, zd) = (xd0 c, yd, -xd0 s) and
//   u = dipole triple at (x - xd, y - yd, z - zd),
//   v = dipole triple at (x - xd, y + yd, z - zd), or zero when |yd| <= 1e-10,
//   L[i] = u^z + v^z,  L[i + 12] = sps (u^x + v^x);
// L[24] and L[25] are the crossed loops and the loop in their hinged frames.
// loop(x, y, z, a) and crossed(x, y, z, loops) are the lane type's
// loop_field and crossed_loops_field.
template <class T, class V, class Loop, class Crossed>
void region1_loop_basis_of(T x, T y, T z, double sps, Loop loop, Crossed crossed, V L[26]) {
  using namespace region1_constants;
  const Region1LoopSites& fs = region1_loop_sites();
  const V zero{T(0.0), T(0.0), T(0.0)};
  for (int n = 0; n < 12; ++n) {
    const Turn<T> h = hinge_turn(sps, T(fs.d[n]), T(fs.f[n]), fs.qn);
    const double xd0 = fs.xd0[n], yd = fs.yd[n];
    const T dx = x - xd0 * h.c, dz = z - -xd0 * h.s;
    const DipoleComponents<T> u = dipole_components(dx, y - yd, dz);
    const V uz{u.bzx, u.bzy, u.bzz}, ux{u.bxx, u.byx, u.bzx};
    V vz = zero, vx = zero;
    if (yd > kMirror || yd < -kMirror) {  // else a site on the y = 0 line carries one dipole
      const DipoleComponents<T> v = dipole_components(dx, y - -yd, dz);
      vz = V{v.bzx, v.bzy, v.bzz};
      vx = V{v.bxx, v.byx, v.bzx};
    }
    L[n] = uz + vz;
    L[n + 12] = sps * (ux + vx);
  }
  // Back from a hinged frame (c, s) to GSM.
  const auto back = [](const V& w, T c, T s) { return V{w.x * c + w.z * s, w.y, -w.x * s + w.z * c}; };
  {
    const Turn<T> h = hinge_turn(sps, T(kCrossedXc + kCrossedA), T(fs.crossed_f), fs.qn);
    L[24] = back(crossed(x * h.c - z * h.s, y, x * h.s + z * h.c, fs.crossed), h.c, h.s);
  }
  {
    const Turn<T> h = hinge_turn(sps, T(kLoopA - kLoopXc), T(fs.loop_f), fs.qn);
    L[25] = back(loop(x * h.c - z * h.s - kLoopXc, y, x * h.s + z * h.c, T(kLoopA)), h.c, h.s);
  }
}

// The plasma-sheet basis's dipole sites, laid out for packs of two sites:
// groups (xd, yd, zd) = (Xi scale, Yi scale, Zi) at entry g, a tenth entry
// repeating the ninth; the axis heights, a sixth entry repeating the fifth
// (the repeats fill a lane that is evaluated and dropped).
struct Region1SheetSites {
  double xd[10], yd[10], zd[10], axis[6];
};
constexpr Region1SheetSites region1_sheet_sites() {
  using namespace region1_constants;
  Region1SheetSites s{};
  for (int i = 0; i < 10; ++i) {
    const int k = i < 9 ? i : 8;
    s.xd[i] = kGroupX[k] * kGroupScale[k];
    s.yd[i] = kGroupY[k] * kGroupScale[k];
    s.zd[i] = kGroupZ[k];
  }
  for (int i = 0; i < 6; ++i) s.axis[i] = kAxisHeight[i < 5 ? i : 4];
  return s;
}
inline constexpr Region1SheetSites kRegion1SheetSites = region1_sheet_sites();

// The plasma-sheet basis K[0..78] (the author's routine CONDIP1 with its
// conical harmonics CONEHARM and dipole triples DIPXYZ), in the frame turned
// by the tilt, (xs, zs) = (x cps - z sps, z cps + x sps), with the back-turn
// R(v) = (vx cps + vz sps, vy, vz cps - vx sps):
//   K[0..4] = R(conical harmonics at (xs + 0.16, y, zs));
//   groups g = 0..8 at (xd, yd, zd), j = 3 g + 5, with u1..u4 the dipole
//   triples at (xs - xd, y -+ yd, zs -+ zd) (u1: -yd -zd, u2: +yd -zd,
//   u3: -yd +zd, u4: +yd +zd):
//     K[j]      = R(u1^x + u2^x - u3^x - u4^x),
//     K[j + 1]  = R(u1^y - u2^y - u3^y + u4^y),
//     K[j + 2]  = R(u1^z + u2^z + u3^z + u4^z),
//     K[j + 27] = sps R(u1^x + u2^x + u3^x + u4^x),
//     K[j + 28] = sps R(u1^y - u2^y + u3^y - u4^y),
//     K[j + 29] = sps R(u1^z + u2^z - u3^z - u4^z);
//   axis pairs i = 0..4 at height zd, j = 59 + 2 i, u1, u2 the triples at
//   (xs, y, zs -+ zd):
//     K[j] = R(u1^x - u2^x), K[j + 1] = R(u1^z + u2^z),
//     K[j + 10] = sps R(u1^x + u2^x), K[j + 11] = sps R(u1^z - u2^z).
// W sites per step: W = 1 for a point of lane type P (or a double), one
// site per step; W = 2 for a double point, held in both lanes of a Pack2 with
// two sites (groups g and g + 1) in its lanes.  put(j, j1, v) stores field j
// (and, for W = 2, lane 1 of v as field j1 unless j1 < 0).
template <int W, class P, class Put>
void region1_conical_basis_of(P x, P y, P z, double cps, double sps, const Put& put) {
  using namespace region1_constants;
  using T = std::conditional_t<W == 2, Pack2, P>;                       // the dipoles' lanes
  using VT = std::conditional_t<std::is_same_v<T, double>, Vec3, Components<T>>;
  using VP = std::conditional_t<std::is_same_v<P, double>, Vec3, Components<P>>;
  const auto R = [cps, sps](const auto& v) {
    using L = std::decay_t<decltype(v.x)>;
    return std::decay_t<decltype(v)>{v.x * L(cps) + v.z * L(sps), v.y, v.z * L(cps) - v.x * L(sps)};
  };
  // The fields of the x-, y- and z-directed dipoles of a triple.
  const auto bx = [](const DipoleComponents<T>& u) { return VT{u.bxx, u.byx, u.bzx}; };
  const auto by = [](const DipoleComponents<T>& u) { return VT{u.byx, u.byy, u.bzy}; };
  const auto bz = [](const DipoleComponents<T>& u) { return VT{u.bzx, u.bzy, u.bzz}; };
  const auto site = [](const double* a, int g) {
    if constexpr (W == 2) {
      return Pack2::load(a + g);
    } else {
      return a[g];
    }
  };
  const P xs = x * cps - z * sps;
  const P zs = z * cps + x * sps;

  VP h[5];
  conical_harmonic_terms(xs + kConeShift, y, zs, 5, h);
  for (int m = 0; m < 5; ++m) put(m, -1, R(h[m]));

  const T xt(xs), yt(y), zt(zs);
  const Region1SheetSites& s = kRegion1SheetSites;
  for (int g = 0; g < 9; g += W) {
    const auto xd = site(s.xd, g), yd = site(s.yd, g), zd = site(s.zd, g);
    const T dx = xt - xd;
    const DipoleComponents<T> u1 = dipole_components(dx, yt - yd, zt - zd);
    const DipoleComponents<T> u2 = dipole_components(dx, yt + yd, zt - zd);
    const DipoleComponents<T> u3 = dipole_components(dx, yt - yd, zt + zd);
    const DipoleComponents<T> u4 = dipole_components(dx, yt + yd, zt + zd);
    const int j = 3 * g + 5;
    int j1 = W == 2 && g + 1 < 9 ? j + 3 : -1;  // j1: lane 1's field, or none
    const auto next = [j1](int k) -> int { return j1 < 0 ? -1 : j1 + k; };
    put(j, j1, R(bx(u1) + bx(u2) - bx(u3) - bx(u4)));
    put(j + 1, next(1), R(by(u1) - by(u2) - by(u3) + by(u4)));
    put(j + 2, next(2), R(bz(u1) + bz(u2) + bz(u3) + bz(u4)));
    put(j + 27, next(27), sps * R(bx(u1) + bx(u2) + bx(u3) + bx(u4)));
    put(j + 28, next(28), sps * R(by(u1) - by(u2) + by(u3) - by(u4)));
    put(j + 29, next(29), sps * R(bz(u1) + bz(u2) - bz(u3) - bz(u4)));
  }
  for (int i = 0; i < 5; i += W) {
    const auto zd = site(s.axis, i);
    const DipoleComponents<T> u1 = dipole_components(xt, yt, zt - zd);
    const DipoleComponents<T> u2 = dipole_components(xt, yt, zt + zd);
    const int j = 59 + 2 * i;
    int j1 = W == 2 && i + 1 < 5 ? j + 2 : -1;
    const auto next = [j1](int k) -> int { return j1 < 0 ? -1 : j1 + k; };
    put(j, j1, R(bx(u1) - bx(u2)));
    put(j + 1, next(1), R(bz(u1) + bz(u2)));
    put(j + 10, next(10), sps * R(bx(u1) + bx(u2)));
    put(j + 11, next(11), sps * R(bz(u1) - bz(u2)));
  }
}

// sum of c[i] B[i], i = 0..n-1, added in index order (the expansions
// of BIRK1TOT_02 over either basis).
template <class T, class V>
V region1_expand_of(const double* c, const V* basis, int n) {
  V sum{T(0.0), T(0.0), T(0.0)};
  for (int i = 0; i < n; ++i) sum = sum + c[i] * basis[i];
  return sum;
}

}  // namespace qeb2g::t96
