// Throughput of the batch API against the number of threads.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "qeb2g/batch.hpp"
#include "t96/field_x4.hpp"

namespace {

using qeb2g::batch::Vec3;
using qeb2g::batch::Vec3f;

// n points along dipole field lines r = L cos^2(lat), L = 3..10, inside the
// magnetopause, at local times spread round the Earth.
std::vector<Vec3> trace_points(std::size_t n) {
  std::vector<Vec3> p(n);
  // The three counters have the pairwise coprime periods 97, 89 and 61, so a combination of shell,
  // latitude and local time comes back only after 526613 points, far beyond kPoints.
  for (std::size_t i = 0; i < n; ++i) {
    // The divisors are one less than the periods, so both ends of each range are reached: i = 0
    // gives l = 3 and lat = -60, hence r = 0.75 and a point at x = 0.375, z = -0.65.
    const double l = 3 + 7.0 * (i % 97) / 96, lat = -60 + 120.0 * (i % 89) / 88;
    // Divided by the full 61, since 0 and 2 pi are the same direction.
    const double phi = 2 * M_PI * (i % 61) / 61, c = std::cos(lat * M_PI / 180), r = l * c * c;
    p[i] = {r * c * std::cos(phi), r * c * std::sin(phi), r * std::sin(lat * M_PI / 180)};
  }
  return p;
}

constexpr std::size_t kPoints = 40000;

void BM_batch_t89(benchmark::State& state) {
  const auto pts = trace_points(kPoints);
  std::vector<Vec3> b(kPoints);
  for (auto _ : state) {
    qeb2g::batch::t89_field(pts, 2, std::sin(0.2), std::cos(0.2), b, static_cast<int>(state.range(0)));
    // Marks the output as used, so the compiler cannot drop the writes to b.
    benchmark::DoNotOptimize(b.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
// Wall-clock time, because the CPU time measured by default is that of the main thread and misses
// work done on others.
BENCHMARK(BM_batch_t89)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_batch_t96(benchmark::State& state) {
  std::vector<Vec3f> pts;
  // Converted before the timed loop; the casts are required because braces reject narrowing from
  // double to float.
  for (const auto& p : trace_points(kPoints))
    pts.push_back({static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])});
  std::vector<Vec3f> b(kPoints);
  const qeb2g::t96::T96Params params{2.5f, -30.0f, 2.0f, -3.0f};
  for (auto _ : state) {
    qeb2g::batch::t96_field(pts, 0.2f, params, b, static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(b.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_batch_t96)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

// One thread, per point: the four-lane groups (argument 4, where the CPU has
// AVX) against the scalar path (argument 1).
void BM_batch_t96_lanes(benchmark::State& state) {
  std::vector<Vec3f> pts;
  for (const auto& p : trace_points(kPoints))
    pts.push_back({static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])});
  std::vector<Vec3f> b(kPoints);
  const qeb2g::t96::T96Params params{2.5f, -30.0f, 2.0f, -3.0f};
  const bool four = state.range(0) == 4;
  // Tested before allow_x4 is called, so this early return leaves the switch as it was.
  if (four && !qeb2g::t96::x4_available()) {
    state.SkipWithError("no AVX");
    return;
  }
  qeb2g::t96::allow_x4(four);
  for (auto _ : state) {
    // The thread count stays 1 here; the benchmark's argument acts only through allow_x4.
    qeb2g::batch::t96_field(pts, 0.2f, params, b, 1);
    benchmark::DoNotOptimize(b.data());
  }
  // The switch outlives this function, so it is turned back on for the benchmarks that run later.
  qeb2g::t96::allow_x4(true);
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_batch_t96_lanes)->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_batch_Nsgp4(benchmark::State& state) {
  const qeb2g::orbit::relem station{0.00002182, 0, -1.1606e-5, 51.6416, 247.4627,
                                    0.0006703, 130.5360, 325.0288, 15.72125391};
  qeb2g::orbit::sgp_state sgp;
  // Built once outside the loop, so only propagation is timed.
  qeb2g::orbit::Sgp(station, sgp);
  std::vector<double> t(kPoints);
  for (std::size_t i = 0; i < kPoints; ++i) t[i] = 0.25 * i;
  std::vector<Vec3> r(kPoints), v(kPoints);
  std::vector<int> status(kPoints);
  for (auto _ : state) {
    qeb2g::batch::Nsgp4(sgp, t, r, v, status, static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(r.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_batch_Nsgp4)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
