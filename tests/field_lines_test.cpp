// Field lines of rows with a model and a time each (field::trace_lines): one
// Field per run of rows, the run's lines in lockstep, every row bit for bit
// its own trace_line whatever the threads, and a stop between blocks.
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "qeb2g/field.hpp"

namespace qeb2g::field {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool same_bits(const trace::TraceEnd& a, const trace::TraceEnd& b) {
  return std::memcmp(a.x.data(), b.x.data(), sizeof a.x) == 0 && a.reason == b.reason &&
         std::memcmp(&a.length, &b.length, sizeof(double)) == 0 && a.steps == b.steps;
}

bool same_bits(const Footprint& a, const Footprint& b) {
  const double x[] = {a.r, a.lat_deg, a.lon_deg, a.geodetic_lat_deg, a.height_km};
  const double y[] = {b.r, b.lat_deg, b.lon_deg, b.geodetic_lat_deg, b.height_km};
  return a.reason == b.reason && std::memcmp(a.gsm.data(), b.gsm.data(), sizeof a.gsm) == 0 &&
         std::memcmp(a.geo.data(), b.geo.data(), sizeof a.geo) == 0 &&
         std::memcmp(x, y, sizeof x) == 0;
}

bool same_bits(const Line& a, const Line& b) {
  const trace::FieldLine &p = a.line, &q = b.line;
  return p.status == q.status && same_bits(p.north, q.north) && same_bits(p.south, q.south) &&
         p.has_equator == q.has_equator &&
         std::memcmp(p.equator.data(), q.equator.data(), sizeof p.equator) == 0 &&
         std::memcmp(&p.b_equator, &q.b_equator, sizeof(double)) == 0 &&
         std::memcmp(&p.length, &q.length, sizeof(double)) == 0 &&
         std::memcmp(&p.apex, &q.apex, sizeof(double)) == 0 && p.evaluations == q.evaluations &&
         same_bits(a.north, b.north) && same_bits(a.south, b.south);
}

Model t96_model(float pdyn, Stop stop) {
  Model m;
  m.external = External::t96;
  m.t96 = {pdyn, -20.0f, 2.0f, -3.0f};
  m.stop = stop;
  return m;
}

// Rows in runs of a model and a time: long runs (split into blocks), runs
// shorter than the four lanes, a time that comes back after another, the
// 1996 model's magnetopause at two pressures (open lines end on it), the
// IGRF alone and the 1989 model, a NaN start and a time outside the IGRF.
struct Rows {
  std::vector<Model> models;
  std::vector<double> times;
  std::vector<Vec3> starts;

