// A field line kept as the steps of its integration, known at any arc length
// through the integrator's continuous extension, with |B| at every step end.
#pragma once

#include <cmath>
#include <vector>

#include "qeb2g/lstar.hpp"

namespace qeb2g::lstar::detail {

// Field evaluations of one computation, counted.
struct Eval {
  const Source* source = nullptr;
  long count = 0;
  // The unit field direction t and |B| b at x; false when not finite or zero.
  bool operator()(const Vec3& x, Vec3& t, double& b) {
    const Vec3 f = source->gsm(x);
    ++count;
    b = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    if (!(b > 0) || !std::isfinite(b)) return false;
    t = {f[0] / b, f[1] / b, f[2] / b};
    return true;
  }
  double magnitude(const Vec3& x) {
    const Vec3 f = source->gsm(x);
    ++count;
    return std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
  }
};

// One integration step from arc length s0: the position at s is
// r1 + q (r2 + (1 - q) (r3 + q (r4 + (1 - q) r5))), q = (s - s0) / h (h < 0
// for a step against the field); s1 is the end kept (s0 + h, or where the
// step crossed the surface), b0 and b1 |B| at s0 and s1.
struct Segment {
  double s0 = 0, h = 0, s1 = 0;
  Vec3 r1{}, r2{}, r3{}, r4{}, r5{};
  double b0 = 0, b1 = 0;
  Vec3 at(double s) const {
    const double q = (s - s0) / h, p = 1 - q;
    Vec3 x;
    for (int i = 0; i < 3; ++i) x[i] = r1[i] + q * (r2[i] + p * (r3[i] + q * (r4[i] + p * r5[i])));
    return x;
  }
  double lo() const { return h > 0 ? s0 : s1; }
  double hi() const { return h > 0 ? s1 : s0; }
  double b_lo() const { return h > 0 ? b0 : b1; }
  double b_hi() const { return h > 0 ? b1 : b0; }
};

// How one direction of integration ended.
enum class End { surface, open, limit, bad, stopped };

// Where a direction stops before the surface: once past the line's apex
// (r decreasing), |B| rising and above both bmirror and 1.2 times the least
// |B| met so far (the minimum is then behind).  bmirror = +inf: never.
struct StopRule {
  double bmirror = INFINITY;
  bool need_apex = true;
};

// integrate: from x0 (|B| b0, unit field t0) along sigma * B (sigma = +-1),
// appending the steps to seg, until the surface r = 1, an open end, the
// stop rule, or a limit.
End integrate(Eval& ev, const Options& opt, double mp_k, const Vec3& x0, const Vec3& t0, double b0,
              double sigma, const StopRule& stop, std::vector<Segment>& seg);

// A whole line: the steps in increasing arc length, contiguous.
struct Path {
  std::vector<Segment> seg;
  Vec3 at(double s) const;
  double s_begin() const { return seg.front().lo(); }
  double s_end() const { return seg.back().hi(); }
};

}  // namespace qeb2g::lstar::detail
