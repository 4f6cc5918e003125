// Look angles from a ground station: a satellite overhead, on the horizon in
// each compass direction, below the station, the range rate against a finite
// difference of the range, and the batch form.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "qeb2g/frames.hpp"
#include "qeb2g/geodesy.hpp"

namespace qeb2g::geodesy {
namespace {

const Geodetic stations[] = {
    {0, 0, 0}, {51.48, -0.0015, 0.046}, {-33.9, 18.4, 1.2}, {78.23, 15.4, 0.5},
    {89.9999, 123, 2.8}, {-90, 0, 2.8}, {12.3, 179.99, -0.3},
};

Vec3 plus(const Vec3& r, double s, const Vec3& d) {
  return {r[0] + s * d[0], r[1] + s * d[1], r[2] + s * d[2]};
}

TEST(Station, OverheadGivesElevation90AndRangeEqualToHeight) {
  for (const Geodetic& site : stations) {
    for (double above : {0.5, 400.0, 35786.0, 384400.0}) {
      SCOPED_TRACE(testing::Message() << site.lat_deg << " " << site.lon_deg << " +" << above);
      const Station st(site);
      const Look look = st.look_geo(
          geodetic_to_geo({site.lat_deg, site.lon_deg, site.height_km + above}), {0, 0, 0});
      EXPECT_NEAR(look.elevation_deg, 90, 1e-9);
      EXPECT_NEAR(look.range_km, above, 1e-9 * std::fmax(1, above / 1e3));
      EXPECT_EQ(look.azimuth_deg, 0);
    }
  }
}

// A satellite displaced from the station along the horizon plane (or straight
// down) has the elevation and azimuth of that direction; its velocity along
// the line of sight is its range rate.
TEST(Station, DirectionsOnTheHorizonAndBelow) {
  struct Case {
    const char* label;
    double east, north, up;  // direction in the station's frame
    double az, el;
  } cases[] = {
      {"north", 0, 1, 0, 0, 0},        {"east", 1, 0, 0, 90, 0},
      {"south", 0, -1, 0, 180, 0},     {"west", -1, 0, 0, 270, 0},
      {"north-east", 1, 1, 0, 45, 0},  {"just west of north", -1e-12, 1, 0, 360 - 5.7e-11, 0},
      {"30 deg up, south-west", -std::sqrt(1.5), -std::sqrt(1.5), 1, 225, 30},
      {"straight down", 0, 0, -1, 0, -90},
  };
  for (const Geodetic& site : stations) {
    const Station st(site);
    const LocalAxes& ax = st.axes();
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.label << " from " << site.lat_deg << " "
                                      << site.lon_deg);
      const double n = std::sqrt(c.east * c.east + c.north * c.north + c.up * c.up);
      Vec3 dir{};
      for (int i = 0; i < 3; ++i) {
        dir[i] = (c.east * ax.east[i] + c.north * ax.north[i] + c.up * ax.up[i]) / n;
      }
      const double range = 2000;
      const Look look = st.look_geo(plus(st.position_geo(), range, dir), plus({0, 0, 0}, -3, dir));
      EXPECT_NEAR(look.azimuth_deg, c.az, 1e-9);
      EXPECT_NEAR(look.elevation_deg, c.el, 1e-9);
      EXPECT_NEAR(look.range_km, range, 1e-9);
      EXPECT_NEAR(look.range_rate_km_s, -3, 1e-12);
    }
  }
}

TEST(Station, AxesAreOrthonormalRightHandedAndUpIsTheNormal) {
  for (const Geodetic& site : stations) {
    const LocalAxes ax = local_axes(site.lat_deg, site.lon_deg);
    const Vec3 v[3] = {ax.east, ax.north, ax.up};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        const double d = v[i][0] * v[j][0] + v[i][1] * v[j][1] + v[i][2] * v[j][2];
        EXPECT_NEAR(d, i == j ? 1 : 0, 1e-15);
      }
    }
    // east x north = up
    EXPECT_NEAR(ax.east[1] * ax.north[2] - ax.east[2] * ax.north[1], ax.up[0], 1e-15);
    EXPECT_NEAR(ax.east[2] * ax.north[0] - ax.east[0] * ax.north[2], ax.up[1], 1e-15);
    EXPECT_NEAR(ax.east[0] * ax.north[1] - ax.east[1] * ax.north[0], ax.up[2], 1e-15);
    // Up is the normal: moving along it changes only the height.
    const Vec3 r = plus(geodetic_to_geo(site), 10, ax.up);
    const Geodetic g = geo_to_geodetic(r);
    EXPECT_NEAR(g.height_km, site.height_km + 10, 1e-10);
    EXPECT_NEAR(g.lat_deg, site.lat_deg, 1e-12);
  }
}

