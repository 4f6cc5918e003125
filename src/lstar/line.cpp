// Field-line integration for the radiation-belt coordinates: the
// Dormand-Prince 5(4) pair in arc length, every step kept with its
// continuous extension.
#include "lstar/line.hpp"

#include <algorithm>

#include "t96/driver.hpp"
#include "trace/dopri5.hpp"

namespace qeb2g::lstar::detail {
namespace {

namespace dp = trace::dopri5;

double norm(const Vec3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Where the step's curve crosses r = 1, by bisection on q in (0, 1] (the
// curve starts outside and ends inside): positions only, no field.
double surface_crossing(const Segment& g) {
  double a = 0, b = 1;
  for (int i = 0; i < 60; ++i) {
    const double m = 0.5 * (a + b);
    if (norm(g.at(g.s0 + m * g.h)) > 1.0) a = m; else b = m;
  }
  return b;
}

}  // namespace

End integrate(Eval& ev, const Options& opt, double mp_k, const Vec3& x0, const Vec3& t0, double b0,
              double sigma, const StopRule& stop, std::vector<Segment>& seg) {
  Vec3 x = x0, k[8];
  k[1] = {sigma * t0[0], sigma * t0[1], sigma * t0[2]};
  double b = b0, s = 0, r = norm(x0);
  double h = std::min(0.05 * r, 0.5);
  double bleast = b0;
  for (int tries = 0; tries < opt.max_steps; ++tries) {
    h = std::min(h, 0.5 * r);
    Vec3 y[8];
    double by = 0;
    for (int i = 2; i <= 7; ++i) {
      for (int c = 0; c < 3; ++c) {
        double sum = 0;
        for (int j = 1; j < i; ++j) sum += dp::a[i][j] * k[j][c];
        y[i][c] = x[c] + h * sum;
      }
      Vec3 t;
      if (!ev(y[i], t, by)) return End::bad;
      k[i] = {sigma * t[0], sigma * t[1], sigma * t[2]};
    }
    // y[7] is the fifth-order solution; the error is h sum e_j k_j.
    const double r1 = norm(y[7]);
    double e2 = 0;
    for (int c = 0; c < 3; ++c) {
      double sum = 0;
      for (int j = 1; j <= 7; ++j) sum += dp::e[j] * k[j][c];
      e2 += (h * sum) * (h * sum);
    }
    const double err = std::sqrt(e2 / 3) / (opt.trace_tolerance * std::max(r, r1));
    const double factor =
        err == 0 ? 5.0 : std::clamp(0.9 * std::pow(err, -0.2), 0.2, 5.0);
    if (!(err <= 1)) {
      if (!std::isfinite(err)) return End::bad;
      h *= factor;
      if (h < 1e-9) return End::limit;
      continue;
    }
    Segment g;
    g.s0 = s;
    g.h = sigma * h;
    g.s1 = s + g.h;
    g.b0 = b;
    g.b1 = by;
    for (int c = 0; c < 3; ++c) {
      double d = 0;
      for (int j = 1; j <= 7; ++j) d += dp::d[j] * k[j][c];
      g.r1[c] = x[c];
      g.r2[c] = y[7][c] - x[c];
      g.r3[c] = h * k[1][c] - g.r2[c];
      g.r4[c] = g.r2[c] - h * k[7][c] - g.r3[c];
      g.r5[c] = h * d;
    }
    if (r1 <= 1.0) {
      const double q = surface_crossing(g);
      g.s1 = g.s0 + q * g.h;
      g.b1 = ev.magnitude(g.at(g.s1));
      seg.push_back(g);
      return std::isfinite(g.b1) ? End::surface : End::bad;
    }
    seg.push_back(g);
    if (r1 > opt.r_outer) return End::open;
    if (mp_k > 0 && t96::magnetopause_sigma(y[7][0], y[7][1], y[7][2], mp_k) >= 1.08)
      return End::open;
    bleast = std::min(bleast, by);
    if ((!stop.need_apex || r1 < r) && by > b && by > stop.bmirror && by > 1.2 * bleast)
      return End::stopped;
    x = y[7];
    k[1] = k[7];
    b = by;
    s = g.s1;
    r = r1;
    h *= std::min(factor, 5.0);
  }
  return End::limit;
}

Vec3 Path::at(double s) const {
  // The segment holding s (the first whose upper end is at or above it).
  auto it = std::lower_bound(seg.begin(), seg.end(), s,
                             [](const Segment& g, double v) { return g.hi() < v; });
  if (it == seg.end()) --it;
  return it->at(s);
}

}  // namespace qeb2g::lstar::detail
