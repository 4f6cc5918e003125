// Field-line tracing with the Dormand-Prince 5(4) pair.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "qeb2g/trace.hpp"
#include "common/brent.hpp"
#include "trace/dopri5.hpp"
#include "trace/lockstep.hpp"
#include "trace/stop_surface.hpp"

namespace qeb2g::trace {
namespace {

namespace dp = dopri5;
using common::brent_min;

double dot(const Vec3& u, const Vec3& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }
double norm(const Vec3& u) { return std::sqrt(dot(u, u)); }

// Radii are compared with this slack: a point placed on r0 by the stop
// search lies on it to rounding.
constexpr double kOnSphere = 1e-9;

// One accepted step's continuous extension: the position at theta in [0, 1]
// (theta_end < 1 when the trace ended inside the step), arc length s0 + theta h.
struct Dense {
  Vec3 r1, r2, r3, r4, r5;
  double h = 0;
  double theta_end = 1;

  Vec3 at(double t) const {
    const double u = 1 - t;
    Vec3 y;
    for (int i = 0; i < 3; ++i)
      y[i] = r1[i] + t * (r2[i] + u * (r3[i] + t * (r4[i] + u * r5[i])));
    return y;
  }
};

// The running extremum of a quantity at the nodes (accepted step ends) of one
// direction, with the steps on either side of its node, so that it can be
// refined inside them, and the quantity at their outer nodes, which seed the
// refinement.
struct Extremum {
  double value = 0;
  bool at_start = true;   // the extremum is the start node
  bool has_after = false;
  Dense before, after;    // step ending at / starting from the node
  bool pending = true;    // the step after the node is not yet known
  double last = 0;        // the quantity at the latest known node
  double before_start = 0;           // at the start of `before`
  double after_end = 0;              // at the end of `after`, when known
  bool after_end_known = false;

  void start(double v) { value = last = v; }

  void step(const Dense& d, double node_value, bool node_known, bool is_max) {
    if (pending) {
      after = d;
      has_after = true;
      pending = false;
      after_end = node_value;
      after_end_known = node_known;
    }
    if (node_known && (is_max ? node_value > value : node_value < value)) {
      value = node_value;
      before = d;
      before_start = last;
      at_start = false;
      has_after = false;
      pending = true;
    }
    if (node_known) last = node_value;
  }
};

// Everything one direction gives the line.
struct HalfResult {
  TraceEnd end;
  Extremum bmin;  // of |B|
  Extremum rmax;  // of r
  double sigma = 1;  // +1 along the field, -1 against
  double top = 0;    // from a start below r0: the highest point found on a
                     // step's extension while below r0
};

// The first theta in (t_lo, 1] at which g(d.at(theta)) reaches 0, given g < 0
// at theta = t_lo and g >= 0 at 1: the Illinois variant of regula falsi, to
// |g| <= gtol or a theta interval of 1e-15.
template <class G>
double cross(const Dense& d, const G& g, double gtol, double t_lo = 0) {
  double t0 = t_lo, t1 = 1, g0 = g(d.at(t_lo)), g1 = g(d.at(1.0));
  if (!(g0 < 0)) return t_lo;
  int side = 0;
  double t = 1;
  for (int it = 0; it < 200 && t1 - t0 > 1e-15; ++it) {
    t = (g1 - g0) != 0 ? t0 - g0 * (t1 - t0) / (g1 - g0) : 0.5 * (t0 + t1);
    if (!(t > t0 && t < t1)) t = 0.5 * (t0 + t1);
    const double gt = g(d.at(t));
    if (std::fabs(gt) <= gtol) return t;
    if (gt < 0) {
      t0 = t, g0 = gt;
      if (side == -1) g1 *= 0.5;
      side = -1;
    } else {
      t1 = t, g1 = gt;
      if (side == 1) g0 *= 0.5;
      side = 1;
    }
  }
  return t1;
}

bool finite(const Vec3& x) {
  return std::isfinite(x[0]) && std::isfinite(x[1]) && std::isfinite(x[2]);
}

// Points every `spacing` of arc in [s0, s0 + theta_end h] of one step.
void emit(std::vector<Vec3>* points, const Dense& d, double s0, double spacing, double& next) {
  if (!points) return;
  const double s1 = s0 + d.theta_end * d.h;
  while (next < s1) {
    points->push_back(d.at((next - s0) / d.h));
    next += spacing;
  }
}

// The longest step toward r0 from x (distance r, direction k): 1.1 times the
// arc to where the tangent meets the sphere, at least r / 1000 (infinity if
// the tangent misses it).  The step that ends a line then reaches only a
// little below r0: the error estimate of a step that runs deep below it, where
// the internal field's higher degrees grow as (1 / r)^(n + 2), reads the
// error there low, and the footprint is taken from that step.
double landing_step(const Vec3& x, double r, const Vec3& k, double r0) {
  const double xk = dot(x, k);
  const double disc = xk * xk - (r - r0) * (r + r0);
  if (!(xk < 0) || !(disc >= 0)) return std::numeric_limits<double>::infinity();
  return std::max(1.1 * (-xk - std::sqrt(disc)), 1e-3 * r);
}

// The field direction at a line's start, evaluated once for both directions.
struct StartField {
  bool known = false;
  bool ok = false;
  Vec3 k{};  // B / |B|
  double bmag = 0;
};

// The field direction sigma B / |B| from the field b; |B| out.  False for a
// non-finite or zero field.
bool direction(const double b[3], double sigma, Vec3& k, double& bmag) {
  bmag = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
  if (!(bmag > 0) || !std::isfinite(bmag)) return false;
  const double f = sigma / bmag;
  for (int i = 0; i < 3; ++i) k[i] = f * b[i];
  return true;
}

// One direction of a trace, as a machine that asks for the field at one
// point at a time: while !done(), point() is where the field is wanted and
// give(b) hands it the field there.  It knows no field, so a driver may
// evaluate several machines' points at once; a machine's arithmetic is the
// same whoever drives it.
class Half {
 public:
  Half(const Vec3& start, Direction dir, const TraceOptions& opt, std::vector<Vec3>* points,
       StartField& at_start)
      : opt_(opt), at_start_(at_start), dir_(dir), x_(start) {
    res.end.x = start;
    if (points) points->clear();
    if (!finite(start) || !(opt.tolerance > 0)) {  // not_finite
      done_ = true;
      return;
    }
    out_ = points;
    if (!at_start_.known) {
      phase_ = Phase::start;
      want_ = start;
      return;
    }
    begin();
  }

