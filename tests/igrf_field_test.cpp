// The IGRF field of one time against an independent evaluation, the dipole,
// Maxwell's equations, the poles, and the interpolation in time.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "qeb2g/igrf.hpp"

namespace {

using namespace qeb2g::igrf;
constexpr long double deg = std::numbers::pi_v<long double> / 180;

double norm(const Vec3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
double distance(const Vec3& a, const Vec3& b) {
  return norm({a[0] - b[0], a[1] - b[1], a[2] - b[2]});
}

// (B_r, B_theta, B_phi) summed directly from Schmidt functions in long
// double: P_n^m by the recursion in degree, dP/dtheta from
// sin(theta) dP_n^m/dtheta = n cos(theta) P_n^m - sqrt(n^2 - m^2) P_{n-1}^m.
// Off the poles only.
Vec3 reference_field(const Igrf& f, long double r, long double colat_deg, long double lon_deg) {
  const int N = f.degree();
  const long double th = colat_deg * deg, ph = lon_deg * deg;
  const long double c = std::cos(th), s = std::sin(th);
  long double p[16][16] = {};
  p[0][0] = 1;
  for (int m = 1; m <= N; ++m)
    p[m][m] = (m == 1 ? 1.0L : std::sqrt((2.0L * m - 1) / (2.0L * m))) * s * p[m - 1][m - 1];
  for (int m = 0; m <= N; ++m)
    for (int n = m + 1; n <= N; ++n)
      p[n][m] = ((2.0L * n - 1) * c * p[n - 1][m] -
                 (n >= 2 ? std::sqrt(((n - 1.0L) * (n - 1) - 1.0L * m * m)) * p[n - 2][m] : 0)) /
                std::sqrt(1.0L * n * n - 1.0L * m * m);
  long double br = 0, bt = 0, bp = 0;
  const long double ar = 6371.2L / r;
  for (int n = 1; n <= N; ++n) {
    const long double k = std::pow(ar, n + 2);
    for (int m = 0; m <= n; ++m) {
      const long double g = f.g(n, m), h = f.h(n, m);
      const long double cm = std::cos(m * ph), sm = std::sin(m * ph);
      const long double dp =
          (n * c * p[n][m] - (n > m ? std::sqrt(1.0L * n * n - 1.0L * m * m) * p[n - 1][m] : 0)) / s;
      br += (n + 1) * k * (g * cm + h * sm) * p[n][m];
      bt -= k * (g * cm + h * sm) * dp;
      bp += k * m * (g * sm - h * cm) * p[n][m] / s;
    }
  }
  return {double(br), double(bt), double(bp)};
}

TEST(IgrfField, MatchesDirectLegendreSum) {
  std::mt19937_64 rng(13);
  std::uniform_real_distribution<double> u(0, 1);
  for (int i = 0; i < 300; ++i) {
    const double year = 1900 + 130 * u(rng);
    const double r = 6371.2 * (0.55 + 9.5 * u(rng) * u(rng));  // core-mantle boundary to 10 RE
    const double colat = std::acos(1 - 2 * u(rng)) / double(deg);
    const double lon = 360 * u(rng) - 180;
    const Igrf f(year);
    const Vec3 got = f.field_spherical(r, colat, lon);
    const Vec3 want = reference_field(f, r, colat, lon);
    EXPECT_LT(distance(got, want), 1e-10 * norm(want))
        << "year " << year << " r " << r << " colat " << colat << " lon " << lon;
  }
}

// Degree 1 alone: B = a^3 (3 (m.r) r / r^5 - m / r^3), m = (g11, h11, g10).
TEST(IgrfField, DegreeOneIsTheCentredDipole) {
  const Igrf f(Model::igrf14(), 2017.3, 1);
  ASSERT_EQ(f.degree(), 1);
  const double m[3] = {f.g(1, 1), f.h(1, 1), f.g(1, 0)};
  const Vec3 points[] = {{7000, -2000, 3000}, {0, 0, 6371.2}, {-42000, 1, -5}, {1e5, 2e5, -3e5}};
  for (const Vec3& r : points) {
    const double rr = norm(r), a3 = std::pow(reference_radius_km, 3);
    const double mr = m[0] * r[0] + m[1] * r[1] + m[2] * r[2];
    Vec3 want;
    for (int i = 0; i < 3; ++i)
      want[i] = a3 * (3 * mr * r[i] / std::pow(rr, 5) - m[i] / std::pow(rr, 3));
    EXPECT_LT(distance(f.field_geo(r), want), 1e-13 * norm(want)) << r[0] << " " << r[1];
  }
  const Vec3 axis = f.dipole_axis();
  EXPECT_NEAR(norm(axis), 1.0, 1e-15);
  EXPECT_GT(axis[2], 0.9);  // the northern geomagnetic pole, near 80 N
  EXPECT_NEAR(f.dipole_strength(), std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]), 1e-11);
}

