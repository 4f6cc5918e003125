/*
 * Turns a Combination into the field at one position or at an array of them. Each finite position
 * first gets its sigma from magnetopause_sigma; below s0 + dsig the unit sources are summed and
 * passed through the boundary blend, otherwise the field is the IMF term minus the dipole. The
 * batch path makes the same choices but holds inside points back until four can share lanes, so
 * results may be written out of input order, each at its own index.
 */
#include "t01/driver.hpp"

#include <cmath>
#include <limits>

#include "qeb2g/t01.hpp"
#include "t01/shields_x4.hpp"
#include "t96/field_x4.hpp"

namespace qeb2g::t01 {

namespace {

bool finite(const V3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

V3 scaled(const Combination& c, const V3& p) { return {p.x * c.xappa, p.y * c.xappa, p.z * c.xappa}; }

bool inside_layer(const Combination& c, const Magnetopause& mp) { return mp.sigma < c.s0 + c.dsig; }

// The field at p from the unit sources at its scaled position, inside the
// outer edge of the boundary layer.
V3 inside_field(const Combination& c, const V3& p, double sigma, const Sources& s) {
  // The sources s must come from the scaled position, while p stays unscaled because
  // blend_boundary takes the dipole there.
  V3 inside = (c.a_cf * c.xappa3) * s.cf + c.tamp1 * s.t1 + c.tamp2 * s.t2 + c.a_src * s.src +
              c.a_prc * s.prc + c.a_r11 * s.r11;
  if (c.needs.birkeland_mode2) inside += c.a_r12 * s.r12;
  inside += c.a_r21 * s.r21;
  if (c.needs.birkeland_mode2) inside += c.a_r22 * s.r22;
  inside += c.imf;
  return blend_boundary(c.tilt, p, inside, c.imf, sigma, c.s0, c.dsig);
}

int store(const V3& p, const V3& b, bool converged, std::array<double, 3>& out) {
  out = {b.x, b.y, b.z};
  return point_flags(p, converged);
}

// A point inside the layer waiting for its group of four.
struct Pending {
  // Index into the caller's arrays; the four members of a group need not be neighbours, since
  // other points may lie between them.
  std::size_t i;
  V3 p;
  Magnetopause mp;
};

// Four points' fields: their shields, tail modes, Birkeland frames and cone
// deformations in the lanes of one register, the rest point by point.
void evaluate_four(const Combination& c, const ShieldSetup& su, const Pending g[4],
                   std::span<std::array<double, 3>> b, std::span<int> status) {
  double x[4], y[4], z[4];
  V3 ps[4];
  for (int l = 0; l < 4; ++l) {
    ps[l] = scaled(c, g[l].p);
    x[l] = ps[l].x;
    y[l] = ps[l].y;
    z[l] = ps[l].z;
  }
  ShieldFields sh[4];
  shields_x4(su, x, y, z, sh);
  LaneParts parts[4];
  parts_x4(c.tilt, c.shape, c.needs.birkeland_mode2, x, y, z, parts);
  for (int l = 0; l < 4; ++l) {
    Sources s = unshielded_sources(c.tilt, c.shape, ps[l], c.needs, &parts[l]);
    add_shields(s, sh[l], c.needs);
    status[g[l].i] = store(g[l].p, inside_field(c, g[l].p, g[l].mp.sigma, s), g[l].mp.converged, b[g[l].i]);
  }
}

}  // namespace

int evaluate(const Combination& c, const std::array<double, 3>& pos, std::array<double, 3>& out) {
  const V3 p{pos[0], pos[1], pos[2]};
  if (!finite(p)) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    out = {nan, nan, nan};
    return status_invalid;
  }
  const Magnetopause mp = magnetopause_sigma(c.tilt, p, c.shape.rh0, c.rh2, c.am, c.x0);
  // This equals what blend_boundary gives at sigma = s0 + dsig, where its weights are 0 and 1, so
  // the field has no step at the outer edge.
  const V3 b = inside_layer(c, mp)
                   ? inside_field(c, p, mp.sigma, all_sources(c.tilt, c.shape, scaled(c, p), c.needs))
                   : c.imf - dipole(c.tilt, p);
  return store(p, b, mp.converged, out);
}

// Where the CPU has AVX, the points inside the layer go in groups of four
// (evaluate_four); the last incomplete group, and every point elsewhere, as
// evaluate().  Each point gets the bits evaluate() gives it.
int evaluate_batch(const Combination* c, std::span<const std::array<double, 3>> pos,
                   std::span<std::array<double, 3>> b, std::span<int> status) {
  if (b.size() != pos.size() || status.size() != pos.size()) return -1;
  if (c == nullptr) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t i = 0; i < pos.size(); ++i) {
      b[i] = {nan, nan, nan};
      status[i] = status_invalid;
    }
    return 0;
  }
  if (!t96::x4_available()) {
    for (std::size_t i = 0; i < pos.size(); ++i) status[i] = evaluate(*c, pos[i], b[i]);
    return 0;
  }
  // Depends on the combination alone, so one setup serves every group.
  const ShieldSetup su = shield_setup(c->tilt, c->shape, c->needs);
  Pending group[4];
  int n = 0;
  for (std::size_t i = 0; i < pos.size(); ++i) {
    const V3 p{pos[i][0], pos[i][1], pos[i][2]};
    if (!finite(p)) {
      status[i] = evaluate(*c, pos[i], b[i]);
      continue;
    }
    const Magnetopause mp = magnetopause_sigma(c->tilt, p, c->shape.rh0, c->rh2, c->am, c->x0);
    if (!inside_layer(*c, mp)) {
      status[i] = store(p, c->imf - dipole(c->tilt, p), mp.converged, b[i]);
      continue;
    }
    group[n++] = {i, p, mp};
    if (n == 4) {
      evaluate_four(*c, su, group, b, status);
      n = 0;
    }
  }
  // Zero to three points remain: ten inside points make two groups and leave two here. Their
  // stored sigma is reused.
  for (int l = 0; l < n; ++l) {
    const Pending& g = group[l];
    const Sources s = all_sources(c->tilt, c->shape, scaled(*c, g.p), c->needs);
    status[g.i] = store(g.p, inside_field(*c, g.p, g.mp.sigma, s), g.mp.converged, b[g.i]);
  }
  return 0;
}

V3 blend_boundary(const Tilt& t, const V3& p, const V3& inside, const V3& outside, double sigma,
                  double s0, double dsig) {
  // With dsig = 0, points admitted by inside_layer all return here, before the divisions by dsig.
  if (sigma < s0 - dsig) return inside;
  // The weights sum to 1: for s0 = 1.0, dsig = 0.1 and sigma = 1.05 they are 0.25 and 0.75.
  const double fint = 0.5 * (1.0 - (sigma - s0) / dsig);
  const double fext = 0.5 * (1.0 + (sigma - s0) / dsig);
  const V3 q = dipole(t, p);
  return fint * (inside + q) + fext * outside - q;
}

int point_flags(const V3& p, bool converged) {
  int flags = 0;
  if (!converged) flags |= flag_not_converged;
  if (p.x < -15.0) flags |= flag_tailward;
  if (p.x * p.x + p.y * p.y + p.z * p.z < 1.0) flags |= flag_inside_earth;
  return flags;
}

}  // namespace qeb2g::t01
