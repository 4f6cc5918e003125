// The footprint error against the tolerance over the line set of
// trace_lineset.hpp: for each tolerance the worst, median and 95th-percentile
// error of the conjugate footprints against traces at 1e-11, and the field
// evaluations per line (counters; the time is that of tracing the set once on
// one thread).  The storm's hard line is its own row.  With QEB2G_SHOW_WORST
// set, the four worst lines of the set at each tolerance are printed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <string>
#include <vector>

#include "../tests/trace_lineset.hpp"

namespace {

namespace bl = qeb2g::bench_lines;
using qeb2g::trace::FieldLine;
using qeb2g::trace::TraceOptions;

constexpr double kTruth = 1e-11;

struct Set {
  bl::Field field;
  std::vector<bl::Vec3> starts;
  std::vector<FieldLine> truths;
};

std::vector<FieldLine> traced(const Set& s, double tol) {
  TraceOptions opt;
  opt.tolerance = tol;
  opt.max_steps = 1000000;
  std::vector<FieldLine> lines(s.starts.size());
  const qeb2g::trace::FieldFn fn = s.field.fn();
  qeb2g::trace::trace_lines(std::span(&fn, 1), s.starts, opt, lines, 1);
  return lines;
}

Set make(bl::Field f, std::vector<bl::Vec3> starts) {
  Set s{std::move(f), std::move(starts), {}};
  s.truths = traced(s, kTruth);
  return s;
}

const Set& line_set() {
  static const Set s = [] {
    bl::Field f = bl::set_field();
    std::vector<bl::Vec3> starts = bl::set_starts(f);
    return make(std::move(f), std::move(starts));
  }();
  return s;
}

const Set& storm_line() {
  static const Set s = make(bl::storm_field(), {bl::storm_start()});
  return s;
}

void curve(benchmark::State& state, const Set& s) {
  const double tol = static_cast<double>(state.range(0)) * 1e-8;
  std::vector<FieldLine> lines;
  for (auto _ : state) lines = traced(s, tol);
  long n = 0;
  for (const FieldLine& l : lines) n += l.evaluations;
  const bl::Errors e = bl::errors(lines, s.truths);
  if (std::getenv("QEB2G_SHOW_WORST")) {  // the four worst lines of each tolerance
    std::vector<std::pair<double, std::size_t>> v;
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (bl::conjugate(s.truths[i]) && bl::conjugate(lines[i]))
        v.push_back({bl::angle_deg(lines[i].south.x, s.truths[i].south.x), i});
    std::sort(v.rbegin(), v.rend());
    for (std::size_t j = 0; j < 4 && j < v.size(); ++j)
      std::printf("tolerance %g: line %zu (%zu deg, MLT %zu) %.5f deg, length %.1f, apex %.1f RE\n",
                  tol, v[j].second, 55 + v[j].second / 24, v[j].second % 24, v[j].first,
                  lines[v[j].second].length, lines[v[j].second].apex);
  }
  state.counters["worst_deg"] = e.worst;
  state.counters["median_deg"] = e.median;
  state.counters["p95_deg"] = e.p95;
  state.counters["evals_per_line"] = static_cast<double>(n) / lines.size();
  state.counters["status_differs"] = e.mismatched;
}

void BM_tolerance_set(benchmark::State& state) { curve(state, line_set()); }
void BM_tolerance_storm_line(benchmark::State& state) { curve(state, storm_line()); }

// Arg: the tolerance in units of 1e-8.
#define TOLERANCES                                                                          \
  Arg(5)->Arg(10)->Arg(20)->Arg(30)->Arg(50)->Arg(100)->Arg(200)->Arg(300)->Arg(500)->Arg( \
      1000)->Arg(2000)->Arg(3000)->Arg(5000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond)
BENCHMARK(BM_tolerance_set)->TOLERANCES;
BENCHMARK(BM_tolerance_storm_line)->TOLERANCES;

}  // namespace
