// Cost of the 2001 (T01) and 2005 (TS05) models at the points of the 1996
// model's benchmark (along dipole-like field lines inside the magnetopause),
// tilt 0.2 rad, pdyn 2.5 nPa, Dst -30 nT, IMF by 2 nT, bz -3 nT, T01's G1 = 4,
// G2 = 5 and TS05's W = (0.8, 0.8, 0.5, 1.0, 0.9, 1.2): one call per point,
// and the batch (one parameter setup per call) reported per point.
#include <vector>

#include <benchmark/benchmark.h>

#include "qeb2g/t01.hpp"
#include "qeb2g/ts05.hpp"
#include "t96_points.hpp"

namespace {

const qeb2g::t01::Params kT01{2.5, -30.0, 2.0, -3.0, 4.0, 5.0};
const qeb2g::ts05::Params kTs05{2.5, -30.0, 2.0, -3.0, {0.8, 0.8, 0.5, 1.0, 0.9, 1.2}};
constexpr double kTilt = 0.2;

std::vector<qeb2g::t01::Vec3> points() {
  std::vector<qeb2g::t01::Vec3> out;
  for (const auto& p : t96_bench::field_line_points()) out.push_back({p.x, p.y, p.z});
  return out;
}

template <class F>
void single(benchmark::State& state, F field) {
  const auto pts = points();
  std::size_t i = 0;
  double b[3];
  for (auto _ : state) {
    benchmark::DoNotOptimize(field(pts[i].data(), b));
    benchmark::DoNotOptimize(b);
    if (++i == pts.size()) i = 0;
  }
}

template <class F>
void batch(benchmark::State& state, F field) {
  const auto pts = points();
  std::vector<qeb2g::t01::Vec3> b(pts.size());
  std::vector<int> status(pts.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(field(pts, b, status));
    benchmark::DoNotOptimize(b.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pts.size()));
  state.counters["per_point"] = benchmark::Counter(
      static_cast<double>(state.iterations() * pts.size()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_t01_field(benchmark::State& state) {
  single(state, [](const double* x, double* b) { return qeb2g::t01::t01_field(kT01, kTilt, x, b); });
}
void BM_ts05_field(benchmark::State& state) {
  single(state, [](const double* x, double* b) { return qeb2g::ts05::ts05_field(kTs05, kTilt, x, b); });
}
void BM_t01_batch(benchmark::State& state) {
  batch(state, [](const auto& p, auto& b, auto& s) { return qeb2g::t01::t01_field(kT01, kTilt, p, b, s); });
}
void BM_ts05_batch(benchmark::State& state) {
  batch(state, [](const auto& p, auto& b, auto& s) { return qeb2g::ts05::ts05_field(kTs05, kTilt, p, b, s); });
}
BENCHMARK(BM_t01_field)->Name("t01_field");
BENCHMARK(BM_ts05_field)->Name("ts05_field");
BENCHMARK(BM_t01_batch)->Name("t01_field_batch");
BENCHMARK(BM_ts05_batch)->Name("ts05_field_batch");

}  // namespace
