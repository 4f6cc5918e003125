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

}  // namespace
}  // namespace qeb2g::trace
