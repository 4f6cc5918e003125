// Cost of the satellite query: SGP4 initialisation and propagation per element
// set, propagation alone, and whole requests on a 1,000-set element file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "qeb2g/orbit.hpp"

namespace {

using namespace qeb2g::orbit;

// A near-circular orbit with perigee above 220 km: the full drag model.
constexpr relem station{0.00002182, 0, -1.1606e-5, 51.6416, 247.4627,
                        0.0006703,  130.536, 325.0288, 15.72125391};

void BM_Sgp_Nsgp4(benchmark::State& state) {
  sgp_state s{};
  double position[3], velocity[3];
  for (auto _ : state) {
    Sgp(station, s);
    Nsgp4(720.0, s, position, velocity);
    benchmark::DoNotOptimize(position);
    benchmark::DoNotOptimize(velocity);
  }
}
BENCHMARK(BM_Sgp_Nsgp4);

void BM_Nsgp4(benchmark::State& state) {
  sgp_state s{};
  Sgp(station, s);
  double position[3], velocity[3];
  double tsince = 0;
  for (auto _ : state) {
    Nsgp4(tsince, s, position, velocity);
    benchmark::DoNotOptimize(position);
    benchmark::DoNotOptimize(velocity);
    tsince = tsince < 1440 ? tsince + 1 : 0;
  }
}
BENCHMARK(BM_Nsgp4);

// A generated file of 1,000 sets, 0.3 days apart from day 1.0 of 2000
// (mjd 18262), written once to the temporary directory.
constexpr int set_count = 1000;
constexpr double first_epoch = 18262.0, spacing = 0.3;

const std::string& thousand_set_file() {
  static const std::string path = [] {
    std::string p = "/tmp/qeb2g_orbit_bench_1000_sets.tle";
    std::FILE* f = std::fopen(p.c_str(), "w");
    if (!f) return p;
    std::fputs("GENERATED 1000 SETS\n", f);
    for (int i = 0; i < set_count; ++i) {
      std::fprintf(f, "1 25544U 98067A   00%012.8f  .00002182  00000-0 -11606-4 0  9990\n",
                   1.0 + spacing * i);
      std::fprintf(f, "2 25544  51.6416 247.4627 0006703 130.5360 %8.4f 15.72125391123450\n",
                   (325.0288 + 7.0 * i) - 360.0 * static_cast<int>((325.0288 + 7.0 * i) / 360.0));
    }
    std::fclose(f);
    return p;
  }();
  return path;
}

void request(benchmark::State& state, double t) {
  const char* file = thousand_set_file().c_str();
  double position[3], velocity[3];
  for (auto _ : state) {
    if (sat_pos(file, t, position, velocity) != 0) {
      state.SkipWithError("request failed");
      break;
    }
    benchmark::DoNotOptimize(position);
    benchmark::DoNotOptimize(velocity);
  }
}

// Between sets 500 and 501: the scan reads 501 sets.
void BM_request_1000_sets_middle(benchmark::State& state) {
  request(state, first_epoch + spacing * 499.5);
}
BENCHMARK(BM_request_1000_sets_middle);

// After the last set: the scan reads the whole file.
void BM_request_1000_sets_end(benchmark::State& state) {
  request(state, first_epoch + spacing * set_count + 1);
}
BENCHMARK(BM_request_1000_sets_end);

}  // namespace
