// How traces end in a magnetosphere: closed, open lines of the tail lobes,
// starts outside the magnetopause, non-finite inputs, the limits; and the
// batch form against one trace at a time, also four lines in lockstep.
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "qeb2g/field.hpp"
#include "qeb2g/time.hpp"
#include "qeb2g/trace.hpp"
#include "t96/driver.hpp"
#include "trace_fields.hpp"

namespace qeb2g::trace {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Dipole plus the 1996 model, tilt 0.2 rad, pdyn 2 nPa, Dst -20 nT, IMF By 2, Bz -4 nT.
const DipoleT96 kT96{{0.2}, {2.0f, -20.0f, 2.0f, -4.0f}};

Vec3 on_r0(Vec3 x) {
  const double f = default_r0 / std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
  return {x[0] * f, x[1] * f, x[2] * f};
}

// On r0 at magnetic latitude lat and local time mlt of kT96's dipole.
Vec3 sm_on_r0(double lat_deg, double mlt) {
  const double lat = lat_deg * kPi / 180, phi = (mlt - 12) * kPi / 12;
  return kT96.dipole.point(default_r0, lat, phi);
}

struct StatusCase {
  const char* label;
  Vec3 start;
  bool magnetopause;
  LineStatus status;
  EndReason north, south;
};

TEST(TraceStatus, LinesEndAsTheirTopologySays) {
  const StatusCase cases[] = {
      {"inner magnetosphere", {-4, 1, 0.5}, true, LineStatus::closed, EndReason::inner_sphere,
       EndReason::inner_sphere},
      {"dayside on r0", on_r0({0.5, 0.1, 0.87}), true, LineStatus::closed, EndReason::inner_sphere,
       EndReason::inner_sphere},
      // Lobe lines stay inside the tail's cylinder out to the outer limit.
      {"northern lobe", {-25, 2, 9}, true, LineStatus::open_south_end, EndReason::inner_sphere,
       EndReason::outer_limit},
      {"southern lobe", {-25, -2, -9}, true, LineStatus::open_north_end,
       EndReason::outer_limit, EndReason::inner_sphere},
      {"dayside polar cap, out through the magnetopause", sm_on_r0(80, 11), true,
       LineStatus::open_south_end, EndReason::inner_sphere, EndReason::magnetopause},
      {"solar wind", {16, 0, 0}, true, LineStatus::open_both_ends, EndReason::magnetopause,
       EndReason::magnetopause},
      {"beyond the outer limit", {70, 0, 0}, false, LineStatus::open_both_ends,
       EndReason::outer_limit, EndReason::outer_limit},
      {"NaN start", {kNaN, 1, 1}, true, LineStatus::not_finite, EndReason::not_finite,
       EndReason::not_finite},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.label);
    TraceOptions opt;
    opt.stop_at_magnetopause = c.magnetopause;
    const FieldLine line = trace_line(kT96.fn(), c.start, opt);
    EXPECT_EQ(line.status, c.status);
    EXPECT_EQ(line.north.reason, c.north);
    EXPECT_EQ(line.south.reason, c.south);
    for (const TraceEnd* e : {&line.north, &line.south}) {
      const double r = std::sqrt(e->x[0] * e->x[0] + e->x[1] * e->x[1] + e->x[2] * e->x[2]);
      if (e->reason == EndReason::inner_sphere) {
        EXPECT_NEAR(r, opt.r0, 1e-9);
      } else if (e->reason == EndReason::outer_limit && e->length > 0) {
        EXPECT_NEAR(r, opt.r_outer, 1e-9);
      } else if (e->reason == EndReason::magnetopause && e->length > 0) {
        EXPECT_NEAR(t96::magnetopause_sigma(e->x[0], e->x[1], e->x[2], 1.0), 1.08, 1e-9);
      }
    }
    if (c.status == LineStatus::open_both_ends && c.magnetopause) {
      EXPECT_EQ(line.length, 0);  // a start outside ends at once
    }
  }
}

