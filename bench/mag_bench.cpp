// Cost of the magnetic-coordinate conversions and of the 1987 and 1989
// field models, evaluated along dipole-like field lines inside the
// magnetopause at level 2 and a dipole tilt of 0.2 rad.
#include <cmath>

#include <benchmark/benchmark.h>

#include "qeb2g/magcoords.hpp"
#include "qeb2g/t87.hpp"
#include "qeb2g/t89.hpp"

namespace {

constexpr int npoints = 384;
constexpr double level = 2.0;
const double sps = std::sin(0.2);
const double cps = std::cos(0.2);

// Points r = L cos^2(lat) on the field lines of shells L = 3, 4.5, 6, 8 at
// twelve longitudes (every two hours of local time), latitudes -56 to 56
// degrees in eight steps: all well inside the magnetopause.
struct FieldLinePoints {
  double pos[npoints][3];
  FieldLinePoints() {
    const double shells[4] = {3.0, 4.5, 6.0, 8.0};
    int n = 0;
    for (double L : shells) {
      for (int lon = 0; lon < 12; ++lon) {
        const double phi = lon * (M_PI / 6.0);
        for (int k = 0; k < 8; ++k) {
          const double lat = (-56.0 + 16.0 * k) * (M_PI / 180.0);
          const double r = L * std::cos(lat) * std::cos(lat);
          pos[n][0] = r * std::cos(lat) * std::cos(phi);
          pos[n][1] = r * std::cos(lat) * std::sin(phi);
          pos[n][2] = r * std::sin(lat);
          ++n;
        }
      }
    }
  }
};
const FieldLinePoints points;

template <int (*model)(const double*, double, double, double, double*)>
void BM_field(benchmark::State& state) {
  int i = 0;
  double b[3];
  for (auto _ : state) {
    model(points.pos[i], level, sps, cps, b);
    benchmark::DoNotOptimize(b);
    i = (i + 1) % npoints;
  }
}
BENCHMARK(BM_field<qeb2g::mag::t87_field>)->Name("t87_field");
BENCHMARK(BM_field<qeb2g::mag::t89_field>)->Name("t89_field");

void BM_sm_to_mlat(benchmark::State& state) {
  int i = 0;
  double altitude, latitude, local_time;
  for (auto _ : state) {
    qeb2g::mag::sm_to_mlat(points.pos[i], altitude, latitude, local_time);
    benchmark::DoNotOptimize(altitude);
    benchmark::DoNotOptimize(latitude);
    benchmark::DoNotOptimize(local_time);
    i = (i + 1) % npoints;
  }
}
BENCHMARK(BM_sm_to_mlat)->Name("sm_mlat/sm_to_mlat");

void BM_mlat_to_sm(benchmark::State& state) {
  int i = 0;
  double sm[3];
  for (auto _ : state) {
    const double* p = points.pos[i];
    // altitude km, latitude and local time spread over their ranges
    qeb2g::mag::mlat_to_sm(p[0] * 1000.0 + 7000.0, p[2] * 10.0, p[1] + 12.0, sm);
    benchmark::DoNotOptimize(sm);
    i = (i + 1) % npoints;
  }
}
BENCHMARK(BM_mlat_to_sm)->Name("sm_mlat/mlat_to_sm");

}  // namespace
