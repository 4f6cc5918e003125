// Geodetic <-> GEO conversions on the WGS84 ellipsoid: published values, round
// trips against an independent long-double forward transform from 10 km
// below the surface to beyond the Moon, the poles, the equator, the centre and
// the region near it where the nearest point of the ellipsoid is off the axes.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "qeb2g/geodesy.hpp"

namespace qeb2g::geodesy {
namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;

// Forward transform in long double, written from the formulas independently
// of the library: the oracle for the inverse.
Vec3 forward_ld(long double lat_deg, long double lon_deg, long double h) {
  const long double a = 6378.137L, f = 1.0L / 298.257223563L, e2 = f * (2 - f);
  const long double lat = lat_deg * kPi / 180, lon = lon_deg * kPi / 180;
  const long double n = a / std::sqrt(1 - e2 * std::sin(lat) * std::sin(lat));
  return {static_cast<double>((n + h) * std::cos(lat) * std::cos(lon)),
          static_cast<double>((n + h) * std::cos(lat) * std::sin(lon)),
          static_cast<double>((n * (1 - e2) + h) * std::sin(lat))};
}

double norm(const Vec3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

TEST(Geodesy, PublishedValues) {
  // Worked WGS84 cases of the IAU SOFA/ERFA geodetic routines (metres there).
  const Geodetic g = geo_to_geodetic({2000.0, 3000.0, 5244.0});
  EXPECT_NEAR(g.lon_deg, 0.9827937232473290680 * 180 / kPi, 1e-12);
  EXPECT_NEAR(g.lat_deg, 0.97160184819075459 * 180 / kPi, 1e-12);
  EXPECT_NEAR(g.height_km, 0.3314172461426059892, 1e-11);

  const Vec3 r = geodetic_to_geo({-0.5L * 180 / kPi, 3.1L * 180 / kPi, 2.5});
  const double want[3] = {-5599.0005577049947, 233.01167223479248, -3040.9094706983363};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(r[i], want[i], 1e-10) << "component " << i;
}

TEST(Geodesy, PolesAndEquatorExact) {
  struct Case {
    const char* label;
    Geodetic g;
    Vec3 r;
  } cases[] = {
      {"equator, Greenwich", {0, 0, 0}, {wgs84_a_km, 0, 0}},
      {"equator, 90 E, 100 km up", {0, 90, 100}, {0, wgs84_a_km + 100, 0}},
      {"equator, 180", {0, 180, 0}, {-wgs84_a_km, 0, 0}},
      {"north pole", {90, 0, 0}, {0, 0, wgs84_b_km}},
      {"south pole, 10 km deep", {-90, 0, -10}, {0, 0, -wgs84_b_km + 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Vec3 r = geodetic_to_geo(c.g);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r[i], c.r[i], 1e-12) << "component " << i;
    const Geodetic g = geo_to_geodetic(c.r);
    EXPECT_EQ(g.lat_deg, c.g.lat_deg);
    EXPECT_NEAR(g.height_km, c.g.height_km, 1e-12);
    if (std::fabs(c.g.lat_deg) < 90) {
      EXPECT_EQ(g.lon_deg, c.g.lon_deg);
    }
  }
}

// The inverse recovers latitude, longitude and height to 1 mm (in fact to
// micrometres) over every latitude band, from 10 km below the surface to
// 1e7 km, checked against the long-double forward transform.
TEST(Geodesy, InverseAccurateFromBelowTheSurfaceToBeyondTheMoon) {
  const double lats[] = {-90, -89.999999, -60, -45, -1e-9, 0, 1e-9, 0.5, 30, 45, 64.5,
                         89.9, 89.999999, 90};
  const double lons[] = {-179.5, -90, 0, 33.3, 180};
  const double heights[] = {-10, -1, 0, 0.001, 400, 20200, 35786, 384400, 1e6, 1e7};
  double worst = 0;
  for (double lat : lats) {
    for (double lon : lons) {
      for (double h : heights) {
        const Vec3 r = forward_ld(lat, lon, h);
        const Geodetic g = geo_to_geodetic(r);
        const double dist = norm(r);
        // Position error along the normal and along the meridian / parallel.
        const double e_h = std::fabs(g.height_km - h);
        const double e_lat = std::fabs(g.lat_deg - lat) * static_cast<double>(kPi / 180) * dist;
        const double rho = std::hypot(r[0], r[1]);
        double dlon = std::fabs(g.lon_deg - lon);
        dlon = std::fmin(dlon, 360 - dlon);
        const double e_lon = rho == 0 ? 0 : dlon * static_cast<double>(kPi / 180) * rho;
        const double tol = std::fmax(1e-9, 4e-16 * dist);
        EXPECT_LE(e_h, tol) << lat << " " << lon << " " << h;
        EXPECT_LE(e_lat, tol) << lat << " " << lon << " " << h;
        EXPECT_LE(e_lon, tol) << lat << " " << lon << " " << h;
        worst = std::fmax(worst, std::fmax(e_h, e_lat) / tol);
        // And the library's forward transform takes it back.
        const Vec3 back = geodetic_to_geo(g);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], r[i], tol);
      }
    }
  }
  EXPECT_LT(worst, 1.0);
}

// Distance from (rho, z) to the meridian ellipse, by a dense scan of the
// parametric latitude refined by golden-section search, in long double.
long double distance_to_ellipse(long double rho, long double z) {
  const long double a = wgs84_a_km, b = wgs84_b_km;
  auto d2 = [&](long double beta) {
    const long double dr = rho - a * std::cos(beta), dz = z - b * std::sin(beta);
    return dr * dr + dz * dz;
  };
  const int n = 20000;
  long double best = 0, best_d = d2(0);
  for (int i = -n; i <= n; ++i) {
    const long double beta = i * (kPi / 2) / n;
    if (d2(beta) < best_d) best_d = d2(beta), best = beta;
  }
  long double lo = best - kPi / n, hi = best + kPi / n;
  const long double g = (std::sqrt(5.0L) - 1) / 2;
  for (int i = 0; i < 200; ++i) {
    const long double m1 = hi - g * (hi - lo), m2 = lo + g * (hi - lo);
    if (d2(m1) < d2(m2)) hi = m2; else lo = m1;
  }
  return std::sqrt(d2((lo + hi) / 2));
}

// Near the centre (inside the evolute of the meridian ellipse, about 43 km)
// several normals pass through a point: the result is the nearest foot, the
// height minus its distance, and the geodetic position maps back to the point.
TEST(Geodesy, CentreAndInsideTheEvoluteGiveTheNearestFoot) {
  struct Case {
    const char* label;
    Vec3 r;
  } cases[] = {
      {"centre", {0, 0, 0}},
      {"on the axis, 20 km north", {0, 0, 20}},
      {"equatorial plane, 10 km out", {10, 0, 0}},
      {"equatorial plane, on the evolute's cusp", {wgs84_a_km * wgs84_e2, 0, 0}},
      {"equatorial plane, just outside the cusp", {43, 0, 0}},
      {"just above the equatorial plane", {10, 0, 1e-6}},
      {"just below the equatorial plane", {30, 5, -1e-3}},
      {"inside, off both axes", {5, 5, 20}},
      {"near the axis", {1e-3, 0, 40}},
      {"outside the evolute, deep", {100, -50, 100}},
      {"halfway to the surface", {-2000, 1000, -2500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Geodetic g = geo_to_geodetic(c.r);
    const long double rho = std::hypot(c.r[0], c.r[1]);
    EXPECT_NEAR(g.height_km, -static_cast<double>(distance_to_ellipse(rho, c.r[2])), 1e-9);
    const Vec3 back = geodetic_to_geo(g);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], c.r[i], 1e-9) << "component " << i;
    EXPECT_GE(g.lat_deg, -90);
    EXPECT_LE(g.lat_deg, 90);
  }
  const Geodetic centre = geo_to_geodetic({0, 0, 0});
  EXPECT_EQ(centre.lat_deg, 90);
  EXPECT_EQ(centre.height_km, -wgs84_b_km);
  EXPECT_EQ(geo_to_geodetic({0, 0, -0.0}).lat_deg, -90);
}

TEST(Geodesy, NonFiniteInputGivesNaN) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Geodetic g = geo_to_geodetic({nan, 1, 1});
  EXPECT_TRUE(std::isnan(g.lat_deg));
  EXPECT_TRUE(std::isnan(g.height_km));
  const Vec3 r = geodetic_to_geo({nan, 0, 0});
  EXPECT_TRUE(std::isnan(r[0]) && std::isnan(r[2]));
}

