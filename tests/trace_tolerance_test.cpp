// The tolerance on whole lines: the worst conjugate-footprint error of the
// hardest lines of the benchmarks' set (dawn-side lines that pass the
// magnetopause's boundary layer, and a storm-time line from the cusp region)
// falls with the tolerance, and the default keeps it within 0.005 degree.
// The full curve over the set is bench/trace_tolerance_bench.cpp's.
#include <gtest/gtest.h>

#include "trace_lineset.hpp"

namespace qeb2g::bench_lines {
namespace {

using trace::FieldLine;
using trace::TraceOptions;

struct Hard {
  const Field* field;
  Vec3 start;
  FieldLine truth;
};

FieldLine traced(const Hard& h, double tol) {
  TraceOptions opt;
  opt.tolerance = tol;
  opt.max_steps = 1000000;
  return trace::trace_line(h.field->fn(), h.start, opt);
}

TEST(TraceTolerance, WorstFootprintErrorFallsWithTheTolerance) {
  const Field set = set_field(), storm = storm_field();
  // (magnetic latitude, MLT) of the set's worst lines before the check on the
  // continuous extension: up to 0.024 degree at 2e-6, more than at 3e-6.
  std::vector<Hard> lines;
  for (const auto& [lat, mlt] : {std::pair{70, 8}, {70, 9}, {71, 7}, {71, 8}, {72, 8}})
    lines.push_back({&set, on_r0(set, lat, mlt), {}});
  lines.push_back({&storm, storm_start(), {}});
  for (Hard& h : lines) {
    h.truth = traced(h, 1e-10);
    ASSERT_EQ(h.truth.status, trace::LineStatus::closed);
  }
  const auto worst = [&](double tol) {
    double w = 0;
    for (const Hard& h : lines) {
      const FieldLine l = traced(h, tol);
      EXPECT_EQ(l.status, trace::LineStatus::closed) << tol;
      w = std::max(w, angle_deg(l.south.x, h.truth.south.x));
    }
    return w;
  };
  // Tolerances a factor of about 3 apart (between them which step meets a
  // sharp change where is chance: the worst may move back a little).
  double previous = 0;
  for (const double tol : {3e-7, 1e-6, 3e-6, 1e-5, 3e-5}) {
    const double w = worst(tol);
    EXPECT_GT(w, previous) << "tolerance " << tol;
    previous = w;
  }
  EXPECT_LE(worst(TraceOptions{}.tolerance), 0.005);
}

}  // namespace
}  // namespace qeb2g::bench_lines
