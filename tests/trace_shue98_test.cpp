// Traces that stop on the magnetopause of Shue et al. (1998): a dipole line
// that leaves the surface ends on it, one inside does not; options per line
// in the batch; the check of the surface's inputs.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qeb2g/magnetopause.hpp"
#include "qeb2g/trace.hpp"
#include "trace_fields.hpp"

namespace qeb2g::trace {
namespace {

const Dipole kDipole{0.0};

TraceOptions shue(double pdyn, double bz) {
  TraceOptions opt;
  opt.stop_at_magnetopause = true;
  opt.magnetopause = Magnetopause::shue98;
  opt.magnetopause_pdyn = pdyn;
  opt.magnetopause_bz = bz;
  return opt;
}

// The start on r0 of the dipole line of shell L at magnetic local time mlt.
Vec3 foot(double l, double mlt) {
  return kDipole.point(default_r0, std::acos(std::sqrt(default_r0 / l)), (mlt - 12) * kPi / 12);
}

struct Case {
  const char* label;
  Vec3 start;
  double pdyn, bz;
  LineStatus status;
};

TEST(TraceShue98, LinesThatLeaveTheSurfaceEndOnIt) {
  // pdyn 2 nPa, Bz 0: standoff 10.3 RE; the surface flares to 49 RE at 150
  // degrees from the Sun.  Lines of the northern hemisphere's dayside with
  // apex beyond the standoff leave it; the same shells on the nightside and
  // low shells stay inside.  A higher pressure brings the surface in.
  const Case cases[] = {
      {"dayside L = 14", foot(14, 12), 2, 0, LineStatus::open_south_end},
      {"dayside L = 8", foot(8, 12), 2, 0, LineStatus::closed},
      {"dayside L = 8, pdyn 20 nPa", foot(8, 12), 20, 0, LineStatus::open_south_end},
      {"dawn L = 16, southward IMF", foot(16, 6), 2, -10, LineStatus::open_south_end},
      {"dawn L = 12, southward IMF", foot(12, 6), 2, -10, LineStatus::closed},
      {"nightside L = 14", foot(14, 0), 2, 0, LineStatus::closed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const TraceOptions opt = shue(c.pdyn, c.bz);
    const FieldLine line = trace_line(kDipole.fn(), c.start, opt);
    EXPECT_EQ(line.status, c.status);
    EXPECT_EQ(line.north.reason, EndReason::inner_sphere);
    if (c.status == LineStatus::closed) {
      EXPECT_EQ(line.south.reason, EndReason::inner_sphere);
      continue;
    }
    EXPECT_EQ(line.south.reason, EndReason::magnetopause);
    EXPECT_GT(line.south.length, 1);
    const magnetopause::Position p =
        magnetopause::shue98_position(c.pdyn, c.bz, line.south.x.data());
    EXPECT_NEAR(p.distance, 0, 1e-9);
    // The line just short of its end lies inside.
    std::vector<Vec3> pts;
    TraceOptions spaced = opt;
    spaced.output_spacing = 0.01;
    trace_line(kDipole.fn(), c.start, spaced, &pts);
    ASSERT_GE(pts.size(), 3u);
    EXPECT_TRUE(magnetopause::shue98_position(c.pdyn, c.bz, pts[1].data()).inside);
  }
}

TEST(TraceShue98, StartsOutsideEndAtOnceAndSurfacesDiffer) {
  // (12, 0, 0) lies beyond the standoff: both ends at the start.
  const FieldLine out = trace_line(kDipole.fn(), {12, 0, 0}, shue(2, 0));
  EXPECT_EQ(out.status, LineStatus::open_both_ends);
  EXPECT_EQ(out.length, 0);
  // The 1996 model's surface of the same pressure lies elsewhere: same
  // reason, another end point.
  TraceOptions t96 = shue(2, 0);
  t96.magnetopause = Magnetopause::t96;
  const FieldLine a = trace_line(kDipole.fn(), foot(14, 12), shue(2, 0));
  const FieldLine b = trace_line(kDipole.fn(), foot(14, 12), t96);
  EXPECT_EQ(b.south.reason, EndReason::magnetopause);
  EXPECT_GT(std::fabs(a.south.x[0] - b.south.x[0]), 0.1);
}

TEST(TraceShue98, BatchTakesOptionsPerLine) {
  const Vec3 start = foot(9, 12);
  const std::vector<TraceOptions> opts = {shue(2, 0), shue(20, 0), shue(5, -5)};
  const std::vector<Vec3> starts(opts.size(), start);
  const FieldFn fn = kDipole.fn();
  std::vector<FieldLine> lines(opts.size());
  ASSERT_EQ(trace_lines_each(std::span(&fn, 1), starts, opts, lines, 3), 0);
  for (std::size_t i = 0; i < opts.size(); ++i) {
    const FieldLine one = trace_line(fn, start, opts[i]);
    EXPECT_EQ(lines[i].status, one.status);
    EXPECT_EQ(std::memcmp(lines[i].south.x.data(), one.south.x.data(), sizeof(Vec3)), 0);
  }
  EXPECT_NE(lines[0].status, lines[1].status);
  std::vector<FieldLine> two(2);
  EXPECT_EQ(trace_lines_each(std::span(&fn, 1), std::span(starts).first(2), opts, two, 1), -1);
}

TEST(TraceShue98, CheckNamesTheBadInput) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  struct Check {
    TraceOptions opt;
    const char* message;  // null: usable
  };
  TraceOptions off = shue(-1, nan);
  off.stop_at_magnetopause = false;
  TraceOptions t96_nan_bz = shue(2, nan);
  t96_nan_bz.magnetopause = Magnetopause::t96;
  const char* pdyn = "the magnetopause's pdyn must be finite and above 0 nPa";
  const Check checks[] = {
      {shue(2, 0), nullptr},         {off, nullptr},         {t96_nan_bz, nullptr},
      {shue(0, 0), pdyn},            {shue(-1, 0), pdyn},    {shue(nan, 0), pdyn},
      {shue(inf, 0), pdyn},          {shue(2, nan), "the magnetopause's bz must be finite"},
      {shue(2, inf), "the magnetopause's bz must be finite"},
  };
  for (const Check& c : checks) {
    const char* m = check_magnetopause(c.opt);
    EXPECT_EQ(std::string(m ? m : "ok"), std::string(c.message ? c.message : "ok"));
  }
}

}  // namespace
}  // namespace qeb2g::trace
