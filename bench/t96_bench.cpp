// Cost of one evaluation of the 1996 model (t96_field) at points along
// dipole-like field lines inside the magnetopause: pdyn 2.5 nPa, Dst -30 nT,
// IMF by 2 nT, bz -3 nT, tilt 0.2 rad.  Reported as time per call.
#include <vector>

#include <benchmark/benchmark.h>

#include "qeb2g/t96.hpp"
#include "t96_points.hpp"

namespace {

using namespace qeb2g::t96;
using t96_bench::field_line_points;
using t96_bench::kParams;
using t96_bench::kTilt;
using t96_bench::Point;

void BM_t96_field(benchmark::State& state) {
  const std::vector<Point> points = field_line_points();
  size_t i = 0;
  float bx, by, bz;
  for (auto _ : state) {
    const Point& p = points[i];
    t96_field(kParams, kTilt, p.x, p.y, p.z, bx, by, bz);
    benchmark::DoNotOptimize(bx);
    benchmark::DoNotOptimize(by);
    benchmark::DoNotOptimize(bz);
    if (++i == points.size()) i = 0;
  }
  state.counters["points"] = static_cast<double>(points.size());
}
BENCHMARK(BM_t96_field)->Name("t96_field");

}  // namespace