TEST(TraceStatus, NonFiniteFieldAndLimitsStopCleanly) {
  TraceOptions opt;
  // pdyn NaN: the 1996 model answers NaN everywhere.
  const DipoleT96 nan_field{{0.2}, {std::numeric_limits<float>::quiet_NaN(), -20, 2, -4}};
  const FieldLine bad = trace_line(nan_field.fn(), {-4, 1, 0.5}, opt);
  EXPECT_EQ(bad.status, LineStatus::not_finite);
  // Options that cannot be met.
  TraceOptions few = opt;
  few.max_steps = 3;
  EXPECT_EQ(trace_line(kT96.fn(), {-6, 0, 0}, few).status, LineStatus::limit);
  TraceOptions short_line = opt;
  short_line.max_length = 2;
  const FieldLine cut = trace_line(kT96.fn(), {-6, 0, 0}, short_line);
  EXPECT_EQ(cut.status, LineStatus::limit);
  EXPECT_EQ(cut.north.reason, EndReason::length_limit);
  EXPECT_NEAR(cut.north.length, 2, 1e-12);
  // A spacing too fine to count on is taken as 1e-4 RE.
  TraceOptions fine = opt;
  fine.output_spacing = 1e-300;
  std::vector<Vec3> pts;
  const FieldLine dense = trace_line(kT96.fn(), {-3, 0, 0}, fine, &pts);
  EXPECT_NEAR(static_cast<double>(pts.size()), dense.length / 1e-4, 3);
  TraceOptions nan_tol = opt;
  nan_tol.tolerance = kNaN;
  EXPECT_EQ(trace_line(kT96.fn(), {-6, 0, 0}, nan_tol).status, LineStatus::not_finite);
}

bool same_bits(const TraceEnd& a, const TraceEnd& b) {
  return std::memcmp(a.x.data(), b.x.data(), sizeof a.x) == 0 && a.reason == b.reason &&
         std::memcmp(&a.length, &b.length, sizeof(double)) == 0 && a.steps == b.steps;
}

bool same_bits(const FieldLine& a, const FieldLine& b) {
  return a.status == b.status && same_bits(a.north, b.north) && same_bits(a.south, b.south) &&
         a.has_equator == b.has_equator &&
         std::memcmp(a.equator.data(), b.equator.data(), sizeof a.equator) == 0 &&
         std::memcmp(&a.b_equator, &b.b_equator, sizeof(double)) == 0 &&
         std::memcmp(&a.length, &b.length, sizeof(double)) == 0 &&
         std::memcmp(&a.apex, &b.apex, sizeof(double)) == 0 && a.evaluations == b.evaluations;
}

TEST(TraceBatch, EqualsOneAtATimeOnAnyNumberOfThreads) {
  // Two fields whose tilts differ by less than the model's tilt-cache
  // tolerance: a trace must not answer from the other field's cache.
  const DipoleT96 near{{0.2 + 4e-6}, {2.0f, -20.0f, 2.0f, -4.0f}};
  std::vector<Vec3> starts;
  std::vector<FieldFn> fields;
  for (int i = 0; i < 24; ++i) {
    const double a = 0.7 * i;
    starts.push_back({(3 + i % 5) * std::cos(a), (3 + i % 5) * std::sin(a), 0.3 * (i % 3 - 1)});
    fields.push_back(i % 2 ? kT96.fn() : near.fn());
  }
  const TraceOptions opt;
  std::vector<FieldLine> one(starts.size());
  for (std::size_t i = 0; i < starts.size(); ++i) {
    std::thread([&] { one[i] = trace_line(fields[i], starts[i], opt); }).join();
  }
  for (int threads : {1, 8}) {
    std::vector<FieldLine> lines(starts.size());
    ASSERT_EQ(trace_lines(fields, starts, opt, lines, threads), 0);
    for (std::size_t i = 0; i < starts.size(); ++i)
      EXPECT_TRUE(same_bits(lines[i], one[i])) << "line " << i << ", " << threads << " threads";
  }
  // On this thread, after other traces, a trace still gives the fresh thread's bits.
  for (std::size_t i = starts.size(); i-- > 0;)
    EXPECT_TRUE(same_bits(trace_line(fields[i], starts[i], opt), one[i])) << "line " << i;
}