  bool done() const { return done_; }
  const Vec3& point() const { return want_; }

  void give(const double b[3]) {
    ++evaluations;
    switch (phase_) {
      case Phase::start:
        at_start_.ok = direction(b, 1.0, at_start_.k, at_start_.bmag);
        at_start_.known = true;
        begin();
        return;
      case Phase::stage: {
        double b_stage;
        if (!direction(b, sigma_, k_[i_], b_stage)) return fail();
        if (i_ == dp::stages) {
          b_end_ = b_stage;
          if (!finite(x1_)) return fail();
          return stages_done();
        }
        ++i_;
        return stage_point();
      }
      case Phase::middle: {
        Vec3 km;
        double bm;
        if (!direction(b, sigma_, km, bm)) return fail();
        // The step's check on its continuous extension: the embedded estimate
        // is blind to a change of the field's direction that falls between
        // the stages at 0.3 h and 0.8 h (the error weights of the stages
        // after it sum to almost nothing), which is where a step across the
        // tail's current sheet or the boundary layer of the magnetopause puts
        // it.  The line's direction on the extension at mid-step, against
        // the field's direction there, sees it: h times their difference is
        // the step's defect, of the same order in h as the estimate on a
        // smooth line, and is held to the same bound.
        Vec3 defect;
        for (int c = 0; c < 3; ++c) defect[c] = d_.r2[c] + 0.25 * d_.r4[c] - h_ * km[c];
        e_ = std::max(e_, std::sqrt(dot(defect, defect) / 3) / scale_);
        if (!(e_ <= 1)) return reject();
        return accept();
      }
    }
  }

  HalfResult res;
  long evaluations = 0;

 private:
  enum class Phase { start, stage, middle };

  double h_max(double r) const { return std::min(opt_.max_step, 0.5 * r); }

  void finish(EndReason why, const Vec3& xe, double s) {
    res.end.reason = why;
    res.end.x = xe;
    res.end.length = s;
    if (out_) out_->push_back(xe);
    done_ = true;
  }

