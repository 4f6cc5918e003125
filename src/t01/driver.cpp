#include "t01/driver.hpp"

#include <cmath>
#include <limits>

#include "qeb2g/t01.hpp"

namespace qeb2g::t01 {

int evaluate(const Combination& c, const std::array<double, 3>& pos, std::array<double, 3>& out) {
  const V3 p{pos[0], pos[1], pos[2]};
  if (!(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    out = {nan, nan, nan};
    return status_invalid;
  }
  const Magnetopause mp = magnetopause_sigma(c.tilt, p, c.shape.rh0, c.rh2, c.am, c.x0);
  V3 b;
  if (mp.sigma < c.s0 + c.dsig) {
    const V3 ps{p.x * c.xappa, p.y * c.xappa, p.z * c.xappa};
    const Sources s = all_sources(c.tilt, c.shape, ps, c.needs);
    V3 inside = (c.a_cf * c.xappa3) * s.cf + c.tamp1 * s.t1 + c.tamp2 * s.t2 + c.a_src * s.src +
                c.a_prc * s.prc + c.a_r11 * s.r11;
    if (c.needs.birkeland_mode2) inside += c.a_r12 * s.r12;
    inside += c.a_r21 * s.r21;
    if (c.needs.birkeland_mode2) inside += c.a_r22 * s.r22;
    inside += c.imf;
    b = blend_boundary(c.tilt, p, inside, c.imf, mp.sigma, c.s0, c.dsig);
  } else {
    b = c.imf - dipole(c.tilt, p);
  }
  out = {b.x, b.y, b.z};
  return point_flags(p, mp.converged);
}

int evaluate_batch(const Combination* c, std::span<const std::array<double, 3>> pos,
                   std::span<std::array<double, 3>> b, std::span<int> status) {
  if (b.size() != pos.size() || status.size() != pos.size()) return -1;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (std::size_t i = 0; i < pos.size(); ++i) {
    if (c == nullptr) {
      b[i] = {nan, nan, nan};
      status[i] = status_invalid;
    } else {
      status[i] = evaluate(*c, pos[i], b[i]);
    }
  }
  return 0;
}

V3 blend_boundary(const Tilt& t, const V3& p, const V3& inside, const V3& outside, double sigma,
                  double s0, double dsig) {
  if (sigma < s0 - dsig) return inside;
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
