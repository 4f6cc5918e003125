// The revised SGP4/SDP4 beside the Java host's near-Earth model
// (qeb2g::orbit::Sgp/Nsgp4): near-Earth orbits agree to the difference of the
// constants; the deep-space demo orbit shows what the host's model omits.
#include <cmath>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "qeb2g/orbit.hpp"
#include "qeb2g/sgp4.hpp"
#include "sgp4_verification_data.hpp"

namespace qeb2g::sgp4 {
namespace {

orbit::sgp_state host_state(const tle::ElementSet& e) {
  const orbit::relem r{e.ndot_2,      e.nddot_6,          e.bstar,
                       e.inclination_deg, e.raan_deg,     e.eccentricity,
                       e.arg_perigee_deg, e.mean_anomaly_deg, e.mean_motion_rev_day};
  orbit::sgp_state state{};
  orbit::Sgp(r, state);
  return state;
}

double distance(const Vec3& a, const double b[3]) {
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

TEST(Sgp4HostModel, NearEarthOrbitsAgreeToTheConstantsDifference) {
  // The host's model counts 6378.145 km per Earth radius, the revision (WGS-72)
  // 6378.135: every host position is 1.57e-6 longer, 11 m in low orbit.
  // Scaled by the ratio, what remains is the two ways of recovering the
  // original semi-major axis (a0/(1 - delta0) against (ke/n0'')^(2/3), equal
  // to first order) and the host's Kepler stop at 1e-6 rad: at most 10 m over
  // the runs of the sets that stay in orbit.  WGS-72's ke (0.07436691613)
  // and the stored 0.0743669161 differ by 2e-10 relative, below that.  Sets
  // decaying within the run are left out: near decay the drag polynomials
  // amplify those differences, and the revision's corrections (eccentricity
  // held at 1e-6, bounded Kepler steps) take effect.
  std::string error;
  const auto cases = test::load_cases(error);
  ASSERT_FALSE(cases.empty()) << error;
  constexpr double radius_ratio = 6378.135 / 6378.145;
  int compared = 0;
  for (const test::Case& c : cases) {
    const Satellite satellite(c.elements);
    if (satellite.deep_space() || c.rows.back().minutes != c.stop) continue;
    SCOPED_TRACE("satellite " + std::to_string(c.elements.catalog_number));
    const orbit::sgp_state host = host_state(c.elements);
    for (const test::Row& row : c.rows) {
      const State s = satellite.propagate(row.minutes);
      double p[3], v[3];
      orbit::Nsgp4(row.minutes, host, p, v);
      double ps[3], vs[3];
      for (int k = 0; k < 3; ++k) {
        ps[k] = p[k] * radius_ratio;
        vs[k] = v[k] * radius_ratio;
      }
      const double r = std::hypot(p[0], p[1], p[2]);
      EXPECT_LT(distance(s.position, ps), 0.010) << "minutes " << row.minutes;
      EXPECT_LT(distance(s.velocity, vs), 1e-5) << "minutes " << row.minutes;
      EXPECT_LT(distance(s.position, p), 1.6e-6 * r + 0.010) << "minutes " << row.minutes;
    }
    ++compared;
  }
  EXPECT_GE(compared, 4);
}

tle::ElementSet demo_set() {
  std::ifstream file(QEB2G_DEMO_TLE);
  std::string title, l1, l2;
  std::getline(file, title);
  std::getline(file, l1);
  std::getline(file, l2);
  EXPECT_TRUE(file) << "cannot read " << QEB2G_DEMO_TLE;
  return test::parse_set(l1, l2);
}

TEST(Sgp4HostModel, DemoOrbitIsDeepSpaceAndDiffersFromTheNearEarthModel) {
  // 2.573 rev/day (a period of 560 minutes), eccentricity 0.69: perigee near
  // 6960 km, apogee near 38030 km.  The near-Earth model leaves out the
  // lunar-solar terms: tens of kilometres here.
  const tle::ElementSet e = demo_set();
  const Satellite satellite(e);
  EXPECT_TRUE(satellite.deep_space());
  EXPECT_EQ(satellite.resonance(), 0);
  const orbit::sgp_state host = host_state(e);
  double r_min = 1e9, r_max = 0, worst = 0;
  for (double minutes = 0; minutes <= 2 * 1440; minutes += 5) {
    const State s = satellite.propagate(minutes);
    ASSERT_EQ(s.error, Error::none) << minutes;
    const double r = std::hypot(s.position[0], s.position[1], s.position[2]);
    r_min = std::min(r_min, r);
    r_max = std::max(r_max, r);
    double p[3], v[3];
    orbit::Nsgp4(minutes, host, p, v);
    worst = std::max(worst, distance(s.position, p));
  }
  EXPECT_NEAR(r_min, 6960, 30);
  EXPECT_NEAR(r_max, 38030, 30);
  EXPECT_GT(worst, 20);
  EXPECT_LT(worst, 200);
}

}  // namespace
}  // namespace qeb2g::sgp4
