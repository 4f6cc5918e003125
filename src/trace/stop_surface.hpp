// The surfaces a trace stops on where the line leaves them, as the tracer
// sees them: a level function, negative inside, the tracer blind to which
// model's surface it is.
#pragma once

#include "qeb2g/trace.hpp"

namespace qeb2g::trace::detail {

struct StopSurface {
  // level(self, x): < 0 inside, >= 0 on or outside, continuous across the
  // surface; NaN where the surface is undefined (never crossed).  Null: none.
  double (*level)(const StopSurface& self, const Vec3& x) = nullptr;
  double p[2] = {0, 0};     // the surface's parameters
  double tolerance = 1e-12;  // |level| to which a crossing is located

  explicit operator bool() const { return level != nullptr; }
  double operator()(const Vec3& x) const { return level(*this, x); }
  bool outside(const Vec3& x) const { return level(*this, x) >= 0; }
};

// magnetopause_surface: the magnetopause of opt (no surface unless
// opt.stop_at_magnetopause).
StopSurface magnetopause_surface(const TraceOptions& opt);

}  // namespace qeb2g::trace::detail