// A satellite on a circular orbit in GEO: position and velocity consistent,
// so the range rate must equal the central difference of the range.
struct Orbit {
  double radius, omega, incl;
  Vec3 r(double t) const {
    return {radius * std::cos(omega * t), radius * std::sin(omega * t) * std::cos(incl),
            radius * std::sin(omega * t) * std::sin(incl)};
  }
  Vec3 v(double t) const {
    return {-radius * omega * std::sin(omega * t),
            radius * omega * std::cos(omega * t) * std::cos(incl),
            radius * omega * std::cos(omega * t) * std::sin(incl)};
  }
};

TEST(Station, RangeRateIsTheDerivativeOfRange) {
  const Orbit orbits[] = {{6778, 1.1e-3, 0.9}, {26560, 1.5e-4, 0.96}, {42164, 3e-6, 0.01}};
  const Station st({40.1, -105.3, 1.6});
  for (const Orbit& o : orbits) {
    for (double t = 0; t < 6.3 / o.omega; t += 0.37 / o.omega) {
      const double dt = 0.01;
      const double fd = (st.look_geo(o.r(t + dt), {}).range_km -
                         st.look_geo(o.r(t - dt), {}).range_km) / (2 * dt);
      EXPECT_NEAR(st.look_geo(o.r(t), o.v(t)).range_rate_km_s, fd, 1e-8) << o.radius << " " << t;
    }
  }
}

TEST(Station, BatchEqualsOneAtATime) {
  const Orbit o{7000, 1.07e-3, 1.7};
  std::vector<Vec3> r, v;
  for (int i = 0; i < 777; ++i) {
    r.push_back(o.r(7.0 * i));
    v.push_back(o.v(7.0 * i));
  }
  const Station st({-12.5, 130.8, 0.03});
  for (int threads : {1, 4}) {
    std::vector<Look> out(r.size());
    ASSERT_EQ(st.look_geo(r, v, out, threads), 0);
    for (std::size_t i = 0; i < r.size(); ++i) {
      const Look one = st.look_geo(r[i], v[i]);
      EXPECT_EQ(out[i].azimuth_deg, one.azimuth_deg);
      EXPECT_EQ(out[i].elevation_deg, one.elevation_deg);
      EXPECT_EQ(out[i].range_km, one.range_km);
      EXPECT_EQ(out[i].range_rate_km_s, one.range_rate_km_s);
    }
  }
  std::vector<Look> out(3);
  EXPECT_EQ(st.look_geo(r, v, out, 2), -1);
}

// From GEI through the frames of a time: a point on the GEI x axis lies under
// longitude -gha; a satellite at rest on the rotating Earth (geostationary)
// has zero range rate although it moves in GEI; the GEI forms equal the GEO
// core on the state the frames turn.
TEST(Station, FromGeiThroughTheFramesOfTheTime) {
  using frames::Frame;
  const frames::Frames at = frames::Frames::at_days1950(27744.3125);  // 2025-12-17 07:30 UT
  const Geodetic under = sub_point(at, {7000, 0, 0});
  double want_lon = -at.gha_deg();
  if (want_lon <= -180) want_lon += 360;
  EXPECT_NEAR(under.lon_deg, want_lon, 1e-12);
  EXPECT_NEAR(under.lat_deg, 0, 1e-12);
  EXPECT_NEAR(under.height_km, 7000 - wgs84_a_km, 1e-9);

  const Station st({35.2, 139.1, 0.1});
  const Vec3 geostationary_geo = geodetic_to_geo({0, 140, 35786});
  Vec3 r_gei, v_gei;
  at.convert_state(Frame::geo, Frame::gei, geostationary_geo, {0, 0, 0}, r_gei, v_gei);
  EXPECT_GT(std::hypot(v_gei[0], v_gei[1]), 3.0);  // about 3.07 km/s inertial
  const Look look = st.look(at, r_gei, v_gei);
  EXPECT_NEAR(look.range_rate_km_s, 0, 1e-12);
  const Look direct = st.look_geo(geostationary_geo, {0, 0, 0});
  EXPECT_NEAR(look.azimuth_deg, direct.azimuth_deg, 1e-9);
  EXPECT_NEAR(look.elevation_deg, direct.elevation_deg, 1e-9);
  EXPECT_NEAR(look.range_km, direct.range_km, 1e-8);
  EXPECT_NEAR(look.elevation_deg, 48.5, 1.0);  // a geostationary satellite seen from Japan
}

}  // namespace
}  // namespace qeb2g::geodesy
