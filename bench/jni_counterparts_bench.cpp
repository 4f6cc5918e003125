// The computations behind the nine native methods, called from C++ with
// exactly the inputs of the JVM benchmark (java/bench/qeb/bench/JniBench.java),
// so that the difference between the two is the cost of the JNI frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "qeb2g/magcoords.hpp"
#include "qeb2g/message.hpp"
#include "qeb2g/orbit.hpp"
#include "qeb2g/solar.hpp"
#include "qeb2g/t87.hpp"
#include "qeb2g/t89.hpp"
#include "qeb2g/t96.hpp"
#include "qeb2g/time.hpp"

#ifndef QEB2G_DEMO_TLE
// The default is a relative path, resolved against the working directory of the run; a build that
// defines the macro replaces it.
#define QEB2G_DEMO_TLE "java/demo/data/demo.tle"
#endif

namespace {

void BM_gha(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    // The mask cycles the second element through 1024 exact binary fractions, 0 to 1023/1024, then
    // wraps: i = 1025 gives 1/1024 again. Successive calls therefore never get the same input.
    const double jt[2] = {2451544.5, (i++ & 1023) / 1024.0};
    benchmark::DoNotOptimize(qeb2g::time::gha(jt));
  }
}
BENCHMARK(BM_gha);

// The function is a template argument, so both registrations share this loop and each calls its
// function directly, not through a runtime pointer.
template <void (*compute)(const double[2], double[3])>
void BM_vector_of_jtime(benchmark::State& state) {
  int i = 0;
  double out[3];
  for (auto _ : state) {
    const double jt[2] = {2451544.5, (i++ & 1023) / 1024.0};
    compute(jt, out);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_vector_of_jtime<qeb2g::time::earth_vect>)->Name("earth_vect");
BENCHMARK(BM_vector_of_jtime<qeb2g::time::sun_vect>)->Name("sun_vect");

void BM_sm_to_mlat(benchmark::State& state) {
  int i = 0;
  double sm[3] = {3, 1, 2}, a, l, t;
  for (auto _ : state) {
    // Computed from the base each time, so rounding does not build up: 3.00 to 3.07 in eight
    // steps.
    sm[0] = 3.0 + (i++ & 7) * 0.01;
    qeb2g::mag::sm_to_mlat(sm, a, l, t);
    benchmark::DoNotOptimize(l);
  }
}
BENCHMARK(BM_sm_to_mlat);

void BM_mlat_to_sm(benchmark::State& state) {
  int i = 0;
  double sm[3];
  for (auto _ : state) {
    // The third argument runs from 0 to 7.5 in steps of 0.5.
    qeb2g::mag::mlat_to_sm(1000.0, 45.0, (i++ & 15) * 0.5, sm);
    benchmark::DoNotOptimize(sm);
  }
}
BENCHMARK(BM_mlat_to_sm);

template <int (*model)(const double[3], double, double, double, double[3])>
void BM_tilt_model(benchmark::State& state) {
  int i = 0;
  double gsm[3] = {-6, 1, 2}, b[3];
  for (auto _ : state) {
    gsm[0] = -6.0 - (i++ & 15) * 0.1;
    // The last two inputs are the sine and cosine of a 0.2 rad tilt, and must stay a matching
    // pair.
    model(gsm, 2.0, 0.19866933, 0.98006658, b);
    benchmark::DoNotOptimize(b);
  }
}
BENCHMARK(BM_tilt_model<qeb2g::mag::t87_field>)->Name("t87_field");
BENCHMARK(BM_tilt_model<qeb2g::mag::t89_field>)->Name("t89_field");

void BM_t96_call(benchmark::State& state) {
  int i = 0;
  double gsm[3] = {-6, 1, 2};
  float b[3];
  for (auto _ : state) {
    gsm[0] = -6.0 - (i++ & 15) * 0.1;
    // The model takes floats; the narrowing is repeated inside the timed loop because gsm[0]
    // changes on each pass.
    const float p[3] = {static_cast<float>(gsm[0]), static_cast<float>(gsm[1]),
                        static_cast<float>(gsm[2])};
    qeb2g::t96::t96_call(p, 0.2f, 2.5f, -30.0f, 2.0f, -3.0f, b);
    benchmark::DoNotOptimize(b);
  }
}
BENCHMARK(BM_t96_call);

void BM_sat_pos(benchmark::State& state) {
  const char* file = QEB2G_DEMO_TLE;
  const double days1950 = 28108.25 + 0.01;  // first epoch of the demo file, as the JVM benchmark
  int i = 0;
  double r[3], v[3];
  for (auto _ : state) {
    // The offset stays below half a day (at most 255/512) and repeats after 256 requests.
    benchmark::DoNotOptimize(qeb2g::orbit::sat_pos(file, days1950 + (i++ & 255) / 512.0, r, v));
  }
}
BENCHMARK(BM_sat_pos);

}  // namespace
