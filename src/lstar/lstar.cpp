// Radiation-belt coordinates: the particle's line, its invariants, Lm and L*.
#include "qeb2g/lstar.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/brent.hpp"
#include "exec/pool.hpp"
#include "lstar/line.hpp"
#include "qeb2g/constants.hpp"

namespace qeb2g::lstar {
namespace {

using detail::End;
using detail::Eval;
using detail::Path;
using detail::Segment;
using detail::StopRule;

constexpr double kPi = constants::pi;
constexpr int kMaxNodes = 256;

// Gauss-Legendre nodes and weights on [-1, 1] (Newton on P_n).
struct Gauss {
  int n = 0;
  double x[kMaxNodes], w[kMaxNodes];
  explicit Gauss(int count) : n(count) {
    for (int i = 0; i < n; ++i) {
      double z = std::cos(kPi * (i + 0.75) / (n + 0.5)), dp = 1;
      for (int it = 0; it < 100; ++it) {
        double p0 = 1, p1 = z;
        for (int k = 2; k <= n; ++k) {
          const double p2 = ((2 * k - 1) * z * p1 - (k - 1) * p0) / k;
          p0 = p1;
          p1 = p2;
        }
        if (n == 1) p0 = 1;
        dp = n * (z * p1 - p0) / (z * z - 1);
        const double dz = p1 / dp;
        z -= dz;
        if (std::fabs(dz) < 1e-16) break;
      }
      x[i] = z;
      w[i] = 2 / ((1 - z * z) * dp * dp);
    }
  }
};

double norm(const Vec3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The per-thread working space: the steps of the line being examined.
struct Scratch {
  std::vector<Segment> a, b;
  Path path;
};
Scratch& scratch() {
  thread_local Scratch s;
  return s;
}

// Joins the steps of the two directions (b against the field, a along it)
// into one path of increasing arc length.
void join(const std::vector<Segment>& against, const std::vector<Segment>& along, Path& p) {
  p.seg.clear();
  for (auto it = against.rbegin(); it != against.rend(); ++it) p.seg.push_back(*it);
  for (const Segment& g : along) p.seg.push_back(g);
}

// What one line gives for a mirror field bm.
struct LineQuantities {
  Status status = Status::ok;
  double bmin = NAN, smin = NAN;
  double s_south = NAN, s_north = NAN;  // mirror points (arc length)
  double i = NAN;
  bool below_surface = false;  // bm not reached before an end of the path
  bool split = false;          // |B| below bm in two separate stretches
};

struct Context {
  const Source& src;
  const Options& opt;
  Eval ev;
  double mp_k = 0;
  Gauss gi, gf;
  Context(const Source& s, const Options& o)
      : src(s), opt(o), gi(o.i_nodes), gf(o.flux_nodes) {
    ev.source = &s;
    const field::Model& m = s.field().model();
    if (o.stop_at_magnetopause && m.external == field::External::t96)
      mp_k = std::pow(m.t96.pdyn / 2.0, 0.14);
  }
  double b_at(const Path& p, double s) { return ev.magnitude(p.at(s)); }
};

// Brent's minimisation of |B| along the path on [a, b], from the golden
// section point, to 1e-5 RE (plus 1e-10 of the arc length).
double minimise(Context& c, const Path& p, double a, double b, double& fmin) {
  constexpr double g = 0.3819660112501051;
  const double x0 = a + g * (b - a);
  return common::brent_min([&](double s) { return c.b_at(p, s); }, a, b, x0, c.b_at(p, x0), 3e-5,
                           fmin);
}

// The arc length in [a, b] where |B| = bm, with fa = |B(a)| - bm and fb of
// opposite signs (Illinois regula falsi).
double mirror(Context& c, const Path& p, double a, double fa, double b, double fb, double bm) {
  if (fa == 0) return a;
  if (fb == 0) return b;
  int side = 0;
  for (int it = 0; it < 60; ++it) {
    const double s = (a * fb - b * fa) / (fb - fa);
    const double fs = c.b_at(p, s) - bm;
    if (std::fabs(fs) <= 1e-12 * bm || std::fabs(b - a) <= 1e-10) return s;
    if ((fs > 0) == (fb > 0)) {
      b = s, fb = fs;
      if (side == -1) fa *= 0.5;
      side = -1;
    } else {
      a = s, fa = fs;
      if (side == 1) fb *= 0.5;
      side = 1;
    }
  }
  return (a * fb - b * fa) / (fb - fa);
}

// The line's minimum, mirror points and I for the mirror field bm.
LineQuantities examine(Context& c, const Path& p, double bm) {
  LineQuantities q;
  const auto& seg = p.seg;
  const int n = static_cast<int>(seg.size());
  // Sample k: the lower end of segment k (k < n), or the upper end of the last.
  auto s_of = [&](int k) { return k < n ? seg[k].lo() : seg[n - 1].hi(); };
  auto b_of = [&](int k) { return k < n ? seg[k].b_lo() : seg[n - 1].b_hi(); };
  int kmin = 0;
  for (int k = 1; k <= n; ++k)
    if (b_of(k) < b_of(kmin)) kmin = k;
  const double a = s_of(std::max(kmin - 1, 0)), b = s_of(std::min(kmin + 1, n));
  double fmin = b_of(kmin);
  double smin = s_of(kmin);
  if (kmin > 0 && kmin < n) {
    double f;
    const double s = minimise(c, p, a, b, f);
    if (f < fmin) fmin = f, smin = s;
  }
  q.bmin = fmin;
  q.smin = smin;
  if (!(fmin < bm)) {  // the mirror points meet at the minimum
    q.s_south = q.s_north = smin;
    q.i = 0;
    return q;
  }
  // Mirror points: from the minimum outward, the first samples at or above
  // bm on either side bracket them with the last samples below.
  int ks = kmin;
  while (ks >= 0 && s_of(ks) >= smin) --ks;
  double sa = smin, fa = fmin;
  while (ks >= 0 && b_of(ks) < bm) sa = s_of(ks), fa = b_of(ks), --ks;
  int kn = kmin;
  while (kn <= n && s_of(kn) <= smin) ++kn;
  double sb = smin, fb = fmin;
  while (kn <= n && b_of(kn) < bm) sb = s_of(kn), fb = b_of(kn), ++kn;
  if (ks < 0 || kn > n) {
    q.below_surface = true;
    return q;
  }
  q.s_south = mirror(c, p, s_of(ks), b_of(ks) - bm, sa, fa - bm, bm);
  q.s_north = mirror(c, p, sb, fb - bm, s_of(kn), b_of(kn) - bm, bm);
  // Beyond the mirror points, within the traced path: |B| below bm again
  // means a second well.
  for (int k = ks - 1; k >= 0 && !q.split; --k) q.split = b_of(k) < bm;
  for (int k = kn + 1; k <= n && !q.split; ++k) q.split = b_of(k) < bm;
  // I with s = mid - half cos(phi), phi in [0, pi].
  const double mid = 0.5 * (q.s_south + q.s_north), half = 0.5 * (q.s_north - q.s_south);
  double sum = 0;
  for (int j = 0; j < c.gi.n; ++j) {
    const double phi = 0.5 * kPi * (1 + c.gi.x[j]);
    const double bs = c.b_at(p, mid - half * std::cos(phi));
    sum += c.gi.w[j] * std::sin(phi) * std::sqrt(std::max(0.0, 1 - bs / bm));
  }
  q.i = 0.5 * kPi * half * sum;
  return q;
}

Status end_status(End e) {
  switch (e) {
    case End::open: return Status::line_open;
    case End::limit: return Status::limit;
    case End::bad: return Status::model_refused;
    default: return Status::ok;
  }
}

// A line of the drift shell from its northern footprint at SM colatitude
// theta (given by u = 1 / sin^2 theta) and SM longitude psi.
struct ShellEval {
  Status status = Status::ok;
  double lambda = NAN;
  LineQuantities q;
  Vec3 foot{};
};

ShellEval shell_line(Context& c, double u, double psi, double bm) {
  ShellEval r;
  const double st = 1 / std::sqrt(u), ct = std::sqrt(1 - 1 / u);
  r.foot = c.src.sm_to_gsm({st * std::cos(psi), st * std::sin(psi), ct});
  Vec3 t;
  double b0;
  if (!c.ev(r.foot, t, b0)) {
    r.status = Status::model_refused;
    return r;
  }
  Scratch& w = scratch();
  w.a.clear();
  w.b.clear();
  const double sigma = dot(t, r.foot) > 0 ? 1.0 : -1.0;
  const End e = detail::integrate(c.ev, c.opt, c.mp_k, r.foot, t, b0, sigma, StopRule{bm, true},
                                  sigma > 0 ? w.a : w.b);
  if (e == End::open) {
    r.status = Status::shell_open;
    return r;
  }
  if (e != End::stopped && e != End::surface) {
    r.status = end_status(e);
    return r;
  }
  join(w.b, w.a, w.path);
  r.q = examine(c, w.path, bm);
  if (r.q.i == 0 || !(r.q.bmin < bm)) {
    r.lambda = std::cbrt(c.src.moment() / r.q.bmin);
  } else if (r.q.below_surface) {
    r.status = Status::drift_loss_cone;
  } else {
    r.lambda = hilton_lm(r.q.i, bm, c.src.moment());
  }
  return r;
}

// The footprint parameter u of the line at SM longitude psi whose Lambda is
// target, from the guess u0.
struct Root {
  Status status = Status::ok;
  double u = NAN;
  ShellEval line;
};

Root find_line(Context& c, double psi, double bm, double target, double u0, double& slope) {
  Root out;
  const double tol = c.opt.root_tolerance * target;
  double lo = 1, hi = INFINITY;  // bracket: f(lo) < 0 < f(hi)
  bool have_lo = false, hi_open = false;
  double up = NAN, fp = NAN;  // the previous point
  double u = std::max(u0, 1.0001);
  for (int it = 0; it < 60; ++it) {
    ShellEval e = shell_line(c, u, psi, bm);
    double f;
    if (e.status == Status::shell_open) {
      hi = u, hi_open = true;
      if (have_lo && hi - lo <= 1e-9 * hi) {
        out.status = Status::shell_open;
        return out;
      }
      u = have_lo ? 0.5 * (lo + hi) : 1 + 0.7 * (u - 1);
      up = NAN;
      continue;
    }
    if (e.status != Status::ok) {
      out.status = e.status;
      return out;
    }
    f = e.lambda - target;

    if (std::fabs(f) <= tol) {
      if (std::isfinite(up) && up != u && fp + target > 0) {
        const double p = std::log(e.lambda / (fp + target)) / std::log(u / up);
        if (p > 0.2 && p < 5) slope = p;
      }
      out.u = u;
      out.line = e;
      return out;
    }
    if (f < 0) lo = u, have_lo = true;
    else hi = u, hi_open = false;
    // A bracket closed on a jump of Lambda: the lines on either side have
    // their least |B| in different places, and no line at this MLT carries
    // the particle's invariants (the shell splits).
    if (have_lo && std::isfinite(hi) && hi - lo <= 1e-9 * hi) {
      out.status = hi_open ? Status::shell_open : Status::shell_split;
      return out;
    }
    double next;
    if (std::isfinite(up) && fp != f) next = u - f * (u - up) / (f - fp);
    else next = u * std::pow(target / e.lambda, 1 / slope);
    up = u, fp = f;
    const double lower = have_lo ? lo : 1.0;
    if (!(next > lower && next < hi)) {
      next = std::isfinite(hi) ? 0.5 * (lower + hi) : 2 * u;
      if (!have_lo && next <= 1.0001) next = 0.5 * (1 + u);
    }
    u = next;
  }
  out.status = Status::limit;
  return out;
}

// The footprint parameters u[j] of the drift shell's lines at MLT 24 j / n,
// searched from the line j0 on, each from the previous one's root (scaled
// by shape[], the same shell in another field, when given); shell lines
// written to `lines` (in MLT order) when not null.
Status shell_roots(Context& c, double bm, double target, int j0, const double* shape, double* u,
                   std::vector<ShellLine>* lines) {
  const int n = c.opt.mlt_lines;
  if (lines) lines->assign(n, ShellLine{});
  double slope = 1, mlt_min[256];
  int prev = -1, prev2 = -1;
  for (int m = 0; m < n; ++m) {
    const int j = (j0 + m) % n;
    const double mlt = 24.0 * j / n;
    const double psi = (mlt - 12) * (kPi / 12);
    double guess = target;
    if (shape) guess = prev < 0 ? shape[j] : shape[j] * (u[prev] / shape[prev]);
    else if (prev2 >= 0) guess = 2 * u[prev] - u[prev2];
    else if (prev >= 0) guess = u[prev];
    const Root root = find_line(c, psi, bm, target, guess, slope);
    if (root.status != Status::ok)
      return root.status == Status::line_open ? Status::shell_open : root.status;
    if (root.line.q.split) return Status::shell_split;
    u[j] = root.u;
    prev2 = prev;
    prev = j;
    const Vec3 xmin = scratch().path.at(root.line.q.smin);
    mlt_min[j] = c.src.mlt(xmin);
    if (lines) {
      ShellLine& l = (*lines)[j];
      l.mlt = mlt;
      l.foot_gsm = root.line.foot;
      l.foot_lat = 90 - std::asin(1 / std::sqrt(root.u)) * (180 / kPi);
      l.bmin = root.line.q.bmin;
      l.bmin_gsm = xmin;
    }
  }
  // The lines' minima must go once around the Earth in MLT order: lines
  // whose minima fold back (high-latitude footprints whose lines bend to the
  // flanks or the cusp) do not form a drift shell.
  double turn = 0;
  for (int j = 0; j < n; ++j) {
    const double d = mlt_min[(j + 1) % n] - mlt_min[j];
    turn += d < 0 ? d + 24 : d;
  }
  if (std::fabs(turn - 24) > 1e-6) return Status::shell_open;
  return Status::ok;
}

bool options_valid(const Options& o) {
  return o.mlt_lines >= 4 && o.mlt_lines <= 256 && o.i_nodes >= 4 && o.i_nodes <= 128 &&
         o.flux_nodes >= 4 && o.flux_nodes <= 128 && o.trace_tolerance > 0 &&
         o.trace_tolerance < 1e-2 && o.root_tolerance > 0 && o.root_tolerance < 1e-1 &&
         o.atmosphere_km >= 0 && std::isfinite(o.atmosphere_km) && o.r_outer > 1 &&
         o.max_steps > 0;
}

}  // namespace

double hilton_lm(double i, double bmirror, double moment) {
  const double x = i * i * i * bmirror / moment, x3 = std::cbrt(x);
  const double f = 1 + 1.35047 * x3 + 0.465376 * x3 * x3 + 0.0475455 * x;
  return std::cbrt(moment / bmirror * f);
}

Result compute(const Source& source, const Vec3& x, double alpha_deg, const Options& opt,
               std::vector<ShellLine>* shell) {
  Result res;
  if (shell) shell->clear();
  const double r = norm(x);
  if (!options_valid(opt) || !std::isfinite(r) || !(r > 1) || !(alpha_deg > 0) ||
      !(alpha_deg < 180)) {
    res.status = Status::invalid_input;
    return res;
  }
  Context c(source, opt);
  res.status = Status::ok;
  res.mlt = source.mlt(x);
  Vec3 t;
  double b;
  if (!c.ev(x, t, b)) {
    res.status = Status::model_refused;
    res.evaluations = c.ev.count;
    return res;
  }
  const double sa = std::sin(alpha_deg * (kPi / 180));
  res.blocal = b;
  res.bmirror = alpha_deg == 90 ? b : b / (sa * sa);
  const double bm = res.bmirror;
  // The particle's line, both ways from x until the mirror points and the
  // minimum lie behind.
  Scratch& w = scratch();
  w.a.clear();
  w.b.clear();
  // The particle's own line is traced 20 times more tightly than the shell's:
  // it gives Blocal's line minimum and I directly (about 1.8 times the steps).
  Options own = opt;
  own.trace_tolerance = opt.trace_tolerance / 20;
  const StopRule stop{bm, false};
  const End ea = detail::integrate(c.ev, own, c.mp_k, x, t, b, +1, stop, w.a);
  const End eb = ea == End::bad ? ea : detail::integrate(c.ev, own, c.mp_k, x, t, b, -1, stop, w.b);
  res.evaluations = c.ev.count;
  for (End e : {ea, eb}) {
    if (e == End::open || e == End::limit || e == End::bad) {
      res.status = end_status(e);
      return res;
    }
  }
  join(w.b, w.a, w.path);
  const LineQuantities q = examine(c, w.path, bm);
  res.bmin = q.bmin;
  res.bmin_gsm = w.path.at(q.smin);
  res.evaluations = c.ev.count;
  if (q.below_surface) {
    res.status = Status::mirror_below_surface;
    return res;
  }
  res.mirror_north = w.path.at(q.s_north);
  res.mirror_south = w.path.at(q.s_south);
  res.i = q.i;
  res.k = q.i * std::sqrt(bm * 1e-5);
  res.lm = hilton_lm(q.i, bm, source.moment());
  const double r_atm = 1 + opt.atmosphere_km / trace::earth_radius_km;
  if (norm(res.mirror_north) < r_atm || norm(res.mirror_south) < r_atm) {
    res.status = Status::loss_cone;
    return res;
  }
  if (q.split) {
    res.status = Status::shell_split;
    return res;
  }
  if (!opt.lstar) return res;

  // The drift shell.  With an external field, the lines of the internal
  // field alone (a few times cheaper) give the shell's shape, from which the
  // search of each line starts.
  const int n = opt.mlt_lines;
  const int j0 = static_cast<int>(std::lround(res.mlt / 24 * n)) % n;
  double shape[256], u[256];
  bool have_shape = false;
  if (source.field().model().external != field::External::none) {
    const Source inner = source.internal_part();
    Options loose = opt;
    loose.root_tolerance = std::max(opt.root_tolerance, 1e-3);
    Context ci(inner, loose);
    have_shape = shell_roots(ci, bm, res.lm, j0, nullptr, shape, nullptr) == Status::ok;
    c.ev.count += ci.ev.count;
    res.internal_evaluations = ci.ev.count;
  }
  const Status st = shell_roots(c, bm, res.lm, j0, have_shape ? shape : nullptr, u, shell);
  if (st != Status::ok) {
    res.status = st;
    res.evaluations = c.ev.count;
    if (shell) shell->clear();
    return res;
  }
  // The flux through the cap: along each meridian, -B_r sin(theta) from the
  // pole to the footprint.
  double flux = 0;
  for (int j = 0; j < n; ++j) {
    const double psi = (24.0 * j / n - 12) * (kPi / 12);
    const double theta = std::asin(1 / std::sqrt(u[j]));
    double sum = 0;
    for (int k = 0; k < c.gf.n; ++k) {
      const double th = 0.5 * theta * (1 + c.gf.x[k]);
      const double st = std::sin(th);
      const Vec3 p = source.sm_to_gsm({st * std::cos(psi), st * std::sin(psi), std::cos(th)});
      sum -= c.gf.w[k] * st * dot(source.gsm(p), p);
    }
    c.ev.count += c.gf.n;
    flux += 0.5 * theta * sum;
  }
  flux *= 2 * kPi / n;
  res.lstar = 2 * kPi * source.moment() / flux;
  res.evaluations = c.ev.count;
  return res;
}

int compute(const Source& source, std::span<const Vec3> x, std::span<const double> alpha,
            const Options& opt, std::span<Result> out, int threads) {
  const std::size_t n = std::max(x.size(), alpha.size());
  if (x.empty() || alpha.empty() || (x.size() != 1 && x.size() != n) ||
      (alpha.size() != 1 && alpha.size() != n) || out.size() != n)
    return -2;
  return exec::for_each_index(n, threads, [&](std::size_t i) {
    out[i] = compute(source, x[x.size() == 1 ? 0 : i], alpha[alpha.size() == 1 ? 0 : i], opt);
  });
}

const char* name(Status s) {
  switch (s) {
    case Status::ok: return "ok";
    case Status::loss_cone: return "loss_cone";
    case Status::mirror_below_surface: return "mirror_below_surface";
    case Status::line_open: return "line_open";
    case Status::shell_open: return "shell_open";
    case Status::shell_split: return "shell_split";
    case Status::drift_loss_cone: return "drift_loss_cone";
    case Status::limit: return "limit";
    case Status::invalid_input: return "invalid_input";
    case Status::model_refused: return "model_refused";
  }
  return "?";
}

}  // namespace qeb2g::lstar
