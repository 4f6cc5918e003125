// Cost of the IGRF of degree 13: one point in GEO Cartesian (goal: at most
// 300 ns), the spherical and geodetic forms, and building the field of a time;
// the evaluation that drops the degrees adding at most a bound, against the
// full one, at fixed distances.
#include <cmath>
#include <numbers>
#include <vector>

#include <benchmark/benchmark.h>

#include "qeb2g/igrf.hpp"

namespace {

using qeb2g::igrf::Igrf;
using qeb2g::igrf::Truncation;
using qeb2g::igrf::Vec3;

// 256 points from the surface to 8 Earth radii, all latitudes and longitudes.
std::vector<Vec3> points() {
  std::vector<Vec3> p;
  for (int i = 0; i < 256; ++i) {
    const double r = 6371.2 * (1.0 + 7.0 * (i % 16) / 15.0);
    const double th = std::numbers::pi * (i % 13 + 0.5) / 13.0;
    const double ph = 2.0 * std::numbers::pi * (i % 29) / 29.0;
    p.push_back({r * std::sin(th) * std::cos(ph), r * std::sin(th) * std::sin(ph), r * std::cos(th)});
  }
  return p;
}

void BM_IgrfFieldGeo(benchmark::State& state) {
  const Igrf f(2024.5);
  const auto p = points();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.field_geo(p[i]));
    i = (i + 1) % p.size();
  }
}
BENCHMARK(BM_IgrfFieldGeo);

void BM_IgrfFieldSpherical(benchmark::State& state) {
  const Igrf f(2024.5);
  double colat = 0.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.field_spherical(7000.0, colat, 33.0));
    colat = colat < 179.0 ? colat + 1.0 : 0.0;
  }
}
BENCHMARK(BM_IgrfFieldSpherical);

void BM_IgrfFieldGeodetic(benchmark::State& state) {
  const Igrf f(2024.5);
  double lat = -90.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.field_geodetic(lat, 33.0, 400.0));
    lat = lat < 89.0 ? lat + 1.0 : -90.0;
  }
}
BENCHMARK(BM_IgrfFieldGeodetic);

void BM_IgrfOfATime(benchmark::State& state) {
  double year = 2000.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Igrf(year));
    year = year < 2029.0 ? year + 0.37 : 2000.0;
  }
}
BENCHMARK(BM_IgrfOfATime);

// 256 points of every latitude and longitude at r RE.
std::vector<Vec3> points_at(double r_re) {
  std::vector<Vec3> p = points();
  for (Vec3& x : p) {
    const double s = 6371.2 * r_re / std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    x = {x[0] * s, x[1] * s, x[2] * s};
  }
  return p;
}

// Args: distance in tenths of RE; bound on the dropped degrees' field, in
// 1e-9 nT (0: the full evaluation, field_geo(r)).  Counter: degrees kept.
void BM_IgrfFieldGeoAt(benchmark::State& state) {
  const Igrf f(2024.5);
  const double bound = static_cast<double>(state.range(1)) * 1e-9;
  const Truncation t = f.truncation(bound);
  const auto p = points_at(static_cast<double>(state.range(0)) / 10.0);
  std::size_t i = 0;
  if (bound > 0) {
    for (auto _ : state) {
      benchmark::DoNotOptimize(f.field_geo(p[i], t));
      i = (i + 1) % p.size();
    }
  } else {
    for (auto _ : state) {
      benchmark::DoNotOptimize(f.field_geo(p[i]));
      i = (i + 1) % p.size();
    }
  }
  state.counters["degree"] = f.degree_at(p[0], t);
}
BENCHMARK(BM_IgrfFieldGeoAt)
    ->ArgsProduct({{11, 20, 40, 80}, {0, static_cast<long>(qeb2g::igrf::default_trace_bound_nT * 1e9),
                                      1000000}});

// The radii of a bound, made once per Igrf and bound (a Field for traces
// makes those of the default).  Arg: the bound, in 1e-9 nT.
void BM_IgrfTruncation(benchmark::State& state) {
  const Igrf f(2024.5);
  double bound = static_cast<double>(state.range(0)) * 1e-9;
  for (auto _ : state) {
    benchmark::DoNotOptimize(bound);
    benchmark::DoNotOptimize(f.truncation(bound));
  }
}
BENCHMARK(BM_IgrfTruncation)
    ->Arg(static_cast<long>(qeb2g::igrf::default_trace_bound_nT * 1e9))
    ->Arg(1000000);

}  // namespace