// div B = 0 and curl B = 0 by central differences, at points off and on the axis.
TEST(IgrfField, DivergenceAndCurlVanish) {
  const Igrf f(2024.0);
  const Vec3 points[] = {{6500, 300, 1200}, {0, 0, 6600}, {-3000, -4000, -5000}, {20000, 0, 1}};
  const double h = 1e-2;  // km
  for (const Vec3& p : points) {
    double d[3][3];  // d[i][j] = dB_i / dx_j
    for (int j = 0; j < 3; ++j) {
      Vec3 a = p, b = p;
      a[j] += h;
      b[j] -= h;
      const Vec3 fa = f.field_geo(a), fb = f.field_geo(b);
      for (int i = 0; i < 3; ++i) d[i][j] = (fa[i] - fb[i]) / (2 * h);
    }
    const double scale = norm(f.field_geo(p)) / norm(p);  // nT/km
    EXPECT_LT(std::fabs(d[0][0] + d[1][1] + d[2][2]), 1e-7 * scale) << p[0];
    EXPECT_LT(std::fabs(d[2][1] - d[1][2]), 1e-7 * scale) << p[0];
    EXPECT_LT(std::fabs(d[0][2] - d[2][0]), 1e-7 * scale) << p[0];
    EXPECT_LT(std::fabs(d[1][0] - d[0][1]), 1e-7 * scale) << p[0];
  }
}

// On the axis only orders 0 and 1 contribute: at the north pole
// B_r = sum (n+1) k g_n^0, B_theta = -sum k (g_n^1 cos phi + h_n^1 sin phi) q,
// B_phi = sum k (g_n^1 sin phi - h_n^1 cos phi) q, k = (a/r)^(n+2),
// q = sqrt(n(n+1)/2) = dP_n^1/dtheta at 0; at the south pole the same with
// theta -> pi - theta, P_n^m(-x) = (-1)^(n+m) P_n^m(x).
TEST(IgrfField, PolesAreFiniteAndRight) {
  const Igrf f(2010.0);
  const double r = 6371.2 + 400;
  for (double lon : {0.0, 37.0, -120.0}) {
    for (int south = 0; south < 2; ++south) {
      const double ph = lon * double(deg);
      double br = 0, bt = 0, bp = 0;
      for (int n = 1; n <= f.degree(); ++n) {
        const double k = std::pow(6371.2 / r, n + 2), q = std::sqrt(n * (n + 1) / 2.0);
        const double s0 = south && n % 2 ? -1 : 1;  // (-1)^n for m = 0
        const double s1 = south && n % 2 == 0 ? -1 : 1;  // (-1)^(n+1) for m = 1
        br += (n + 1) * k * f.g(n, 0) * s0;
        // d/dtheta at pi picks up a further -1.
        bt -= k * (f.g(n, 1) * std::cos(ph) + f.h(n, 1) * std::sin(ph)) * q * s1 * (south ? -1 : 1);
        bp += k * (f.g(n, 1) * std::sin(ph) - f.h(n, 1) * std::cos(ph)) * q * s1;
      }
      const Vec3 got = f.field_spherical(r, south ? 180.0 : 0.0, lon);
      const Vec3 want = {br, bt, bp};
      EXPECT_LT(distance(got, want), 1e-10 * norm(want)) << "lon " << lon << " south " << south;
    }
  }
}

// Geodetic input: at the equator and the poles the ellipsoid normal is the
// geocentric radius, so (north, east, down) = (-B_theta, B_phi, -B_r) at the
// geocentric distance of the point (a + h, b + h).
TEST(IgrfField, GeodeticAtEquatorAndPoles) {
  const Igrf f(2025.0);
  const double a = 6378.137, b = a * (1 - 1 / 298.257223563);
  struct Case {
    double lat, lon, h, r, colat;
  } cases[] = {{0, 10, 0, a, 90}, {0, -75, 350, a + 350, 90}, {90, 20, 5, b + 5, 0},
               {-90, 0, 100, b + 100, 180}};
  for (const Case& c : cases) {
    const Vec3 s = f.field_spherical(c.r, c.colat, c.lon);
    const Vec3 want = {-s[1], s[2], -s[0]};
    EXPECT_LT(distance(f.field_geodetic(c.lat, c.lon, c.h), want), 1e-9 * norm(want))
        << "lat " << c.lat;
  }
}

