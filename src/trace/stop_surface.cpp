// The magnetopauses a trace may stop on.
#include "trace/stop_surface.hpp"

#include <cmath>
#include <cstdio>
#include <string>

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
  // At the origin r is 0 and x[0] / r would be NaN, so the cosine is taken as 1; the level there
  // is minus the surface's radius along +x, hence inside.
  const double r = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
  return r - magnetopause::shue98_radius({s.p[0], s.p[1]}, r > 0 ? x[0] / r : 1.0);
}

}  // namespace

StopSurface magnetopause_surface(const TraceOptions& opt) {
  StopSurface s;
  // The default surface has a null level and tests false, so the tracer skips its crossing test.
  if (!opt.stop_at_magnetopause) return s;
  if (opt.magnetopause == Magnetopause::shue98) {
    // The model is worked out once here; each later level call then needs only r0 and alpha.
    const magnetopause::Shue98 m = magnetopause::shue98(opt.magnetopause_pdyn, opt.magnetopause_bz);
    s.level = shue98_level;
    s.p[0] = m.r0;
    s.p[1] = m.alpha;
  } else {
    s.level = t96_level;
    // The scale is 1 at 2 nPa and about 1.102 at 4 nPa (2^0.14). A negative pdyn would give NaN,
    // which never counts as outside.
    s.p[0] = std::pow(opt.magnetopause_pdyn / 2.0, 0.14);
  }
  return s;
}

}  // namespace detail

// Null means accepted; otherwise the result is a string literal, which the caller need not free.
const char* check_magnetopause(const TraceOptions& opt) {
  if (!opt.stop_at_magnetopause) return nullptr;
  // Written as a negated comparison so that NaN is refused too; infinity passes it and needs the
  // second test.
  if (!(opt.magnetopause_pdyn > 0) || !std::isfinite(opt.magnetopause_pdyn))
    return "the magnetopause's pdyn must be finite and above 0 nPa";
  // Only the Shue branch reads bz, so the other model accepts any value.
  if (opt.magnetopause == Magnetopause::shue98 && !std::isfinite(opt.magnetopause_bz))
    return "the magnetopause's bz must be finite";
  return nullptr;
}

namespace {

// "NAME must ..., not VALUE", VALUE as %.10g.
std::string refused(const char* what, double value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.10g", value);
  return std::string(what) + ", not " + text;
}

}  // namespace

// Returns the first refusal, or an empty string when all pass. r0 is checked before r_outer, whose
// lower bound it is.
std::string check_options(const TraceOptions& opt) {
  constexpr double r0_max = 1.0 + 10000.0 / earth_radius_km;
  if (!(opt.tolerance >= 1e-13 && opt.tolerance <= 1e-2))
    return refused("tolerance must lie in [1e-13, 1e-2]", opt.tolerance);
  if (!(opt.r0 >= 1 && opt.r0 <= r0_max))
    return refused("r0 must lie in [1, 2.569569] RE (0 to 10000 km above 6371.2 km)", opt.r0);
  if (!(opt.r_outer > opt.r0 && opt.r_outer <= 1000))
    return refused("r_outer must lie above r0 and at most at 1000 RE", opt.r_outer);
  if (!(opt.max_steps >= 1)) return refused("max_steps must be at least 1", opt.max_steps);
  if (!(opt.max_length > 0 && std::isfinite(opt.max_length)))
    return refused("max_length must be finite and above 0 RE", opt.max_length);
  if (!(opt.max_step > 0 && std::isfinite(opt.max_step)))
    return refused("max_step must be finite and above 0 RE", opt.max_step);
  // Zero is allowed: the tracer then collects no points.
  if (!(opt.output_spacing >= 0 && std::isfinite(opt.output_spacing)))
    return refused("output_spacing must be finite and not below 0 RE", opt.output_spacing);
  if (const char* why = check_magnetopause(opt)) return why;
  return {};
}

}  // namespace qeb2g::trace
