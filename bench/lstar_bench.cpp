// Radiation-belt coordinates in IGRF + the 1996 model: L* of one 90-degree
// particle on the SM equator, Lm alone, and many particles against the
// number of threads.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "exec/pool.hpp"
#include "qeb2g/lstar.hpp"
#include "qeb2g/time.hpp"

namespace {

using qeb2g::lstar::Vec3;
namespace lstar = qeb2g::lstar;
namespace field = qeb2g::field;

// IGRF + T96 at quiet parameters (pdyn 2 nPa, Dst -20 nT, By 2 nT, Bz -3 nT),
// 2021-03-20 12:00 UT.
field::Field quiet_field() {
  field::Model m;
  m.external = field::External::t96;
  m.t96 = {2.0f, -20.0f, 2.0f, -3.0f};
  double jt[2];
  qeb2g::time::date_jtime(2021, 3, 20, 12, 0, 0, jt);
  return field::Field(m, jt);
}

// On the SM equator at distance r (RE) and magnetic local time mlt (h).
Vec3 sm_equator(const lstar::Source& s, double r, double mlt) {
  const double phi = (mlt - 12) * M_PI / 12;
  return s.sm_to_gsm({r * std::cos(phi), r * std::sin(phi), 0});
}

// Arg: the distance, RE (3 to 6), at midnight.  Counters: evaluations of the
// full field per point, and of the internal field alone (the shell's shape).
void BM_lstar_t96(benchmark::State& state) {
  const field::Field f = quiet_field();
  const lstar::Source s(f);
  const Vec3 x = sm_equator(s, static_cast<double>(state.range(0)), 0);
  const lstar::Options opt;
  for (auto _ : state) benchmark::DoNotOptimize(lstar::compute(s, x, 90, opt).lstar);
  const lstar::Result r = lstar::compute(s, x, 90, opt);
  state.counters["evaluations"] = static_cast<double>(r.evaluations - r.internal_evaluations);
  state.counters["internal_only"] = static_cast<double>(r.internal_evaluations);
  state.counters["lstar"] = r.lstar;
}
BENCHMARK(BM_lstar_t96)->DenseRange(3, 6)->Unit(benchmark::kMillisecond);

// Lm alone (the particle's line: Blocal, Bmin, the mirror points and I).
void BM_lm_t96(benchmark::State& state) {
  const field::Field f = quiet_field();
  const lstar::Source s(f);
  const Vec3 x = sm_equator(s, static_cast<double>(state.range(0)), 0);
  lstar::Options opt;
  opt.lstar = false;
  long evaluations = 0;
  for (auto _ : state) {
    const lstar::Result r = lstar::compute(s, x, 90, opt);
    evaluations += r.evaluations;
    benchmark::DoNotOptimize(r.lm);
  }
  state.counters["evaluations"] =
      benchmark::Counter(static_cast<double>(evaluations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_lm_t96)->Arg(3)->Arg(6)->Unit(benchmark::kMicrosecond);

// Arg: threads.  64 particles from 3 to 6 RE around the SM equator, 90 degrees.
void BM_lstar_t96_threads(benchmark::State& state) {
  const field::Field f = quiet_field();
  const lstar::Source s(f);
  std::vector<Vec3> x;
  for (int i = 0; i < 64; ++i) x.push_back(sm_equator(s, 3 + 3.0 * (i % 8) / 7, 3.0 * (i / 8)));
  const double alpha = 90;
  std::vector<lstar::Result> out(x.size());
  const lstar::Options opt;
  for (auto _ : state)
    lstar::compute(s, x, {&alpha, 1}, opt, out, static_cast<int>(state.range(0)));
  state.counters["points_per_s"] = benchmark::Counter(
      static_cast<double>(x.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_lstar_t96_threads)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

namespace {

// The machine's ceiling for the same shape of work: 64 equal pieces of pure
// arithmetic (about 10 ms each) on the same pool, against the number of
// threads.  Arg: threads.
void BM_equal_work_threads(benchmark::State& state) {
  std::vector<double> out(64);
  for (auto _ : state) {
    qeb2g::exec::for_each_index(out.size(), static_cast<int>(state.range(0)),
                                         [&](std::size_t i) {
                                           double x = 1.0 + 1e-3 * static_cast<double>(i);
                                           for (int k = 0; k < 4000000; ++k) x = std::sqrt(x + 1.0);
                                           out[i] = x;
                                         });
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["pieces_per_s"] = benchmark::Counter(
      static_cast<double>(out.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_equal_work_threads)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
