// The revised SGP4/SDP4: one propagation of a near-Earth and of deep-space
// orbits, and batch propagation on 1 and 8 threads.
#include <vector>

#include <benchmark/benchmark.h>

#include "qeb2g/sgp4.hpp"
#include "qeb2g/tle.hpp"

namespace {

using qeb2g::sgp4::Satellite;
using qeb2g::sgp4::State;

// Sets of the standard verification file, and the demo orbit.
Satellite near_earth() {  // 00005: 10.8 rev/day, full drag model
  return Satellite(qeb2g::tle::parse_element_set(
      "1 00005U 58002B   00179.78495062  .00000023  00000-0  28098-4 0  4753",
      "2 00005  34.2682 348.7242 1859667 331.7664  19.3264 10.82419157413667"));
}
Satellite deep_space() {  // the demo orbit: 560 minutes, lunar-solar terms, no resonance
  return Satellite(qeb2g::tle::parse_element_set(
      "1 90001U 26001A   26350.25000000  .00000123  00000-0  12345-4 0   101",
      "2 90001  28.5012 250.1123 6900000 171.2034  12.3456  2.57312345  1001"));
}
Satellite molniya() {  // 09880: 12-hour resonance
  return Satellite(qeb2g::tle::parse_element_set(
      "1 09880U 77021A   06176.56157475  .00000421  00000-0  10000-3 0  9814",
      "2 09880  64.5968 349.3786 7069051 270.0229  16.3320  2.00813614112380"));
}
Satellite geostationary() {  // 28626: 24-hour resonance
  return Satellite(qeb2g::tle::parse_element_set(
      "1 28626U 05008A   06176.46683397 -.00000205  00000-0  10000-3 0  2190",
      "2 28626   0.0019 286.9433 0000335  13.7918  55.6504  1.00270176  4891"));
}

void propagate_one(benchmark::State& state, const Satellite& sat) {
  // Times over a day, one at each call.
  double minutes = 0;
  for (auto _ : state) {
    const State s = sat.propagate(minutes);
    benchmark::DoNotOptimize(s);
    minutes = minutes >= 1440 ? 0 : minutes + 7.25;
  }
}

void BM_NearEarth(benchmark::State& state) { propagate_one(state, near_earth()); }
void BM_DeepSpace(benchmark::State& state) { propagate_one(state, deep_space()); }
// Resonant orbits integrate from the epoch in 720-minute steps: up to two
// steps within a day.
void BM_DeepSpace12hResonance(benchmark::State& state) { propagate_one(state, molniya()); }
void BM_DeepSpace24hResonance(benchmark::State& state) { propagate_one(state, geostationary()); }

// 100000 times over 10 days of one near-Earth satellite.
void BM_BatchNearEarth(benchmark::State& state) {
  const Satellite sat = near_earth();
  std::vector<double> minutes(100000);
  for (std::size_t i = 0; i < minutes.size(); ++i) minutes[i] = 0.144 * static_cast<double>(i);
  std::vector<State> out(minutes.size());
  const int threads = static_cast<int>(state.range(0));
  for (auto _ : state) {
    qeb2g::sgp4::propagate(sat, minutes, out, threads);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(minutes.size()));
}

}  // namespace

BENCHMARK(BM_NearEarth);
BENCHMARK(BM_DeepSpace);
BENCHMARK(BM_DeepSpace12hResonance);
BENCHMARK(BM_DeepSpace24hResonance);
BENCHMARK(BM_BatchNearEarth)->Arg(1)->Arg(8)->UseRealTime();
