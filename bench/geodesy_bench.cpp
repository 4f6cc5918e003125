// Cost of the geodetic conversions and of the look angles from a station,
// over a fixed spread of points from the surface to geostationary height.
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "qeb2g/geodesy.hpp"

namespace {

using qeb2g::geodesy::Geodetic;
using qeb2g::geodesy::Vec3;

constexpr int npoints = 256;

// Latitudes -85..85 in 17 steps, longitudes every 24 degrees, heights from
// 10 km deep to 36000 km.
std::vector<Geodetic> geodetic_points() {
  std::vector<Geodetic> g;
  const double heights[] = {-10, 0, 0.4, 400, 1500, 20200, 36000};
  // The index runs until the list is full. The periods 18, 15 and 7 have the least common multiple
  // 630, so none of the 256 points repeats; 18 and 15 share the factor 3, so only 90 of the 270
  // latitude-longitude pairs can occur. For example i = 20 gives latitude -65, longitude -60 and
  // height 36000.
  for (int i = 0; static_cast<int>(g.size()) < npoints; ++i) {
    g.push_back({-85.0 + 10.0 * (i % 18), -180.0 + 24.0 * (i % 15), heights[i % 7]});
  }
  return g;
}

std::vector<Vec3> geo_points() {
  std::vector<Vec3> r;
  // Keeps the order of geodetic_points, so index i means the same place in both lists and the two
  // directions are timed on the same points.
  for (const Geodetic& g : geodetic_points()) r.push_back(qeb2g::geodesy::geodetic_to_geo(g));
  return r;
}

void BM_GeodeticToGeo(benchmark::State& state) {
  const std::vector<Geodetic> g = geodetic_points();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qeb2g::geodesy::geodetic_to_geo(g[i]));
    // Wraps to stay in range; the remainder is part of the measured time, as in the loops below.
    i = (i + 1) % g.size();
  }
}
BENCHMARK(BM_GeodeticToGeo);

void BM_GeoToGeodetic(benchmark::State& state) {
  const std::vector<Vec3> r = geo_points();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qeb2g::geodesy::geo_to_geodetic(r[i]));
    i = (i + 1) % r.size();
  }
}
BENCHMARK(BM_GeoToGeodetic);

void BM_StationConstruct(benchmark::State& state) {
  const std::vector<Geodetic> g = geodetic_points();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qeb2g::geodesy::Station(g[i]));
    i = (i + 1) % g.size();
  }
}
BENCHMARK(BM_StationConstruct);

void BM_LookAngles(benchmark::State& state) {
  const std::vector<Vec3> r = geo_points();
  // Built once, so the cost of the constructor, timed in BM_StationConstruct, stays out of this
  // figure.
  const qeb2g::geodesy::Station st({40.1, -105.3, 1.6});
  const Vec3 v = {1.2, -3.4, 5.6};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(st.look_geo(r[i], v));
    i = (i + 1) % r.size();
  }
}
BENCHMARK(BM_LookAngles);

// The batch form over 100000 points on the given number of threads.
void BM_LookAnglesBatch(benchmark::State& state) {
  const std::vector<Vec3> base = geo_points();
  std::vector<Vec3> r, v;
  for (int i = 0; i < 100000; ++i) {
    // The 256 base points are repeated: 390 full passes and 160 points more.
    r.push_back(base[i % base.size()]);
    v.push_back({1.0, 2.0, 3.0});
  }
  // One slot per point, allocated before timing starts.
  std::vector<qeb2g::geodesy::Look> out(r.size());
  const qeb2g::geodesy::Station st({40.1, -105.3, 1.6});
  for (auto _ : state) {
    st.look_geo(r, v, out, static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(r.size()));
}
// The argument is the thread count; wall-clock time takes in the work of all the threads.
BENCHMARK(BM_LookAnglesBatch)->Arg(1)->Arg(4)->UseRealTime();

}  // namespace