TEST(Geodesy, SinCosOfDegreesExactAtQuadrants) {
  struct Case {
    double deg, s, c;
  } cases[] = {{0, 0, 1},   {90, 1, 0},   {180, 0, -1}, {270, -1, 0},
               {-90, -1, 0}, {360, 0, 1}, {450, 1, 0},  {-540, 0, -1}};
  for (const Case& c : cases) {
    const SinCos sc = sincos_deg(c.deg);
    EXPECT_EQ(sc.sin, c.s) << c.deg;
    EXPECT_EQ(sc.cos, c.c) << c.deg;
  }
  EXPECT_NEAR(sincos_deg(30).sin, 0.5, 1e-16);
  EXPECT_NEAR(sincos_deg(-120).cos, -0.5, 1e-16);
  EXPECT_TRUE(std::isnan(sincos_deg(std::numeric_limits<double>::quiet_NaN()).sin));
}

// A fixed spread of points around and inside the Earth.
std::vector<Vec3> scattered_points(int n) {
  std::vector<Vec3> r(n);
  unsigned long long s = 12345;
  auto next = [&] {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(s >> 11) / 9007199254740992.0 * 2 - 1;
  };
  for (Vec3& v : r) {
    const double scale = std::pow(10.0, 1 + 4 * (next() + 1) / 2);
    v = {scale * next(), scale * next(), scale * next()};
  }
  return r;
}

TEST(Geodesy, BatchEqualsOneAtATime) {
  const std::vector<Vec3> r = scattered_points(1001);
  std::vector<Geodetic> want(r.size());
  for (std::size_t i = 0; i < r.size(); ++i) want[i] = geo_to_geodetic(r[i]);
  for (int threads : {1, 3, 8}) {
    std::vector<Geodetic> g(r.size());
    ASSERT_EQ(geo_to_geodetic(r, g, threads), 0);
    std::vector<Vec3> back(r.size());
    ASSERT_EQ(geodetic_to_geo(g, back, threads), 0);
    for (std::size_t i = 0; i < r.size(); ++i) {
      EXPECT_EQ(g[i].lat_deg, want[i].lat_deg);
      EXPECT_EQ(g[i].lon_deg, want[i].lon_deg);
      EXPECT_EQ(g[i].height_km, want[i].height_km);
      EXPECT_EQ(back[i], geodetic_to_geo(want[i]));
    }
  }
  std::vector<Geodetic> short_out(3);
  EXPECT_EQ(geo_to_geodetic(r, short_out, 2), -1);
  EXPECT_EQ(geo_to_geodetic(std::span<const Vec3>(), std::span<Geodetic>(), 2), 0);
}

}  // namespace
}  // namespace qeb2g::geodesy
