// Cost of the 1996 model's field sources of the dipole shield, ring current
// and tail, and interconnection, each at a set of points inside the
// magnetosphere (pressure-scaled GSM, RE), tilt 0.2 rad.  Time per call.
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "t96/box_shields.hpp"
#include "t96/dipole_shield.hpp"
#include "t96/interconnection.hpp"
#include "t96/ring_tail.hpp"

namespace {

using namespace qeb2g::t96;

constexpr double kTilt = 0.2;

// A spread of points between 3 and 10 RE at every two hours of local time
// and a few latitudes.
std::vector<Vec3> points() {
  const double pi = 3.141592653589793;
  std::vector<Vec3> out;
  for (double r = 3.0; r <= 10.0; r += 1.75) {
    for (int hour = 0; hour < 24; hour += 2) {
      for (int deg = -45; deg <= 45; deg += 15) {
        const double phi = hour * (pi / 12.0) + pi, lat = deg * (pi / 180.0);
        out.push_back({r * std::cos(lat) * std::cos(phi), r * std::cos(lat) * std::sin(phi), r * std::sin(lat)});
      }
    }
  }
  return out;
}

template <class Source>
void run(benchmark::State& state, Source source) {
  const std::vector<Vec3> ps = points();
  std::size_t i = 0;
  for (auto _ : state) {
    const Vec3& p = ps[i];
    auto b = source(p);
    benchmark::DoNotOptimize(b);
    if (++i == ps.size()) i = 0;
  }
}

void BM_dipole_shield(benchmark::State& state) {
  run(state, [](const Vec3& p) { return dipole_shield(kTilt, p.x, p.y, p.z); });
}
void BM_ring_tail_field(benchmark::State& state) {
  const double sps = std::sin(kTilt);
  run(state, [sps](const Vec3& p) { return ring_tail_field(sps, p.x, p.y, p.z); });
}
void BM_sheet_shield_field(benchmark::State& state) {
  const double sps = std::sin(kTilt);
  run(state, [sps](const Vec3& p) { return sheet_shield_field(ring_box_shield, p.x, p.y, p.z, sps); });
}
void BM_interconnection_field(benchmark::State& state) {
  run(state, [](const Vec3& p) { return interconnection_field(p.x, p.y, p.z); });
}
BENCHMARK(BM_dipole_shield)->Name("dipole_shield");
BENCHMARK(BM_ring_tail_field)->Name("ring_tail_field");
BENCHMARK(BM_sheet_shield_field)->Name("sheet_shield_field");
BENCHMARK(BM_interconnection_field)->Name("interconnection_field");

}  // namespace