  void run(const Model& m, double t, int count) {
    for (int k = 0; k < count; ++k) {
      const std::size_t i = starts.size();
      const double lat = (52 + 1.3 * static_cast<double>(i % 19)) * 3.14159265358979 / 180;
      const double phi = 0.7 * static_cast<double>(i);
      const double r = trace::default_r0;
      models.push_back(m);
      times.push_back(t);
      starts.push_back({r * std::cos(lat) * std::cos(phi), r * std::cos(lat) * std::sin(phi),
                        r * std::sin(lat)});
    }
  }
};

Rows mixed_rows() {
  const double t0 = 26011.5, t1 = 26011.75;  // 2021-03-20 12 UT and 18 UT
  Model t89;
  t89.external = External::t89;
  t89.level = 3;
  Rows r;
  r.run(t96_model(2, Stop::model), t0, 70);
  r.run(t96_model(2, Stop::model), t1, 3);
  r.run(t96_model(6, Stop::model), t1, 9);
  r.run(t96_model(2, Stop::model), t0, 1);
  r.run(Model{}, t1, 5);
  r.run(t89, t0, 11);
  r.run(t96_model(2, Stop::none), -30000, 2);  // 1867: no IGRF, not_finite
  r.starts[10] = {15, 0, 0};     // outside the magnetopause at the start
  r.starts[20] = {-30, 5, 8};    // the lobe, out through the magnetopause
  r.starts[40] = {kNaN, 0, 0};
  r.starts[75] = {-9, 0.5, 2};   // beyond the magnetopause at 6 nPa
  r.starts[80] = {-25, 2, 9};    // the northern lobe: open
  return r;
}

Line alone(const Model& m, double t, const Vec3& start, const trace::TraceOptions& base) {
  return trace_line(Field::at_days1950(m, t), start, make_trace_options(m, base));
}

TEST(FieldLines, RowsEqualTheirOwnTraceOnAnyNumberOfThreads) {
  const Rows r = mixed_rows();
  const trace::TraceOptions base;
  const std::size_t n = r.starts.size();
  std::vector<Line> one(n);
  int statuses[trace::line_status_count] = {};
  int magnetopause = 0;
  for (std::size_t i = 0; i < n; ++i) {
    one[i] = alone(r.models[i], r.times[i], r.starts[i], base);
    ++statuses[static_cast<int>(one[i].line.status)];
    magnetopause += one[i].line.north.reason == trace::EndReason::magnetopause ||
                    one[i].line.south.reason == trace::EndReason::magnetopause;
  }
  EXPECT_GT(statuses[static_cast<int>(trace::LineStatus::closed)], 0);
  EXPECT_GT(statuses[static_cast<int>(trace::LineStatus::not_finite)], 2);
  EXPECT_GT(magnetopause, 1);
  for (int threads : {1, 8}) {
    std::vector<Line> lines(n);
    ASSERT_EQ(trace_lines(r.models, r.times, r.starts, base, lines, threads), 0);
    for (std::size_t i = 0; i < n; ++i)
      EXPECT_TRUE(same_bits(lines[i], one[i])) << "row " << i << ", " << threads << " threads";
  }
  // One model and one time for every row.
  const std::span<const Vec3> some(r.starts.data(), 30);
  for (int threads : {1, 8}) {
    std::vector<Line> lines(some.size());
    ASSERT_EQ(trace_lines(std::span(r.models.data(), 1), std::span(r.times.data(), 1), some,
                          base, lines, threads),
              0);
    for (std::size_t i = 0; i < some.size(); ++i)
      EXPECT_TRUE(same_bits(lines[i], one[i])) << "row " << i << ", " << threads << " threads";
  }
}

TEST(FieldLines, SizesThatDisagreeTraceNothing) {
  const Rows r = mixed_rows();
  const trace::TraceOptions base;
  std::vector<Line> lines(r.starts.size());
  const std::span<const Model> two(r.models.data(), 2);
  const std::span<const double> two_times(r.times.data(), 2);
  EXPECT_EQ(trace_lines(two, r.times, r.starts, base, lines, 1), -1);
  EXPECT_EQ(trace_lines(r.models, two_times, r.starts, base, lines, 1), -1);
  EXPECT_EQ(trace_lines(r.models, r.times, r.starts, base, std::span(lines.data(), 5), 1), -1);
  for (const Line& l : lines) EXPECT_EQ(l.line.evaluations, 0);
  EXPECT_EQ(trace_lines(std::span(r.models.data(), 1), std::span(r.times.data(), 1),
                        std::span<const Vec3>(), base, std::span<Line>(), 4),
            0);
}

TEST(FieldLines, AStopEndsTheBatchBetweenBlocks) {
  // The rows four times over: on 8 threads the batch outlasts the first
  // look at the stop many times.
  Rows r = mixed_rows();
  for (const Rows once = r; r.starts.size() < 4 * once.starts.size();) {
    r.models.insert(r.models.end(), once.models.begin(), once.models.end());
    r.times.insert(r.times.end(), once.times.begin(), once.times.end());
    r.starts.insert(r.starts.end(), once.starts.begin(), once.starts.end());
  }
  const trace::TraceOptions base;
  const std::size_t n = r.starts.size();
  struct Count {
    int calls = 0, stop_at = 0;
  };
  const auto requested = [](void* c) {
    Count& count = *static_cast<Count*>(c);
    return ++count.calls >= count.stop_at;
  };
  for (int threads : {1, 8}) {
    // Asked to stop at its first look on the pool, at its second on one
    // thread (the first comes before any block): some rows are traced,
    // others left as they were.
    Count count{0, threads == 1 ? 2 : 1};
    const StopCheck stop{requested, &count, 0};
    std::vector<Line> lines(n);
    ASSERT_EQ(trace_lines(r.models, r.times, r.starts, base, lines, threads, &stop), 1) << threads;
    EXPECT_EQ(count.calls, count.stop_at);
    std::size_t traced = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (lines[i].line.evaluations == 0) continue;
      ++traced;
      EXPECT_TRUE(same_bits(lines[i], alone(r.models[i], r.times[i], r.starts[i], base))) << i;
    }
    if (threads == 1) {
      EXPECT_GT(traced, 0u);
    }
    EXPECT_LT(traced, n - 3) << threads;
    // A check that never asks to stop changes nothing.
    Count never{0, 1 << 30};
    const StopCheck go_on{requested, &never, 0};
    std::vector<Line> all(n);
    ASSERT_EQ(trace_lines(r.models, r.times, r.starts, base, all, threads, &go_on), 0);
    for (std::size_t i = 0; i < n; ++i)
      EXPECT_TRUE(same_bits(all[i], alone(r.models[i], r.times[i], r.starts[i], base))) << i;
  }
}

}  // namespace
}  // namespace qeb2g::field
