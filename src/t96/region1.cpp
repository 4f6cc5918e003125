// Region-1 field-aligned current field of the T96 model.
#include "t96/region1.hpp"

#include <cmath>

#include "t96/box_shields.hpp"
#include "t96/elementary.hpp"
#include "t96/pack2.hpp"
#include "t96/region1_terms.hpp"
#include "t96/vmath.hpp"
#include "t96/tables/region1.hpp"

namespace qeb2g::t96 {
namespace {

using namespace region1_constants;

using Hinge = Turn<double>;

// The sites of the high-latitude expansion with the distance parts of their
// hinged frames, and its crossed loops, evaluated once at load time.
Region1LoopSites loop_sites() {
  Region1LoopSites s{};
  for (int i = 0; i < 12; ++i) {
    s.xd0[i] = kSiteA[i] * kSiteScaleA;
    s.yd[i] = kSiteB[i] * kSiteScaleB;
    s.d[i] = std::sqrt(s.xd0[i] * s.xd0[i] + s.yd[i] * s.yd[i]);
    s.f[i] = hinge_profile(s.d[i]);
  }
  s.crossed_f = hinge_profile(kCrossedXc + kCrossedA);
  s.loop_f = hinge_profile(kLoopA - kLoopXc);
  s.qn = hinge_norm();
  s.crossed = crossed_loops(kCrossedXc, kCrossedA, kCrossedAlpha);
  return s;
}
const Region1LoopSites sites = loop_sites();

// The hinged frame at a fixed distance d whose profile f is known.
Hinge site_hinge(double sps, double d, double f) { return hinge_turn(sps, d, f, sites.qn); }

// The group positions (Xi scale, Yi scale, Zi) laid out for two groups per
// pack: entry i for group i, and a tenth entry repeating the ninth, whose
// lane is evaluated and dropped.  The axis heights likewise, a sixth entry
// repeating the fifth.
struct GroupSites {
  double xd[10], yd[10], zd[10];
};
constexpr GroupSites group_sites() {
  GroupSites g{};
  for (int i = 0; i < 10; ++i) {
    const int k = i < 9 ? i : 8;
    g.xd[i] = kGroupX[k] * kGroupScale[k];
    g.yd[i] = kGroupY[k] * kGroupScale[k];
    g.zd[i] = kGroupZ[k];
  }
  return g;
}
constexpr GroupSites kGroups = group_sites();
struct AxisSites {
  double zd[6];
};
constexpr AxisSites axis_sites() {
  AxisSites a{};
  for (int i = 0; i < 6; ++i) a.zd[i] = kAxisHeight[i < 5 ? i : 4];
  return a;
}
constexpr AxisSites kAxis = axis_sites();

// N basis fields by components: field i is (x[i], y[i], z[i]).
template <int N>
struct Basis {
  double x[N], y[N], z[N];
  void set(int i, const Vec3& v) {
    x[i] = v.x;
    y[i] = v.y;
    z[i] = v.z;
  }
  Vec3 operator()(int i) const { return {x[i], y[i], z[i]}; }
};

// sum of c[i] B(i), i = 0..N-1, added in index order.
template <int N>
Vec3 expand(const double* c, const Basis<N>& b) {
  Vec3 sum;
  for (int i = 0; i < N; ++i) sum += c[i] * b(i);
  return sum;
}

// The high-latitude basis.  For sites i = 1..12 at (xd0, yd) = (ai 1.12541,
// bi 0.945719), d = sqrt(xd0^2 + yd^2) and the hinged frame (s, c) at d, the
// site is (xd, yd, zd) = (xd0 c, yd, -xd0 s) and
//   u = dipole triple at (x - xd, y - yd, z - zd),
//   v = dipole triple at (x - xd, y + yd, z - zd), or zero when |yd| <= 1e-10,
//   L[i] = u^z + v^z,  L[i + 12] = sps (u^x + v^x);
// L[25] and L[26] are the crossed loops and the loop in their hinged frames.
// Lanes: the hinged frames of sites i (lane 0) and i + 1 (lane 1) come from
// one hinge_turn; then for each site, u is computed in lane 0 and its mirror
// v in lane 1 of one dipole_components.
void loop_basis(double x, double y, double z, const Tilt& tilt, Basis<26>& L) {
  const double sps = tilt.sps;
  // Sites i and i + 1: their hinged frames in the lanes of one pack.
  const Pack2 y2(y);
  for (int i = 0; i < 12; i += 2) {
    const Turn<Pack2> h = hinge_turn(sps, Pack2::load(sites.d + i), Pack2::load(sites.f + i), sites.qn);
    const Pack2 xd0 = Pack2::load(sites.xd0 + i);
    const Pack2 xd = xd0 * h.c, zd = -xd0 * h.s;  // (xd0 cos, -xd0 sin) of each site
    for (int lane = 0; lane < 2; ++lane) {
      const int n = i + lane;
      const double yd = sites.yd[n];
      const double dx = x - (lane == 0 ? xd.lane0() : xd.lane1());
      const double dz = z - (lane == 0 ? zd.lane0() : zd.lane1());
      // The dipole at (xd, yd, zd) in lane 0 and its mirror at -yd in lane 1.
      const DipoleComponents<Pack2> uv = dipole_components(Pack2(dx), y2 - Pack2::of(yd, -yd), Pack2(dz));
      Vec3 uz{uv.bzx.lane0(), uv.bzy.lane0(), uv.bzz.lane0()}, vz;
      Vec3 ux{uv.bxx.lane0(), uv.byx.lane0(), uv.bzx.lane0()}, vx;
      if (std::fabs(yd) > kMirror) {  // else zero: a site on the y = 0 line carries one dipole
        vz = {uv.bzx.lane1(), uv.bzy.lane1(), uv.bzz.lane1()};
        vx = {uv.bxx.lane1(), uv.byx.lane1(), uv.bzx.lane1()};
      }
      L.set(n, uz + vz);
      L.set(n + 12, sps * (ux + vx));
    }
  }
  {
    const Hinge h = site_hinge(sps, kCrossedXc + kCrossedA, sites.crossed_f);
    const Vec3 w = crossed_loops_field(x * h.c - z * h.s, y, x * h.s + z * h.c, sites.crossed);
    L.set(24, Vec3{w.x * h.c + w.z * h.s, w.y, -w.x * h.s + w.z * h.c});
  }
  {
    const Hinge h = site_hinge(sps, kLoopA - kLoopXc, sites.loop_f);
    const Vec3 w = loop_field(x * h.c - z * h.s - kLoopXc, y, x * h.s + z * h.c, kLoopA);
    L.set(25, Vec3{w.x * h.c + w.z * h.s, w.y, -w.x * h.s + w.z * h.c});
  }
}

// The fields of the x-, y- and z-directed dipoles of a pair of triples.
Vec3x2 x_dipole(const DipoleComponents<Pack2>& u) { return {u.bxx, u.byx, u.bzx}; }
Vec3x2 y_dipole(const DipoleComponents<Pack2>& u) { return {u.byx, u.byy, u.bzy}; }
Vec3x2 z_dipole(const DipoleComponents<Pack2>& u) { return {u.bzx, u.bzy, u.bzz}; }

// Stores lane 0 of v as field i0 and lane 1 as field i1 (none if i1 < 0).
template <int N>
void set_lanes(Basis<N>& b, int i0, int i1, const Vec3x2& v) {
  b.x[i0] = v.x.lane0();
  b.y[i0] = v.y.lane0();
  b.z[i0] = v.z.lane0();
  if (i1 >= 0) {
    b.x[i1] = v.x.lane1();
    b.y[i1] = v.y.lane1();
    b.z[i1] = v.z.lane1();
  }
}

// The plasma-sheet basis, in the frame turned by the tilt, (xs, zs) =
// (x cps - z sps, z cps + x sps), with the back-turn R(v) = (vx cps + vz sps,
// vy, vz cps - vx sps):
//   K[1..5]  = R(conical harmonics at (xs + 0.16, y, zs));
//   groups i = 1..9 at (xd, yd, zd), j = 3 i + 3, with u1..u4 the dipole
//   triples at (xs - xd, y -+ yd, zs -+ zd) (u1: -yd -zd, u2: +yd -zd,
//   u3: -yd +zd, u4: +yd +zd):
//     K[j]      = R(u1^x + u2^x - u3^x - u4^x),
//     K[j + 1]  = R(u1^y - u2^y - u3^y + u4^y),
//     K[j + 2]  = R(u1^z + u2^z + u3^z + u4^z),
//     K[j + 27] = sps R(u1^x + u2^x + u3^x + u4^x),
//     K[j + 28] = sps R(u1^y - u2^y + u3^y - u4^y),
//     K[j + 29] = sps R(u1^z + u2^z - u3^z - u4^z);
//   axis pairs i = 1..5 at height zd, j = 58 + 2 i, u1, u2 the triples at
//   (xs, y, zs -+ zd):
//     K[j] = R(u1^x - u2^x), K[j + 1] = R(u1^z + u2^z),
//     K[j + 10] = sps R(u1^x + u2^x), K[j + 11] = sps R(u1^z - u2^z).
// Lanes: group (or axis pair) g + 1 in lane 0 and g + 2 in lane 1, the same
// formulas in both; the tenth group and sixth pair are copies of the last
// ones whose lane is dropped.
void conical_basis(double x, double y, double z, const Tilt& tilt, Basis<79>& K) {
  const double sps = tilt.sps, cps = tilt.cps;
  const Pack2 cps2 = Pack2::both(cps), sps2 = Pack2::both(sps);
  // Back from the tilt-turned frame to GSM.
  auto R = [cps, sps](const Vec3& v) -> Vec3 {
    return {v.x * cps + v.z * sps, v.y, v.z * cps - v.x * sps};
  };
  auto R2 = [cps2, sps2](const Vec3x2& v) -> Vec3x2 {
    return {v.x * cps2 + v.z * sps2, v.y, v.z * cps2 - v.x * sps2};
  };
  const double xs = x * cps - z * sps;
  const double zs = z * cps + x * sps;

  Vec3 h[5];
  conical_harmonics(xs + kConeShift, y, zs, 5, h);
  for (int m = 0; m < 5; ++m) K.set(m, R(h[m]));

  // Groups g + 1 and g + 2 in the two lanes; u1..u4 are the dipoles at
  // (xd, +-yd, +-zd) relative to the point.  The square roots and divisions
  // of all dipoles first, so that they follow one another on the divider.
  const Pack2 xs2 = Pack2::both(xs), y2 = Pack2::both(y), zs2 = Pack2::both(zs);
  DipoleScale<Pack2> group_scale[5][4], axis_scale[3][2];
  for (int g = 0; g < 10; g += 2) {
    const Pack2 yd = Pack2::load(kGroups.yd + g), zd = Pack2::load(kGroups.zd + g);
    const Pack2 dx = xs2 - Pack2::load(kGroups.xd + g);
    DipoleScale<Pack2>* s = group_scale[g / 2];
    s[0] = dipole_scale(dx, y2 - yd, zs2 - zd);
    s[1] = dipole_scale(dx, y2 + yd, zs2 - zd);
    s[2] = dipole_scale(dx, y2 - yd, zs2 + zd);
    s[3] = dipole_scale(dx, y2 + yd, zs2 + zd);
  }
  for (int g = 0; g < 6; g += 2) {
    const Pack2 zd = Pack2::load(kAxis.zd + g);
    axis_scale[g / 2][0] = dipole_scale(xs2, y2, zs2 - zd);
    axis_scale[g / 2][1] = dipole_scale(xs2, y2, zs2 + zd);
  }
  for (int g = 0; g < 10; g += 2) {
    const Pack2 xd = Pack2::load(kGroups.xd + g);
    const Pack2 yd = Pack2::load(kGroups.yd + g);
    const Pack2 zd = Pack2::load(kGroups.zd + g);
    const Pack2 dx = xs2 - xd;
    const DipoleScale<Pack2>* s = group_scale[g / 2];
    const DipoleComponents<Pack2> u1 = dipole_components(dx, y2 - yd, zs2 - zd, s[0]);
    const DipoleComponents<Pack2> u2 = dipole_components(dx, y2 + yd, zs2 - zd, s[1]);
    const DipoleComponents<Pack2> u3 = dipole_components(dx, y2 - yd, zs2 + zd, s[2]);
    const DipoleComponents<Pack2> u4 = dipole_components(dx, y2 + yd, zs2 + zd, s[3]);
    const int j0 = 3 * g + 5;               // field j of the group in lane 0
    const int j1 = g + 1 < 9 ? j0 + 3 : -1;  // and in lane 1, unless dropped
    auto lane1 = [j1](int offset) { return j1 >= 0 ? j1 + offset : -1; };
    set_lanes(K, j0, j1, R2(x_dipole(u1) + x_dipole(u2) - x_dipole(u3) - x_dipole(u4)));
    set_lanes(K, j0 + 1, lane1(1), R2(y_dipole(u1) - y_dipole(u2) - y_dipole(u3) + y_dipole(u4)));
    set_lanes(K, j0 + 2, lane1(2), R2(z_dipole(u1) + z_dipole(u2) + z_dipole(u3) + z_dipole(u4)));
    set_lanes(K, j0 + 27, lane1(27), sps * R2(x_dipole(u1) + x_dipole(u2) + x_dipole(u3) + x_dipole(u4)));
    set_lanes(K, j0 + 28, lane1(28), sps * R2(y_dipole(u1) - y_dipole(u2) + y_dipole(u3) - y_dipole(u4)));
    set_lanes(K, j0 + 29, lane1(29), sps * R2(z_dipole(u1) + z_dipole(u2) - z_dipole(u3) - z_dipole(u4)));
  }

  // Axis pairs i = g + 1 and g + 2 in the two lanes, at heights +-zd.
  for (int g = 0; g < 6; g += 2) {
    const Pack2 zd = Pack2::load(kAxis.zd + g);
    const DipoleComponents<Pack2> u1 = dipole_components(xs2, y2, zs2 - zd, axis_scale[g / 2][0]);
    const DipoleComponents<Pack2> u2 = dipole_components(xs2, y2, zs2 + zd, axis_scale[g / 2][1]);
    const int j0 = 59 + 2 * g;
    const int j1 = g + 1 < 5 ? j0 + 2 : -1;
    auto lane1 = [j1](int offset) { return j1 >= 0 ? j1 + offset : -1; };
    set_lanes(K, j0, j1, R2(x_dipole(u1) - x_dipole(u2)));
    set_lanes(K, j0 + 1, lane1(1), R2(z_dipole(u1) + z_dipole(u2)));
    set_lanes(K, j0 + 10, lane1(10), sps * R2(x_dipole(u1) + x_dipole(u2)));
    set_lanes(K, j0 + 11, lane1(11), sps * R2(z_dipole(u1) - z_dipole(u2)));
  }
}

// The two expansions: sum of c1[i] L[i] and of c2[i] K[i].
Vec3 high_latitude(double x, double y, double z, const Tilt& tilt) {
  Basis<26> L;
  loop_basis(x, y, z, tilt, L);
  return expand(tables::region1_c1, L);
}

Vec3 plasma_sheet(double x, double y, double z, const Tilt& tilt) {
  Basis<79> K;
  conical_basis(x, y, z, tilt, K);
  return expand(tables::region1_c2, K);
}

}  // namespace

Region1Region region1_region(double psi, double x, double y, double z) {
  const auto p = place_of(tilt_of(psi), x, y, z);
  if (p.high) return Region1Region::high_latitude;
  if (p.sheet) return Region1Region::plasma_sheet;
  return p.north ? Region1Region::northern_zone : Region1Region::southern_zone;
}

Vec3 region1_field(double psi, double x, double y, double z) {
  return region1_field(tilt_of(psi), x, y, z);
}

Vec3 region1_field(const Tilt& tilt, double x, double y, double z) {
  const Vec3 b = region1_source_of<Vec3>(
      tilt, x, y, z, [&](const Vec3& q) { return high_latitude(q.x, q.y, q.z, tilt); },
      [&](const Vec3& q) { return plasma_sheet(q.x, q.y, q.z, tilt); });
  return b + region1_shield(tilt, x, y, z);
}

Vec3 region1_high_latitude(double x, double y, double z, double psi) {
  return high_latitude(x, y, z, tilt_of(psi));
}

Vec3 region1_plasma_sheet(double x, double y, double z, double psi) {
  return plasma_sheet(x, y, z, tilt_of(psi));
}

void region1_loop_basis(double x, double y, double z, double psi, Vec3 l[26]) {
  Basis<26> L;
  loop_basis(x, y, z, tilt_of(psi), L);
  for (int i = 0; i < 26; ++i) l[i] = L(i);
}

void region1_conical_basis(double x, double y, double z, double psi, Vec3 k[79]) {
  Basis<79> K;
  conical_basis(x, y, z, tilt_of(psi), K);
  for (int i = 0; i < 79; ++i) k[i] = K(i);
}

Vec3 region1_shield(double psi, double x, double y, double z) {
  return region1_shield(tilt_of(psi), x, y, z);
}

const Region1LoopSites& region1_loop_sites() { return sites; }

Vec3 region1_shield(const Tilt& tilt, double x, double y, double z) {
  return box_harmonic_sum(tilt.cps, tilt.sps, x, y, z, region1_box_lanes);
}

}  // namespace qeb2g::t96