  // After the start's field.
  void begin() {
    if (!at_start_.ok) {
      out_ = nullptr;
      done_ = true;
      return;
    }
    k_[1] = at_start_.k;
    const Vec3 start = x_;
    const double r_start = norm(start);
    const double radial = dot(k_[1], start);
    switch (dir_) {
      case Direction::along_field: sigma_ = 1; break;
      case Direction::against_field: sigma_ = -1; break;
      case Direction::toward_earth: sigma_ = radial > 0 ? -1 : 1; break;
      case Direction::away_from_earth: sigma_ = radial < 0 ? -1 : 1; break;
    }
    res.sigma = sigma_;
    for (double& v : k_[1]) v *= sigma_;
    res.bmin.start(at_start_.bmag);
    res.rmax.start(r_start);

    // At least 1e-4 RE apart, so a tiny spacing can neither stall the count
    // nor flood memory.
    spacing_ = std::max(opt_.output_spacing, 1e-4);
    const bool want_points = out_ && opt_.output_spacing > 0 && std::isfinite(spacing_);
    if (!want_points) out_ = nullptr;
    next_out_ = spacing_;
    if (out_) out_->push_back(start);

    // Stops at the start itself.  Downward from below r0 the line only goes
    // deeper: it has no end on r0 that way.
    if (r_start <= opt_.r0 + kOnSphere && sigma_ * radial < 0)
      return finish(r_start < opt_.r0 - kOnSphere ? EndReason::below_inner
                                                  : EndReason::inner_sphere,
                    start, 0);
    if (r_start >= opt_.r_outer) return finish(EndReason::outer_limit, start, 0);
    surface_ = detail::magnetopause_surface(opt_);
    if (surface_ && surface_.outside(start)) return finish(EndReason::magnetopause, start, 0);

    r_ = r_start;
    h_ = std::min(h_max(r_), 0.25 * r_);
    inner_armed_ = r_start >= opt_.r0;  // a start below r0 climbs out first
    top();
  }

  // A step tried: the limits, its size, its first stage point.
  void top() {
    if (tries_ >= opt_.max_steps) return finish(EndReason::step_limit, x_, s_);
    if (s_ >= opt_.max_length) return finish(EndReason::length_limit, x_, s_);
    h_ = std::min({h_, h_max(r_), opt_.max_length - s_});
    if (inner_armed_) h_ = std::min(h_, landing_step(x_, r_, k_[1], opt_.r0));
    if (!(h_ > 1e-10 * std::max(1.0, r_))) return finish(EndReason::step_limit, x_, s_);
    i_ = 2;
    stage_point();
  }

  void again() {
    ++tries_;
    top();
  }

  void stage_point() {
    Vec3 xs;
    for (int c = 0; c < 3; ++c) {
      double acc = 0;
      for (int j = 1; j < i_; ++j) acc += dp::a[i_][j] * k_[j][c];
      xs[c] = x_[c] + h_ * acc;
    }
    if (i_ == dp::stages) x1_ = xs;
    phase_ = Phase::stage;
    want_ = xs;
  }

  // A non-finite field inside the step: halve it, unless it is the start's field.
  void fail() {
    h_ *= 0.5;
    if (h_ > 1e-6 * std::max(1.0, r_)) return again();
    return finish(EndReason::not_finite, x_, s_);
  }

  void reject() {
    h_ *= std::max(0.2, 0.9 * std::pow(e_, -0.2));
    rejected_ = true;
    again();
  }

  void stages_done() {
    Vec3 err;
    for (int c = 0; c < 3; ++c) {
      double acc = 0;
      for (int j = 1; j <= dp::stages; ++j) acc += dp::e[j] * k_[j][c];
      err[c] = h_ * acc;
    }
    r1_ = norm(x1_);
    scale_ = opt_.tolerance * std::max(r_, r1_);
    e_ = std::sqrt(dot(err, err) / 3) / scale_;

    d_ = Dense{};
    d_.h = h_;
    d_.r1 = x_;
    for (int c = 0; c < 3; ++c) {
      d_.r2[c] = x1_[c] - x_[c];
      d_.r3[c] = h_ * k_[1][c] - d_.r2[c];
      d_.r4[c] = d_.r2[c] - h_ * k_[7][c] - d_.r3[c];
      double acc = 0;
      for (int j = 1; j <= dp::stages; ++j) acc += dp::d[j] * k_[j][c];
      d_.r5[c] = h_ * acc;
    }
    if (!(e_ <= 1)) return reject();
    phase_ = Phase::middle;
    want_ = d_.at(0.5);
  }