TEST(TraceBatch, FourLanesInLockstepEqualSingleLines) {
  // IGRF + T96 (whose four-point evaluation serves the lanes), a batch whose
  // lanes end at different times: closed and open lines, lines cut by a few
  // steps (limit), a start outside the magnetopause and a NaN start (no
  // step), one below r0, with options per line.
  field::Model m;
  m.external = field::External::t96;
  m.t96 = {2.0f, -20.0f, 2.0f, -3.0f};
  double jt[2];
  time::date_jtime(2021, 3, 20, 12, 0, 0, jt);
  const field::Field f(m, jt);
  const FieldFn fn = f.fn();
  ASSERT_NE(fn.evaluate4, nullptr);
  std::vector<Vec3> starts;
  std::vector<TraceOptions> opts;
  for (int i = 0; i < 37; ++i) {
    const double lat = (50 + 1.7 * i) * kPi / 180, phi = 0.9 * i;
    const double r = default_r0;
    starts.push_back({r * std::cos(lat) * std::cos(phi), r * std::cos(lat) * std::sin(phi),
                      r * std::sin(lat)});
    TraceOptions o;
    o.stop_at_magnetopause = i % 3 == 0;
    if (i % 7 == 3) o.max_steps = 12;
    opts.push_back(o);
  }
  starts.insert(starts.begin() + 5, {15, 0, 0});
  starts.insert(starts.begin() + 9, {kNaN, 0, 0});
  starts.insert(starts.begin() + 20, {1.005, 0.01, 0.02});
  starts.push_back({-6, 0.5, 1});
  opts.insert(opts.begin() + 5, opts[0]);
  opts.insert(opts.begin() + 9, opts[1]);
  opts.insert(opts.begin() + 20, opts[1]);
  opts.push_back(opts[1]);
  int statuses[line_status_count] = {};
  std::vector<FieldLine> one(starts.size());
  for (std::size_t i = 0; i < starts.size(); ++i) {
    one[i] = trace_line(fn, starts[i], opts[i]);
    ++statuses[static_cast<int>(one[i].status)];
  }
  for (const LineStatus st : {LineStatus::closed, LineStatus::open_south_end,
                              LineStatus::limit, LineStatus::open_both_ends,
                              LineStatus::not_finite, LineStatus::below_inner})
    EXPECT_GT(statuses[static_cast<int>(st)], 0) << name(st);
  // The field once, or once per line (the same), as the tool gives it.
  const std::vector<FieldFn> each(starts.size(), fn);
  for (const std::size_t fields : {std::size_t{1}, starts.size()})
    for (int threads : {1, 8}) {
      std::vector<FieldLine> lines(starts.size());
      ASSERT_EQ(trace_lines_each(std::span(each.data(), fields), starts, opts, lines, threads), 0);
      for (std::size_t i = 0; i < starts.size(); ++i)
        EXPECT_TRUE(same_bits(lines[i], one[i])) << "line " << i << ", " << threads << " threads";
    }
  // Fields that differ from line to line (another time, another pressure):
  // the lanes of one field evaluated together, the others alone.
  field::Model m6 = m;
  m6.t96.pdyn = 6.0f;
  time::date_jtime(2021, 3, 20, 18, 0, 0, jt);
  const field::Field g(m, jt), h(m6, jt);
  std::vector<FieldFn> mixed;
  std::vector<FieldLine> mixed_one;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const int k = static_cast<int>(i % 11);
    mixed.push_back(k < 5 ? fn : k < 8 ? g.fn() : k == 8 ? fn : h.fn());
    mixed_one.push_back(trace_line(mixed.back(), starts[i], opts[i]));
  }
  for (int threads : {1, 8}) {
    std::vector<FieldLine> lines(starts.size());
    ASSERT_EQ(trace_lines_each(mixed, starts, opts, lines, threads), 0);
    for (std::size_t i = 0; i < starts.size(); ++i)
      EXPECT_TRUE(same_bits(lines[i], mixed_one[i])) << "line " << i << ", " << threads;
  }
  // The four-point field itself, also where it is NaN (outside the 1996
  // model's domain, a non-finite position).
  const Vec3 x[8] = {{-6, 1, 0.5}, {1.1, 0.2, -0.4}, {-30, 5, 3}, {12, 0, 0},
                     {kNaN, 0, 0}, {1e300, 0, 0}, {-80, 0, 0}, {0.5, 0.3, 0.2}};
  for (int g = 0; g < 2; ++g) {
    Vec3 b[4];
    f.trace_gsm4(x + 4 * g, b);
    for (int i = 0; i < 4; ++i) {
      const Vec3 e = f.trace_gsm(x[4 * g + i]);
      EXPECT_EQ(std::memcmp(b[i].data(), e.data(), sizeof e), 0) << 4 * g + i;
    }
  }
}

}  // namespace
}  // namespace qeb2g::trace
