// The magnetopauses a trace may stop on.
#include "trace/stop_surface.hpp"

#include <cmath>

#include "qeb2g/magnetopause.hpp"
#include "t96/driver.hpp"

namespace qeb2g::trace {
namespace detail {
namespace {

// The 1996 model's: sigma - 1.08, p[0] the scale (pdyn / 2 nPa)^0.14.
double t96_level(const StopSurface& s, const Vec3& x) {
  return t96::magnetopause_sigma(x[0], x[1], x[2], s.p[0]) - t96::magnetopause::kS0;
}

// Shue et al.'s: r minus the surface's r in the point's direction (RE), the
// test of magnetopause::shue98_inside; p[0], p[1] its r0 and alpha.
double shue98_level(const StopSurface& s, const Vec3& x) {
  const double r = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
  return r - magnetopause::shue98_radius({s.p[0], s.p[1]}, r > 0 ? x[0] / r : 1.0);
}

}  // namespace

StopSurface magnetopause_surface(const TraceOptions& opt) {
  StopSurface s;
  if (!opt.stop_at_magnetopause) return s;
  if (opt.magnetopause == Magnetopause::shue98) {
    const magnetopause::Shue98 m = magnetopause::shue98(opt.magnetopause_pdyn, opt.magnetopause_bz);
    s.level = shue98_level;
    s.p[0] = m.r0;
    s.p[1] = m.alpha;
  } else {
    s.level = t96_level;
    s.p[0] = std::pow(opt.magnetopause_pdyn / 2.0, 0.14);
  }
  return s;
}

}  // namespace detail

const char* check_magnetopause(const TraceOptions& opt) {
  if (!opt.stop_at_magnetopause) return nullptr;
  if (!(opt.magnetopause_pdyn > 0) || !std::isfinite(opt.magnetopause_pdyn))
    return "the magnetopause's pdyn must be finite and above 0 nPa";
  if (opt.magnetopause == Magnetopause::shue98 && !std::isfinite(opt.magnetopause_bz))
    return "the magnetopause's bz must be finite";
  return nullptr;
}

}  // namespace qeb2g::trace
