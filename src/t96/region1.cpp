// Region-1 field-aligned current field of the T96 model.
#include "t96/region1.hpp"

#include <cmath>

#include "t96/box_shields.hpp"
#include "t96/elementary.hpp"
#include "t96/pack2.hpp"
#include "t96/region1_basis_terms.hpp"
#include "t96/region1_terms.hpp"
#include "t96/vmath.hpp"
#include "t96/tables/region1.hpp"

namespace qeb2g::t96 {
namespace {

using namespace region1_constants;

// The sites of the high-latitude expansion with the distance parts of their
// hinged frames, and its crossed loops, evaluated once at load time.
Region1LoopSites loop_sites() {
  Region1LoopSites s{};
  for (int i = 0; i < 12; ++i) {
    s.xd0[i] = kSiteA[i] * kSiteScaleA;
    s.yd[i] = kSiteB[i] * kSiteScaleB;
    // Distance of the untilted site, the argument at which its hinge turn is taken. Site 0 has a =
    // -11 and b = 2, so xd0 = -12.37951, yd = 1.891438 and d is about 12.523. No site sits at the
    // origin, so hinge_turn can divide by d.
    s.d[i] = std::sqrt(s.xd0[i] * s.xd0[i] + s.yd[i] * s.yd[i]);
    s.f[i] = hinge_profile(s.d[i]);
  }
  // These two distances, 4.14503 and 13.44112, must stay the same expressions that
  // region1_loop_basis_of passes to hinge_turn, or profile and distance would no longer belong
  // together.
  s.crossed_f = hinge_profile(kCrossedXc + kCrossedA);
  s.loop_f = hinge_profile(kLoopA - kLoopXc);
  s.qn = hinge_norm();
  s.crossed = crossed_loops(kCrossedXc, kCrossedA, kCrossedAlpha);
  return s;
}
const Region1LoopSites sites = loop_sites();

// The scalar loop functions for the high-latitude basis.
Vec3 loop_of(double x, double y, double z, double a) { return loop_field(x, y, z, a); }
Vec3 crossed_of(double x, double y, double z, const CrossedLoops& c) { return crossed_loops_field(x, y, z, c); }

void loop_basis(double x, double y, double z, const Tilt& tilt, Vec3 L[26]) {
  region1_loop_basis_of(x, y, z, tilt.sps, loop_of, crossed_of, L);
}

// The two expansions: sum of c1[i] L[i] and of c2[i] K[i].
Vec3 high_latitude(double x, double y, double z, const Tilt& tilt) {
  Vec3 L[26];
  loop_basis(x, y, z, tilt, L);
  return region1_expand_of<double>(tables::region1_c1, L, 26);
}

// The plasma-sheet basis with two dipole sites per Pack2.
void conical_basis(double x, double y, double z, const Tilt& tilt, Vec3 K[79]) {
  // Conical harmonics arrive as a plain Vec3 with j1 = -1; dipole fields arrive with two sites in
  // their lanes. For groups 0 and 1 the first field goes to K[5] and K[8]. Group 8 is paired with
  // a repeat of itself, so j1 is -1 and lane 1 is dropped.
  const auto put = [K](int j, int j1, const auto& v) {
    if constexpr (std::is_same_v<std::decay_t<decltype(v)>, Vec3>) {
      K[j] = v;
    } else {
      K[j] = lane0(v);
      if (j1 >= 0) K[j1] = lane1(v);
    }
  };
  region1_conical_basis_of<2>(x, y, z, tilt.cps, tilt.sps, put);
}

Vec3 plasma_sheet(double x, double y, double z, const Tilt& tilt) {
  Vec3 K[79];
  conical_basis(x, y, z, tilt, K);
  return region1_expand_of<double>(tables::region1_c2, K, 79);
}

}  // namespace

// The southern zone is what remains after the other tests, so a NaN colatitude, which fails every
// comparison, also ends there.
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
  // The lambdas take their own point q because in a zone each expansion is evaluated at an edge
  // point, not at (x, y, z). Outside the zones only one of them runs.
  const Vec3 b = region1_source_of<Vec3>(
      tilt, x, y, z, [&](const Vec3& q) { return high_latitude(q.x, q.y, q.z, tilt); },
      [&](const Vec3& q) { return plasma_sheet(q.x, q.y, q.z, tilt); });
  // The shield is taken at the point itself and added after the interpolation, in every region.
  return b + region1_shield(tilt, x, y, z);
}

// Evaluates the expansion wherever it is asked, without checking the point's region.
Vec3 region1_high_latitude(double x, double y, double z, double psi) {
  return high_latitude(x, y, z, tilt_of(psi));
}

Vec3 region1_plasma_sheet(double x, double y, double z, double psi) {
  return plasma_sheet(x, y, z, tilt_of(psi));
}

void region1_loop_basis(double x, double y, double z, double psi, Vec3 l[26]) {
  loop_basis(x, y, z, tilt_of(psi), l);
}

void region1_conical_basis(double x, double y, double z, double psi, Vec3 k[79]) {
  conical_basis(x, y, z, tilt_of(psi), k);
}

Vec3 region1_shield(double psi, double x, double y, double z) {
  return region1_shield(tilt_of(psi), x, y, z);
}

const Region1LoopSites& region1_loop_sites() { return sites; }

Vec3 region1_shield(const Tilt& tilt, double x, double y, double z) {
  return box_harmonic_sum(tilt.cps, tilt.sps, x, y, z, region1_box_lanes);
}

}  // namespace qeb2g::t96
