// Solar-magnetic position <-> altitude, magnetic latitude, local time, with
// the rounded stored constants.
#include <cmath>

#include <gtest/gtest.h>

#include "qeb2g/magcoords.hpp"

namespace qeb2g::mag {
namespace {

// Positions are in units of 6371.2 km from the Earth's centre, altitudes in km above that sphere.
// Each output has its own tolerance, since the rounded constants affect them differently.
struct ToMlatCase {
  const char* label;
  double sm[3];
  double altitude, latitude, local_time;
  double tol_alt, tol_lat, tol_lt;
};

TEST(SmToMlat, ReferenceValues) {
  // For (-2, 0, 1) the radius is sqrt(5) = 2.236068, so the altitude is 1.236068 * 6371.2 =
  // 7875.236 km. The latitude expected is slightly below the exact atan(1/2) = 26.5650512, and the
  // tolerance is tight enough to tell the two apart.
  const ToMlatCase cases[] = {
      {"on the surface towards the Sun", {1, 0, 0}, 0, 0, 12, 1e-12, 1e-12, 1e-12},
      {"night side, north", {-2, 0, 1}, 7875.2363, 26.5650504, 23.99999999, 5e-5, 5e-8, 5e-9},
      {"dawn", {0, -1.5, 0.2}, 3270.1751, 7.5946432, 6.0000000046, 5e-5, 5e-8, 5e-11},
      {"midnight, y = +0: just below 24", {-1, 0.0, 0}, 0, 0, 23.99999999, 1e-12, 1e-12, 5e-9},
      {"midnight, y = -0: just above 0", {-1, -0.0, 0}, 0, 0, 0.0000000092, 1e-12, 1e-12, 5e-11},
      {"north dipole axis: not quite 90", {0, 0, 1}, 0, 89.9999975245, 12, 1e-12, 5e-11, 1e-12},
      {"south dipole axis", {0, 0, -3}, 2 * 6371.2, -89.9999975245, 12, 1e-9, 5e-11, 1e-12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    double altitude = 0, latitude = 0, local_time = 0;
    sm_to_mlat(c.sm, altitude, latitude, local_time);
    EXPECT_NEAR(altitude, c.altitude, c.tol_alt);
    EXPECT_NEAR(latitude, c.latitude, c.tol_lat);
    EXPECT_NEAR(local_time, c.local_time, c.tol_lt);
  }
}

TEST(SmToMlat, OriginGivesUndefinedLatitude) {
  const double sm[3] = {0, 0, 0};
  double altitude = 0, latitude = 0, local_time = 0;
  sm_to_mlat(sm, altitude, latitude, local_time);
  // Radius 0 puts the point one full radius below the surface. Local time stays defined at 12, as
  // on the dipole axis, although the latitude is NaN.
  EXPECT_EQ(altitude, -6371.2);
  EXPECT_TRUE(std::isnan(latitude));
  EXPECT_EQ(local_time, 12.0);
}

struct ToSmCase {
  const char* label;
  double altitude, latitude, local_time;
  double sm[3];
  double tol;
};

TEST(MlatToSm, ReferenceValues) {
  // In the dusk case r = 1 + 1000 / 6371.2 = 1.156956, so y = r cos 60 = 0.578478 and z = -r sin
  // 60 = -1.001954. The small x is the residue of the rounded constants.
  const ToSmCase cases[] = {
      {"noon on the surface", 0, 0, 12, {1, 0, 0}, 1e-15},
      {"midnight at 2 RE, 45 N: y not quite 0", 6371.2, 45, 0,
       {-1.41421353, 0.0000000034, 1.41421359}, 5e-9},
      {"dusk, 60 S", 1000, -60, 18, {-0.0000000007, 0.57847812, -1.00195357}, 5e-9},
      {"midnight, unit rho: y = 2.41e-9", 0, 0, 0, {-1, 2.410207e-9, 0}, 5e-16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    double sm[3];
    mlat_to_sm(c.altitude, c.latitude, c.local_time, sm);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(sm[i], c.sm[i], c.tol);
    }
  }
}

TEST(SmMlat, RoundTripToRoundedConstants) {
  const double points[][3] = {
      {-2, 0, 1}, {0, -1.5, 0.2}, {3.2, 4.1, -2.5}, {-6.6, -0.3, 0.01}, {0.2, 0.9, 0.4},
  };
  for (const auto& p : points) {
    double altitude = 0, latitude = 0, local_time = 0;
    sm_to_mlat(p, altitude, latitude, local_time);
    double back[3];
    mlat_to_sm(altitude, latitude, local_time, back);
    const double r = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(testing::Message() << "point (" << p[0] << ", " << p[1] << ", " << p[2]
                                      << ") component " << i);
      // The bound scales with the radius because a fixed angular error displaces a point in
      // proportion to its distance; the rounded constants rule out a round trip to full double
      // precision.
      EXPECT_NEAR(back[i], p[i], 1e-8 * r);
    }
  }
}

}  // namespace
}  // namespace qeb2g::mag
