// Field-line tracing: one closed line from 65 degrees magnetic latitude on the
// inner sphere to its conjugate point through IGRF + the 1996 model, the
// throughput of many lines against the number of threads, and 1,000 lines of
// the line set of tests/trace_lineset.hpp on one thread, in lockstep and one
// at a time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "qeb2g/field.hpp"
#include "qeb2g/time.hpp"
#include "qeb2g/trace.hpp"
#include "../tests/trace_lineset.hpp"

namespace {

using qeb2g::field::Field;
using qeb2g::field::Vec3;

// IGRF + T96 at typical parameters (pdyn 2 nPa, Dst -20 nT, By 2 nT, Bz -3 nT),
// 2021-03-20 12:00 UT; the IGRF's degrees dropped in traces within the
// default bound (or `bound`, nT; 0: all kept), or the IGRF alone.
Field typical_field(double bound = qeb2g::igrf::default_trace_bound_nT, bool t96 = true) {
  qeb2g::field::Model m;
  if (t96) m.external = qeb2g::field::External::t96;
  m.t96 = {2.0f, -20.0f, 2.0f, -3.0f};
  m.igrf_trace_bound_nT = bound;
  double jt[2];
  qeb2g::time::date_jtime(2021, 3, 20, 12, 0, 0, jt);
  return Field(m, jt);
}

// On r0 at 65 degrees magnetic latitude (SM), magnetic local time mlt (h).
Vec3 start_65(const Field& f, double mlt) {
  const double lat = 65 * M_PI / 180, phi = (mlt - 12) * M_PI / 12, r = qeb2g::trace::default_r0;
  return f.frames().convert(qeb2g::frames::Frame::sm, qeb2g::frames::Frame::gsm,
                            {r * std::cos(lat) * std::cos(phi), r * std::cos(lat) * std::sin(phi),
                             r * std::sin(lat)});
}

// Arg: magnetic local time, h.  Counters: field evaluations per line, and
// of them those of the integration (both directions, the start's field once;
// the stop on r0 is found on the continuous extension) and of the search for
// the equatorial crossing (the rest).
void BM_trace_closed_65(benchmark::State& state) {
  const Field f = typical_field();
  const Vec3 start = start_65(f, static_cast<double>(state.range(0)));
  const qeb2g::trace::TraceOptions opt;
  long evaluations = 0;
  for (auto _ : state) {
    const qeb2g::trace::FieldLine line = qeb2g::trace::trace_line(f.fn(), start, opt);
    evaluations += line.evaluations;
    benchmark::DoNotOptimize(line.south.x.data());
  }
  state.counters["evaluations"] =
      benchmark::Counter(static_cast<double>(evaluations), benchmark::Counter::kAvgIterations);
  long integration = -1;  // the start's field, counted by both directions
  for (const auto dir : {qeb2g::trace::Direction::along_field,
                         qeb2g::trace::Direction::against_field})
    qeb2g::trace::trace(f.fn(), start, dir, opt, nullptr, &integration);
  const long total = qeb2g::trace::trace_line(f.fn(), start, opt).evaluations;
  state.counters["integration"] = static_cast<double>(integration);
  state.counters["crossing"] = static_cast<double>(total - integration);
}
BENCHMARK(BM_trace_closed_65)->Arg(0)->Arg(6)->Arg(12)->Arg(18)->Unit(benchmark::kMicrosecond);

// The saving of the IGRF's truncation per line: the 24 lines from 65 degrees
// at every hour of MLT, traced one after another.  Args: with T96 (1) or the
// IGRF alone (0); the IGRF's degrees dropped within the default bound (1) or
// all kept (0).
void BM_trace_65_truncation(benchmark::State& state) {
  const Field f = typical_field(state.range(1) ? qeb2g::igrf::default_trace_bound_nT : 0.0,
                                state.range(0) != 0);
  std::vector<Vec3> starts;
  for (int h = 0; h < 24; ++h) starts.push_back(start_65(f, h));
  const qeb2g::trace::TraceOptions opt;
  long evaluations = 0;
  for (auto _ : state) {
    for (const Vec3& s : starts) {
      const qeb2g::trace::FieldLine line = qeb2g::trace::trace_line(f.fn(), s, opt);
      evaluations += line.evaluations;
      benchmark::DoNotOptimize(line.south.x.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * 24);
  state.counters["evaluations"] = benchmark::Counter(
      static_cast<double>(evaluations) / 24, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_trace_65_truncation)
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// One evaluation of the combined field, and of its internal part alone.
void BM_field_gsm(benchmark::State& state) {
  const Field f = typical_field();
  const Vec3 x{-4.0, 1.0, 1.5};
  for (auto _ : state) benchmark::DoNotOptimize(f.gsm(x));
}
BENCHMARK(BM_field_gsm);

void BM_field_internal_gsm(benchmark::State& state) {
  const Field f = typical_field();
  const Vec3 x{-4.0, 1.0, 1.5};
  for (auto _ : state) benchmark::DoNotOptimize(f.internal_gsm(x));
}
BENCHMARK(BM_field_internal_gsm);

// 96 lines from 65 degrees at local times round the Earth; Arg: threads.
void BM_trace_lines(benchmark::State& state) {
  const Field f = typical_field();
  constexpr int n = 96;
  std::vector<Vec3> starts;
  for (int i = 0; i < n; ++i) starts.push_back(start_65(f, 24.0 * i / n));
  const std::vector<qeb2g::trace::FieldFn> fns{f.fn()};
  std::vector<qeb2g::trace::FieldLine> lines(n);
  for (auto _ : state) {
    qeb2g::trace::trace_lines(fns, starts, {}, lines, static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_trace_lines)->Arg(1)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

// 1,000 lines of the set (its 432 in turn), one thread.  Args: 1 trace_lines
// (four lines in lockstep, the field at four points at once), 0 trace_line one
// line at a time; the tolerance in units of 1e-6 (20: the default, worst
// footprint error over the set 0.0039 degree; 50: 0.0059 degree).  Counters:
// evaluations per line, and the time per line in microseconds.
void BM_trace_set_1000(benchmark::State& state) {
  namespace bl = qeb2g::bench_lines;
  const Field f = bl::set_field();
  const std::vector<Vec3> set = bl::set_starts(f);
  std::vector<Vec3> starts;
  for (std::size_t i = 0; i < 1000; ++i) starts.push_back(set[i % set.size()]);
  const std::vector<qeb2g::trace::FieldFn> fns{f.fn()};
  qeb2g::trace::TraceOptions opt;
  opt.tolerance = static_cast<double>(state.range(1)) / 1e6;
  std::vector<qeb2g::trace::FieldLine> lines(starts.size());
  for (auto _ : state) {
    if (state.range(0)) {
      qeb2g::trace::trace_lines(fns, starts, opt, lines, 1);
    } else {
      for (std::size_t i = 0; i < starts.size(); ++i)
        lines[i] = qeb2g::trace::trace_line(fns[0], starts[i], opt);
    }
    benchmark::DoNotOptimize(lines.data());
  }
  long n = 0;
  for (const auto& l : lines) n += l.evaluations;
  state.counters["evaluations"] = static_cast<double>(n) / lines.size();
  state.counters["us_per_line"] = benchmark::Counter(
      1e-6 * starts.size(), benchmark::Counter::kIsIterationInvariantRate |
                                benchmark::Counter::kInvert);
}
BENCHMARK(BM_trace_set_1000)
    ->Args({0, 20})
    ->Args({1, 20})
    ->Args({0, 50})
    ->Args({1, 50})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
