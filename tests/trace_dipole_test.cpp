// Tracing in a centred, tilted dipole: the lines are known in closed form.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "qeb2g/trace.hpp"
#include "trace_fields.hpp"

namespace qeb2g::trace {
namespace {

struct Case {
  double tilt_deg, l, start_lat_deg, phi_deg;
};

// L from 1.5 to 12, starts on the equator, at mid latitude and on r0, tilts
// of both signs, several magnetic longitudes.
const Case kCases[] = {
    {0, 1.5, 0, 0},      {0, 4, 20, 90},   {20, -1, 65, 180}, {-34, 6.6, -30, 270},
    {10, 12, 0, 45},     {34, -1, -70, 300}, {0, 3, 40, 135},
};

TEST(TraceDipole, LinesFollowTheDipoleShapeAndEndOnR0) {
  const TraceOptions opt = [] {
    TraceOptions o;
    o.output_spacing = 0.05;
    o.tolerance = 1e-9;  // global error about 1e-8 RE on these lines
    return o;
  }();
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "tilt " << c.tilt_deg << " L " << c.l << " lat "
                                    << c.start_lat_deg);
    const Dipole dip{c.tilt_deg * kPi / 180};
    const double lat0 = c.start_lat_deg * kPi / 180;
    // l = -1: start on r0 at that latitude.
    const double l = c.l > 0 ? c.l : opt.r0 / (std::cos(lat0) * std::cos(lat0));
    const double r_start = l * std::cos(lat0) * std::cos(lat0);
    const Vec3 start = dip.point(r_start, lat0, c.phi_deg * kPi / 180);
    std::vector<Vec3> pts;
    const FieldLine line = trace_line(dip.fn(), start, opt, &pts);
    ASSERT_EQ(line.status, LineStatus::closed);
    double worst = 0;
    for (const Vec3& p : pts) {
      double lat, r;
      dip.lat_r(p, lat, r);
      worst = std::max(worst, std::fabs(r - l * std::cos(lat) * std::cos(lat)));
    }
    EXPECT_LT(worst, 1e-6);
    EXPECT_GT(pts.size(), 10u);
    // Footprints on r0, at the dipole's latitudes, symmetric about the equator.
    const double foot_lat = std::acos(std::sqrt(opt.r0 / l));
    for (const TraceEnd* e : {&line.north, &line.south}) {
      EXPECT_EQ(e->reason, EndReason::inner_sphere);
      double lat, r;
      dip.lat_r(e->x, lat, r);
      EXPECT_NEAR(r, opt.r0, 1e-9);
      EXPECT_NEAR(std::fabs(lat), foot_lat, 1e-7);
      EXPECT_NEAR(std::atan2(e->x[1], e->x[0] * std::cos(dip.tilt) - e->x[2] * std::sin(dip.tilt)),
                  std::atan2(start[1], start[0] * std::cos(dip.tilt) - start[2] * std::sin(dip.tilt)),
                  1e-7);
    }
    double lat_n, lat_s, r;
    dip.lat_r(line.north.x, lat_n, r);
    dip.lat_r(line.south.x, lat_s, r);
    EXPECT_GT(lat_n, 0);  // along the field: into the northern hemisphere
    EXPECT_NEAR(lat_n, -lat_s, 1e-7);
    EXPECT_NEAR(line.apex, l, 1e-6);
    ASSERT_TRUE(line.has_equator);
    double lat_eq, r_eq;
    dip.lat_r(line.equator, lat_eq, r_eq);
    EXPECT_NEAR(r_eq, l, 1e-6);
    EXPECT_NEAR(lat_eq * l, 0, 1e-6);
    EXPECT_NEAR(line.b_equator, kB0 / (l * l * l), 1e-7 * kB0 / (l * l * l));  // L to 3e-8
  }
}

// Starts below r0 (r = 1.005 RE, r0 = 1.0157 RE), on lines of a tilted dipole
// at northern magnetic latitudes: the way down has no end on r0 and stops at
// once; the way up ends where the line comes down through r0 in the south
// (at -acos(sqrt(r0 / L))), or, for a line whose apex L lies below r0, at
// that apex.  L = 1.02 rises only 0.0043 RE above r0, an arc of 0.13 RE that
// the first step (a quarter of the distance) passes over entirely.
TEST(TraceDipole, StartsBelowR0EndOnR0OrBelowIt) {
  struct Below {
    const char* label;
    double l, tolerance;
    EndReason south;  // the end reached going up
  };
  const Below cases[] = {
      {"apex 0.0043 RE above r0, passed in one step", 1.02, 3e-6, EndReason::inner_sphere},
      {"the same, tight tolerance", 1.02, 1e-9, EndReason::inner_sphere},
      {"high line", 3, 3e-6, EndReason::inner_sphere},
      {"apex below r0", 1.01, 3e-6, EndReason::below_inner},
      {"apex below r0, tight tolerance", 1.01, 1e-9, EndReason::below_inner},
  };
  const Dipole dip{0.3};
  for (const Below& c : cases) {
    SCOPED_TRACE(c.label);
    TraceOptions opt;
    opt.tolerance = c.tolerance;
    const double r = 1.005;
    const Vec3 start = dip.point(r, std::acos(std::sqrt(r / c.l)), 1.0);
    const FieldLine line = trace_line(dip.fn(), start, opt);
    EXPECT_EQ(line.status, LineStatus::below_inner);
    // Along the field from the northern hemisphere: down, at once.
    EXPECT_EQ(line.north.reason, EndReason::below_inner);
    EXPECT_EQ(line.north.length, 0);
    EXPECT_EQ(line.north.x, start);
    EXPECT_EQ(line.south.reason, c.south);
    double lat, rs;
    dip.lat_r(line.south.x, lat, rs);
    // Footprints to 1e-4 degree at the default tolerance, 1e-7 at 1e-9.
    const double tol_deg = c.tolerance > 1e-6 ? 1e-4 : 1e-7;
    if (c.south == EndReason::inner_sphere) {
      EXPECT_NEAR(rs, opt.r0, 1e-12);
      EXPECT_NEAR(lat * 180 / kPi, -std::acos(std::sqrt(opt.r0 / c.l)) * 180 / kPi, tol_deg);
      EXPECT_NEAR(line.apex, c.l, c.l * tol_deg / 10);
      ASSERT_TRUE(line.has_equator);
    } else {
      // The highest point: the apex on the magnetic equator.
      EXPECT_NEAR(rs, c.l, 2e-5);
      EXPECT_NEAR(lat * 180 / kPi, 0, 1e-2);
      EXPECT_NEAR(line.apex, rs, 1e-15);
    }
    EXPECT_GT(line.evaluations, 0);
    EXPECT_LT(line.evaluations, 200);  // never followed into the Earth
  }
  // A start on r0 going down still ends there as the line's footprint.
  const Vec3 on = dip.point(default_r0, 0.5, 0);
  const FieldLine from_r0 = trace_line(dip.fn(), on, TraceOptions{});
  EXPECT_EQ(from_r0.status, LineStatus::closed);
  EXPECT_EQ(from_r0.north.x, on);
}

}  // namespace
}  // namespace qeb2g::trace
