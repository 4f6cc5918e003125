// Cost of the frames of a time: building them (goal: at most 1 us) and
// converting one vector between two of them (goal: at most 10 ns).
#include <benchmark/benchmark.h>

#include "qeb2g/frames.hpp"

namespace {

using namespace qeb2g::frames;

void BM_FramesOfATime(benchmark::State& state) {
  double days1950 = 25000.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Frames::at_days1950(days1950));
    days1950 += 0.0137;
  }
}
BENCHMARK(BM_FramesOfATime);

// Independent vectors (as in a batch or a stream of points), GEO to GSM: two
// rotations through GEI.
void BM_FramesConvert(benchmark::State& state) {
  const Frames f = Frames::at_days1950(26000.25);
  Vec3 p[64];
  for (int i = 0; i < 64; ++i) p[i] = {6000.0 + i, -2000.0 * i, 3000.0 - i};
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.convert(Frame::geo, Frame::gsm, p[i]));
    i = (i + 1) & 63;
  }
}
BENCHMARK(BM_FramesConvert);

// One conversion waiting for the last (latency), GEI to GSM: one rotation.
void BM_FramesConvertChained(benchmark::State& state) {
  const Frames f = Frames::at_days1950(26000.25);
  Vec3 v = {6000.0, -2000.0, 3000.0};
  for (auto _ : state) {
    v = f.convert(Frame::gei, Frame::gsm, v);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_FramesConvertChained);

void BM_FramesRotationApplied(benchmark::State& state) {
  const Frames f = Frames::at_days1950(26000.25);
  const Matrix r = f.rotation(Frame::gei, Frame::sm);
  Vec3 v = {6000.0, -2000.0, 3000.0};
  for (auto _ : state) {
    v = {r[0][0] * v[0] + r[0][1] * v[1] + r[0][2] * v[2],
         r[1][0] * v[0] + r[1][1] * v[1] + r[1][2] * v[2],
         r[2][0] * v[0] + r[2][1] * v[1] + r[2][2] * v[2]};
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_FramesRotationApplied);

}  // namespace
