// Cost of preparing the storm-time models' driving parameters: a year of
// 5-minute solar-wind records (105,120), with IMF turning north and south.
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "qeb2g/drivers.hpp"

namespace {

std::vector<qeb2g::drivers::SolarWind> year_of_records() {
  std::vector<qeb2g::drivers::SolarWind> g(105120);
  for (std::size_t k = 0; k < g.size(); ++k) {
    const double t = static_cast<double>(k);
    g[k] = {20454.0 + t / 288.0, 4.0 * std::sin(t / 37.0), 6.0 * std::cos(t / 23.0) - 1.0,
            420.0 + 80.0 * std::sin(t / 1001.0), 6.0 + 3.0 * std::cos(t / 577.0), -20.0};
  }
  return g;
}

void BM_SolarWindDriversYear(benchmark::State& state) {
  const auto g = year_of_records();
  for (auto _ : state) {
    auto d = qeb2g::drivers::solar_wind_drivers(g);
    benchmark::DoNotOptimize(d.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(g.size()));
}
BENCHMARK(BM_SolarWindDriversYear)->Unit(benchmark::kMillisecond);

}  // namespace
