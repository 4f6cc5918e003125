// Cost of each field source of the 1996 model at the arguments the driver
// passes it for the points of the t96_field benchmark (pressure-scaled GSM
// position, RE; tilt 0.2 rad; the interconnection field in the IMF-rotated
// frame of by 2 nT, bz -3 nT).  Time per call; the five sources and the
// driver's own work add up to the cost of one t96_field call.
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "t96/box_shields.hpp"
#include "t96/dipole_shield.hpp"
#include "t96/driver.hpp"
#include "t96/interconnection.hpp"
#include "t96/region1.hpp"
#include "t96/region2.hpp"
#include "t96/ring_tail.hpp"
#include "t96_points.hpp"

namespace {

using namespace qeb2g::t96;

// A source's arguments, as the driver forms them.
struct Arguments {
  Vec3 s;   // scaled position
  Vec3 si;  // scaled position in the IMF-rotated frame
};

std::vector<Arguments> arguments() {
  const double pdyn = t96_bench::kParams.pdyn;
  const double by = t96_bench::kParams.by_imf, bz = t96_bench::kParams.bz_imf;
  const double k = std::pow(pdyn / 2.0, 0.14);
  const double theta = imf_clock_angle(by, bz);
  const double ct = std::cos(theta), st = std::sin(theta);
  std::vector<Arguments> out;
  for (const t96_bench::Point& p : t96_bench::field_line_points()) {
    const double x = p.x, y = p.y, z = p.z;
    out.push_back({{x * k, y * k, z * k}, {x * k, (y * ct - z * st) * k, (z * ct + y * st) * k}});
  }
  return out;
}

template <class Source>
void run(benchmark::State& state, Source source) {
  const std::vector<Arguments> as = arguments();
  std::size_t i = 0;
  for (auto _ : state) {
    auto b = source(as[i]);
    benchmark::DoNotOptimize(b);
    if (++i == as.size()) i = 0;
  }
}

const double kPsi = t96_bench::kTilt;

void BM_dipole_shield(benchmark::State& state) {
  run(state, [](const Arguments& a) { return dipole_shield(kPsi, a.s.x, a.s.y, a.s.z); });
}
void BM_ring_tail_field(benchmark::State& state) {
  const double sps = std::sin(kPsi);
  run(state, [sps](const Arguments& a) { return ring_tail_field(sps, a.s.x, a.s.y, a.s.z); });
}
void BM_sheet_shield_field(benchmark::State& state) {
  const double sps = std::sin(kPsi);
  run(state, [sps](const Arguments& a) { return sheet_shield_field(ring_box_lanes, a.s.x, a.s.y, a.s.z, sps); });
}
void BM_region1_field(benchmark::State& state) {
  run(state, [](const Arguments& a) { return region1_field(kPsi, a.s.x, a.s.y, a.s.z); });
}
void BM_region2_field(benchmark::State& state) {
  run(state, [](const Arguments& a) { return region2_field(kPsi, a.s.x, a.s.y, a.s.z); });
}
void BM_interconnection_field(benchmark::State& state) {
  run(state, [](const Arguments& a) { return interconnection_field(a.si.x, a.si.y, a.si.z); });
}
BENCHMARK(BM_dipole_shield)->Name("dipole_shield");
BENCHMARK(BM_ring_tail_field)->Name("ring_tail_field");
BENCHMARK(BM_sheet_shield_field)->Name("sheet_shield_field");
BENCHMARK(BM_region1_field)->Name("region1_field");
BENCHMARK(BM_region2_field)->Name("region2_field");
BENCHMARK(BM_interconnection_field)->Name("interconnection_field");

}  // namespace