  // The step passed both checks: its stops, else the next step.
  void accept() {
    Dense& d = d_;
    const double h = h_;
    const double r1 = r1_;
    const Vec3& x1 = x1_;
    // Stops inside the step: the first crossing of r0, r_outer or the magnetopause.
    double t_stop = 2;
    EndReason why = EndReason::inner_sphere;
    const auto below_r0 = [&](const Vec3& y) { return opt_.r0 - norm(y); };
    if (inner_armed_ && r1 < opt_.r0) {
      t_stop = cross(d, below_r0, 1e-12);
      why = EndReason::inner_sphere;
    } else if (!inner_armed_ && r1 < opt_.r0) {
      // From a start below r0 the line climbs: a step that ends below r0 may
      // still pass over r0 inside it (its whole arc above r0 within one
      // step), or turn down without reaching r0.  Its highest point on the
      // continuous extension tells which.
      double neg_top;
      const double t_top = brent_min([&](double t) { return -norm(d.at(t)); }, 0, 1, 0.5,
                                     -norm(d.at(0.5)), 1e-12, neg_top);
      res.top = std::max(res.top, -neg_top);
      if (-neg_top >= opt_.r0) {
        if (!retried_to_top_) {
          // The step again, to the top: it ends above r0, where the check
          // on r0 is armed, and the way down is traced as from any start.
          retried_to_top_ = true;
          h_ *= t_top;
          return again();
        }
        // The shorter step still ends below r0 (the top barely above it):
        // the way down on this step's extension.
        t_stop = cross(d, below_r0, 1e-12, t_top);
        why = EndReason::inner_sphere;
      } else if (dot(x1, k_[7]) < 0) {
        t_stop = t_top;
        why = EndReason::below_inner;
      }
    }
    if (r1 > opt_.r_outer) {
      const double t = cross(d, [&](const Vec3& y) { return norm(y) - opt_.r_outer; }, 1e-12);
      if (t < t_stop) t_stop = t, why = EndReason::outer_limit;
    }
    if (surface_ && surface_.outside(x1)) {
      const double t = cross(d, surface_, surface_.tolerance);
      if (t < t_stop) t_stop = t, why = EndReason::magnetopause;
    }
    if (t_stop <= 1) {
      d.theta_end = t_stop;
      Vec3 xe = d.at(t_stop);
      const double re = norm(xe);
      const double on = why == EndReason::inner_sphere ? opt_.r0
                        : why == EndReason::outer_limit ? opt_.r_outer
                                                        : re;
      for (double& v : xe) v *= on / re;
      res.bmin.step(d, 0, false, false);
      res.rmax.step(d, on, true, true);
      ++res.end.steps;
      emit(out_, d, s_, spacing_, next_out_);
      return finish(why, xe, s_ + t_stop * h);
    }

    // Accept.  Lines scale with the distance, so the next step is predicted
    // as a fraction of it.
    emit(out_, d, s_, spacing_, next_out_);
    h_ *= r1 / r_;
    s_ += d.h;
    x_ = x1;
    r_ = r1;
    k_[1] = k_[7];
    if (r_ >= opt_.r0) inner_armed_ = true;
    retried_to_top_ = false;
    ++res.end.steps;
    res.bmin.step(d, b_end_, true, false);
    res.rmax.step(d, r_, true, true);
    // Step control with the stabilising factor of Hairer, Norsett and Wanner
    // (section IV.2, as in their code DOPRI5): h_new = h * 0.8 * e_old^0.04 /
    // e^0.17, within [0.2, 10] h, and no growth right after a rejection; h is
    // carried as a fraction of the distance.  The safety factor is 0.8, not
    // their 0.9: with the defect bounded as well, a step grown to the limit of
    // the bound meets the next sharp change at its full size; 0.8 lowers the
    // worst footprint errors over a set of lines by a third to a half for 1 % more
    // evaluations at the same tolerance.
    const double grow = std::pow(e_old_, 0.04) / std::pow(std::max(e_, 1e-12), 0.17);
    h_ *= std::clamp(0.8 * grow, 0.2, rejected_ ? 1.0 : 10.0);
    e_old_ = std::max(e_, 1e-4);
    rejected_ = false;
    again();
  }