TEST(IgrfField, InterpolatesLinearlyInTime) {
  const Model& m = Model::igrf14();
  struct Case {
    const char* label;
    double year;
    int e0, e1;  // the epochs around it
    double w;    // weight of e1
  } cases[] = {
      {"first epoch", 1900.0, 0, 1, 0.0},   {"an epoch", 2020.0, 24, 25, 0.0},
      {"inside", 1987.5, 17, 18, 0.5},      {"the last definitive", 2025.0, 25, 26, 0.0},
      {"predicted span", 2027.0, 25, 26, 0.4}, {"end of span", 2030.0, 26, 26, 0.0},
  };
  for (const Case& c : cases) {
    const Igrf f(c.year);
    ASSERT_TRUE(f.valid()) << c.label;
    for (int n = 1; n <= 13; ++n)
      for (int k = 0; k <= n; ++k) {
        const double g = m.g(c.e0, n, k) + c.w * (m.g(c.e1, n, k) - m.g(c.e0, n, k));
        const double h = m.h(c.e0, n, k) + c.w * (m.h(c.e1, n, k) - m.h(c.e0, n, k));
        EXPECT_NEAR(f.g(n, k), g, 1e-12 * (1 + std::fabs(g))) << c.label << " g" << n << k;
        EXPECT_NEAR(f.h(n, k), h, 1e-12 * (1 + std::fabs(h))) << c.label << " h" << n << k;
      }
  }
  // At an epoch the coefficients are the file's exactly, and continuous across it.
  EXPECT_EQ(Igrf(2020.0).g(1, 0), -29403.41);
  EXPECT_EQ(Igrf(2030.0).g(1, 1), -1360.3);
  EXPECT_NEAR(Igrf(2019.999999).g(2, 0), Igrf(2020.0).g(2, 0), 1e-4);
  // Inside the predicted span the 2030 column is the secular variation x 5:
  // g10 grows by (-29287.0 + 29350.0) / 5 = 12.6 nT a year.
  EXPECT_NEAR(Igrf(2026.0).g(1, 0), -29350.0 + 12.6, 1e-9);
}

TEST(IgrfField, OutsideTheSpanIsNaN) {
  for (double year : {1899.999, 2030.001, -1e300, double(NAN), double(INFINITY)}) {
    const Igrf f(year);
    EXPECT_FALSE(f.valid()) << year;
    for (double v : f.field_geo({7000, 0, 0})) EXPECT_TRUE(std::isnan(v)) << year;
    for (double v : f.field_geodetic(10, 10, 0)) EXPECT_TRUE(std::isnan(v)) << year;
    for (double v : f.dipole_axis()) EXPECT_TRUE(std::isnan(v)) << year;
  }
}

TEST(IgrfField, DecimalYearOfMjd) {
  struct Case {
    double days1950, year;
  } cases[] = {
      {0.0, 1950.0},                       // the origin of days1950
      {18262.0, 2000.0},                   // 2000-01-01
      {18262.0 + 183.0, 2000.5},           // 2000 has 366 days
      {18262.0 + 366 + 365 * 0.25, 2001.25},
      {-18262.0 + 1.0 - 0.5, 1900 + 0.5 / 365},  // 1900-01-01 12h: no leap day in 1900
      {27759.0 - 1e-9, 2026 - 1e-9 / 365},
  };
  for (const Case& c : cases) EXPECT_NEAR(decimal_year(c.days1950), c.year, 1e-12) << c.days1950;
  EXPECT_TRUE(std::isnan(decimal_year(NAN)));
  EXPECT_TRUE(std::isnan(decimal_year(1e300)));
  EXPECT_EQ(Igrf::at_days1950(18262.0).g(1, 0), Igrf(2000.0).g(1, 0));
}

TEST(IgrfField, BatchIsBitIdentical) {
  const Igrf f(2015.7);
  std::vector<Vec3> r, b(1000);
  for (int i = 0; i < 1000; ++i) r.push_back({7000.0 + i, -3000.0 + 7 * i, 500.0 - 3 * i});
  ASSERT_EQ(f.field_geo(r, b, 4), 0);
  for (int i = 0; i < 1000; ++i) {
    const Vec3 one = f.field_geo(r[i]);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(b[i][k], one[k]);
  }
}

}  // namespace
