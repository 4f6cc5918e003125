// Cost of the time and solar-geometry computations.
#include <benchmark/benchmark.h>

#include "qeb2g/solar.hpp"
#include "qeb2g/time.hpp"

namespace {

// A day of times, one per minute, from 2024-03-20 0h UT.
struct Times {
  // Splits the Julian date in two: [0] is the day's start and [1] the fraction of the day, so i =
  // 720 gives {2460389.5, 0.5}, 12h UT.
  double jt[1440][2];
  Times() {
    for (int i = 0; i < 1440; ++i) {
      jt[i][0] = 2460389.5;
      jt[i][1] = i / 1440.0;
    }
  }
};
// Filled once, before main runs, so the set-up stays out of the timed loops.
const Times times;

void BM_gha(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qeb2g::time::gha(times.jt[i]));
    // Wraps after 1439, so the index stays inside the table.
    i = (i + 1) % 1440;
  }
}
BENCHMARK(BM_gha);

void BM_sun_vect(benchmark::State& state) {
  int i = 0;
  double out[3];
  for (auto _ : state) {
    qeb2g::time::sun_vect(times.jt[i], out);
    benchmark::DoNotOptimize(out);
    i = (i + 1) % 1440;
  }
}
BENCHMARK(BM_sun_vect);

void BM_earth_vect(benchmark::State& state) {
  int i = 0;
  double out[3];
  for (auto _ : state) {
    qeb2g::time::earth_vect(times.jt[i], out);
    benchmark::DoNotOptimize(out);
    i = (i + 1) % 1440;
  }
}
BENCHMARK(BM_earth_vect);

}  // namespace