  const TraceOptions& opt_;
  StartField& at_start_;
  Direction dir_;
  std::vector<Vec3>* out_ = nullptr;
  detail::StopSurface surface_;
  bool done_ = false;
  Phase phase_ = Phase::stage;
  Vec3 want_{};
  double sigma_ = 1;
  double spacing_ = 0, next_out_ = 0;
  Vec3 k_[8]{};
  Vec3 x_, x1_{};
  double s_ = 0, r_ = 0, r1_ = 0, h_ = 0;
  double e_ = 0, e_old_ = 1e-4, scale_ = 0, b_end_ = 0;
  bool inner_armed_ = false, retried_to_top_ = false, rejected_ = false;
  int tries_ = 0, i_ = 2;
  Dense d_;
};

// One direction traced with one point's field at a time.
HalfResult trace_half(const FieldFn& field, const Vec3& start, Direction dir,
                      const TraceOptions& opt, std::vector<Vec3>* points, long& evaluations,
                      StartField& at_start) {
  Half half(start, dir, opt, points, at_start);
  while (!half.done()) {
    double b[3];
    field.evaluate(field.context, half.point().data(), b);
    half.give(b);
  }
  evaluations += half.evaluations;
  return half.res;
}

// The point at arc length u from an extremum's node: u < 0 on the left piece,
// u > 0 on the right one; each piece is a step with theta = node + u * slope.
struct Piece {
  const Dense* d = nullptr;
  double node = 0, slope = 0, reach = 0;  // reach: how far |u| may go
};

struct Bracket {
  Piece left, right;
  double value = 0;  // of the quantity at the node (u = 0)
  // The quantity at the far nodes u = -left.reach and u = right.reach, when
  // known (not at an end of the line).
  double left_value = 0, right_value = 0;
  bool left_known = false, right_known = false;
  Vec3 at(double u) const {
    const Piece& p = u < 0 ? left : right;
    return p.d->at(p.node + u * p.slope);
  }
};

// The bracket around the better of the two directions' extrema (the start
// node is shared by both); false when the extremum is an end of the line.
bool bracket(const Extremum& xa, const Extremum& xb, bool is_max, Bracket& br) {
  const bool a_better = is_max ? xa.value >= xb.value : xa.value <= xb.value;
  const Extremum& best = a_better ? xa : xb;
  const Extremum& other = a_better ? xb : xa;
  br.value = best.value;
  if (best.at_start) {
    // The start node: the first step of each direction.
    if (!best.has_after || !other.has_after) return false;
    br.left = {&other.after, 0, -1 / other.after.h, other.after.theta_end * other.after.h};
    br.left_value = other.after_end;
    br.left_known = other.after_end_known;
  } else {
    if (!best.has_after) return false;
    br.left = {&best.before, 1, 1 / best.before.h, best.before.h};
    br.left_value = best.before_start;
    br.left_known = true;
  }
  br.right = {&best.after, 0, 1 / best.after.h, best.after.theta_end * best.after.h};
  br.right_value = best.after_end;
  br.right_known = best.after_end_known;
  return true;
}

// The arc length to which the minimum of |B| is sought: 1e-6 RE, or, if
// longer, the interval over which a field rounded to relative precision eps
// cannot tell its values apart.  Near the minimum |B| = B_min + B'' u^2 / 2,
// so values within eps B_min of B_min fill |u| <= sqrt(2 eps B_min / B'');
// B'' is the second divided difference through the three nodes of the
// bracket (when both outer ones are known and the three are convex).
double crossing_tolerance(const Bracket& br, double eps) {
  constexpr double kFinest = 1e-6;
  if (!(eps > 0) || !br.left_known || !br.right_known) return kFinest;
  const double ul = br.left.reach, ur = br.right.reach;
  const double b2 =
      2 * ((br.left_value - br.value) / ul + (br.right_value - br.value) / ur) / (ul + ur);
  if (!(b2 > 0) || !std::isfinite(b2)) return kFinest;
  return std::max(kFinest, std::min(std::sqrt(2 * eps * br.value / b2), 0.1 * std::min(ul, ur)));
}

bool escaped(EndReason r) { return r == EndReason::outer_limit || r == EndReason::magnetopause; }

}  // namespace

TraceEnd trace(const FieldFn& field, const Vec3& start, Direction dir, const TraceOptions& opt,
               std::vector<Vec3>* points, long* evaluations) {
  long n = 0;
  StartField at_start;
  const HalfResult h = trace_half(field, start, dir, opt, points, n, at_start);
  if (evaluations) *evaluations += n;
  return h.end;
}

namespace {

// The line from its two halves: its status, apex and equatorial crossing
// (this with field evaluations, one at a time); n: the halves' evaluations.
void finish_line(const FieldFn& field, const HalfResult& s, const HalfResult& nh, long n,
                 FieldLine& line) {
  line.south = s.end;
  line.north = nh.end;
  line.length = s.end.length + nh.end.length;
  const EndReason rs = s.end.reason, rn = nh.end.reason;
  if (rs == EndReason::not_finite || rn == EndReason::not_finite) {
    line.status = LineStatus::not_finite;
    line.evaluations = n;
    return;
  }
  if (rs == EndReason::step_limit || rs == EndReason::length_limit ||
      rn == EndReason::step_limit || rn == EndReason::length_limit)
    line.status = LineStatus::limit;
  else if (rs == EndReason::below_inner || rn == EndReason::below_inner)
    line.status = LineStatus::below_inner;
  else if (escaped(rs) && escaped(rn))
    line.status = LineStatus::open_both_ends;
  else if (escaped(rn))
    line.status = LineStatus::open_north_end;
  else if (escaped(rs))
    line.status = LineStatus::open_south_end;
  else
    line.status = LineStatus::closed;
  // Apex: on the continuous extension alone.
  line.apex = std::max({s.rmax.value, nh.rmax.value, s.top, nh.top});
  Bracket br;
  if (bracket(s.rmax, nh.rmax, true, br)) {
    double neg_r;
    brent_min([&](double u) { return -norm(br.at(u)); }, -br.left.reach, br.right.reach, 0,
              -br.value, 1e-9, neg_r);
    line.apex = std::max(line.apex, -neg_r);
  }

  // Equatorial crossing: minimum of |B|, with field evaluations.
  if (bracket(s.bmin, nh.bmin, false, br)) {
    const double tol = crossing_tolerance(br, field.precision);
    double bmin;
    const double u = brent_min(
        [&](double uu) {
          double b[3];
          const Vec3 y = br.at(uu);
          field.evaluate(field.context, y.data(), b);
          ++n;
          const double m = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
          return std::isfinite(m) ? m : std::numeric_limits<double>::infinity();
        },
        -br.left.reach, br.right.reach, 0, br.value, tol, bmin,
        br.left_known ? br.left_value : NAN, br.right_known ? br.right_value : NAN);
    // A minimum at the bracket's edge is the end of an open line, not a crossing.
    line.has_equator = std::isfinite(bmin) && u > -br.left.reach + 1e-5 &&
                       u < br.right.reach - 1e-5;
    line.equator = br.at(u);
    line.b_equator = bmin;
  }
  line.evaluations = n;
}

}  // namespace

FieldLine trace_line(const FieldFn& field, const Vec3& start, const TraceOptions& opt,
                     std::vector<Vec3>* points) {
  FieldLine line;
  long n = 0;
  std::vector<Vec3>* south_points = points;
  thread_local std::vector<Vec3> north_points;
  StartField at_start;
  const HalfResult s =
      trace_half(field, start, Direction::against_field, opt, south_points, n, at_start);
  const HalfResult nh = trace_half(field, start, Direction::along_field, opt,
                                   points ? &north_points : nullptr, n, at_start);
  if (points && opt.output_spacing > 0) {
    std::reverse(points->begin(), points->end());
    if (!north_points.empty())
      points->insert(points->end(), north_points.begin() + 1, north_points.end());
  }
  finish_line(field, s, nh, n, line);
  return line;
}

namespace detail {

void trace_lines_lockstep(std::span<const FieldFn> fields, std::span<const Vec3> starts,
                          std::span<const TraceOptions> opts, std::span<FieldLine> lines,
                          std::size_t begin, std::size_t end) {
  // A lane: one line in flight, its south half first, then its north half.
  struct Lane {
    std::size_t line = 0;
    bool busy = false;
    bool north = false;
    StartField at_start;
    std::optional<Half> half;
    HalfResult south;
    long n = 0;
  };
  constexpr int kLanes = 4;
  Lane lanes[kLanes];
  std::size_t next = begin;
  const auto options = [&](std::size_t i) -> const TraceOptions& {
    return opts[opts.size() == 1 ? 0 : i];
  };
  const auto field_of = [&](std::size_t i) -> const FieldFn& {
    return fields[fields.size() == 1 ? 0 : i];
  };
  // Until the lane waits for a field value or has no line left: a half
  // that ends without (further) evaluations gives way to the next.
  const auto settle = [&](Lane& l) {
    for (;;) {
      if (l.busy && !l.half->done()) return;
      if (l.busy && !l.north) {
        l.n += l.half->evaluations;
        l.south = l.half->res;
        l.north = true;
        l.half.emplace(starts[l.line], Direction::along_field, options(l.line), nullptr,
                       l.at_start);
        continue;
      }
      if (l.busy) {
        l.n += l.half->evaluations;
        FieldLine line;
        finish_line(field_of(l.line), l.south, l.half->res, l.n, line);
        lines[l.line] = line;
        l.busy = false;
      }
      if (next >= end) return;
      l.line = next++;
      l.busy = true;
      l.north = false;
      l.n = 0;
      l.at_start = StartField{};
      l.half.emplace(starts[l.line], Direction::against_field, options(l.line), nullptr,
                     l.at_start);
    }
  };
  for (Lane& l : lanes) settle(l);
  for (;;) {
    int active[kLanes];
    int m = 0;
    for (int j = 0; j < kLanes; ++j)
      if (lanes[j].busy) active[m++] = j;
    if (m == 0) return;
    // The lanes of one field together, four points at once where it has
    // evaluate4 and more than one lane asks; a lane of a field of its own
    // alone.
    double b[kLanes][3];
    bool given[kLanes] = {};
    for (int j = 0; j < m; ++j) {
      if (given[j]) continue;
      const FieldFn& f = field_of(lanes[active[j]].line);
      int group[kLanes];
      int g = 0;
      for (int k = j; k < m; ++k)
        if (!given[k] && same_field(field_of(lanes[active[k]].line), f)) {
          group[g++] = k;
          given[k] = true;
        }
      double x[kLanes][3], bg[kLanes][3];
      for (int q = 0; q < kLanes; ++q) {
        const Vec3& p = lanes[active[group[q < g ? q : 0]]].half->point();
        x[q][0] = p[0], x[q][1] = p[1], x[q][2] = p[2];
      }
      if (g > 1 && f.evaluate4) {
        f.evaluate4(f.context, x, bg);
      } else {
        for (int q = 0; q < g; ++q) f.evaluate(f.context, x[q], bg[q]);
      }
      for (int q = 0; q < g; ++q)
        for (int c = 0; c < 3; ++c) b[group[q]][c] = bg[q][c];
    }
    for (int j = 0; j < m; ++j) {
      Lane& l = lanes[active[j]];
      l.half->give(b[j]);
      settle(l);
    }
  }
}

}  // namespace detail

const char* name(EndReason reason) {
  switch (reason) {
    case EndReason::inner_sphere: return "inner";
    case EndReason::outer_limit: return "outer";
    case EndReason::magnetopause: return "magnetopause";
    case EndReason::step_limit: return "steps";
    case EndReason::length_limit: return "length";
    case EndReason::below_inner: return "below_inner";
    case EndReason::not_finite: break;
  }
  return "not_finite";
}

const char* name(LineStatus status) {
  switch (status) {
    case LineStatus::closed: return "closed";
    case LineStatus::open_north_end: return "open_north";
    case LineStatus::open_south_end: return "open_south";
    case LineStatus::open_both_ends: return "open_both";
    case LineStatus::limit: return "limit";
    case LineStatus::below_inner: return "below_inner";
    case LineStatus::not_finite: break;
  }
  return "not_finite";
}

}  // namespace qeb2g::trace
