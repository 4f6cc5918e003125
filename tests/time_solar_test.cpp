// Sun and Earth vectors and the rotation toolkit against reference values.
#include <cmath>

#include <gtest/gtest.h>

#include "qeb2g/solar.hpp"
#include "qeb2g/time.hpp"

namespace qeb2g::time {
namespace {

constexpr double kPi = 3.14159265358979323846;

// jt is a Julian date in two parts: the midnight that begins the day, then the fraction of a day
// since. {2451544.5, 0.5} is therefore noon on 2000-01-01. want holds kilometres.
struct VecCase {
  const char* label;
  double jt[2];
  double want[3];
};

TEST(EarthVect, ReferenceValues) {
  const VecCase cases[] = {
      {"2000-01-01 12h", {2451544.5, 0.5}, {-26499456.0, 144696093.9, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    double r[3];
    earth_vect(c.jt, r);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r[i], c.want[i], 0.05) << "component " << i;
    EXPECT_EQ(r[2], 0.0);
    // -0.0 compares equal to 0.0, so the check above would accept it; the sign bit has to be
    // tested separately.
    EXPECT_FALSE(std::signbit(r[2]));
  }
}

TEST(SunVect, ReferenceValues) {
  const VecCase cases[] = {
      {"2000-01-01 12h", {2451544.5, 0.5}, {26499456.0, -132756070.5, -57556800.8}},
      {"1950-01-01 0h", {2433282.5, 0}, {25573034.6, -132895045.6, -57634970.1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    double r[3];
    sun_vect(c.jt, r);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r[i], c.want[i], 0.05) << "component " << i;
  }
}

TEST(SunVect, DistanceRightAscensionDeclinationAtJ2000) {
  const double jt[2] = {2451544.5, 0.5};
  double s[3];
  sun_vect(jt, s);
  const double dist = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
  EXPECT_NEAR(dist, 147102619.8, 0.05);
  // atan2 returns an angle from -180 to 180. With x positive and y negative it is about -78.712
  // here, and adding 360 gives the right ascension 281.288.
  EXPECT_NEAR(std::atan2(s[1], s[0]) * 180 / kPi + 360, 281.288, 5e-4);
  EXPECT_NEAR(std::asin(s[2] / dist) * 180 / kPi, -23.0335, 5e-5);
}

TEST(SunVect, IsTheNegatedEarthVectorRotatedAboutX) {
  for (double day = 2415079.5; day < 2488000; day += 3001.0) {
    const double jt[2] = {day, 0.37};
    double e[3], s[3];
    earth_vect(jt, e);
    sun_vect(jt, s);
    // A rotation about x leaves the x component alone, so only the sign may differ and the
    // comparison can be exact.
    EXPECT_EQ(s[0], -e[0]);
    EXPECT_EQ(e[2], 0.0);
  }
}

// The Earth's heliocentric ecliptic position in polar form: true longitude
// (mean longitude plus the equation of centre, nu - M) and radius a(1 - e cos E),
// built from the same theory without rotation matrices.
void earth_reference(const double jt[2], long double out[3]) {
  const long double d2r = deg_rad;
  // Julian centuries from 2415020.0, with delta_t added in days. For {2451544.5, 0.5} the day
  // count is 36524.5 + 0.5 = 36525, so t is 1 plus the tiny share of delta_t.
  const long double t = (delta_t(jt) + (jt[0] - 2415020.0) + jt[1]) / 36525.0L;
  const long double l = 279.69668L + 36000.76892L * t + 0.0003025L * t * t;
  const long double m = 358.47583L + 35999.04975L * t - 0.00015L * t * t - 0.0000033L * t * t * t;
  const long double e = 0.01675104L - 0.0000418L * t - 0.000000126L * t * t;
  const long double a = (153.23L + 22518.7541L * t) * d2r, b = (216.57L + 45037.5082L * t) * d2r,
                    c = (312.69L + 32964.3557L * t) * d2r,
                    d = (350.74L + 445267.1142L * t - 0.00144L * t * t) * d2r,
                    ee = (231.19L + 20.2L * t) * d2r, h = (353.4L + 65928.7155L * t) * d2r;
  const long double lambda = l + 0.00134L * std::cos(a) + 0.00154L * std::cos(b) +
                             0.002L * std::cos(c) + 0.00179L * std::sin(d) + 0.00178L * std::sin(ee);
  const long double f = 1.0000002L + 0.00000543L * std::sin(a) + 0.00002575L * std::sin(b) +
                        0.00001627L * std::sin(c) + 0.00003076L * std::cos(d) +
                        0.00000927L * std::sin(h);
  const long double mm = m * d2r;
  long double ea = mm;
  // Fixed-point iteration of E = M + e sin E in radians. Each round shrinks the error by a factor
  // of about e, near 0.017, so 50 rounds go well past the precision of long double.
  for (int i = 0; i < 50; ++i) ea = mm + e * std::sin(ea);
  const long double nu = 2 * std::atan(std::sqrt((1 + e) / (1 - e)) * std::tan(ea / 2));
  const long double r = f * 149599650.0L * (1 - e * std::cos(ea));
  // atan yields nu within one turn while mm grows over many, so nu - mm can be off by whole turns.
  // That does no harm, because lon is used only through its cosine and sine.
  const long double lon = lambda * d2r + (nu - mm) + kPi;  // Earth opposite the Sun
  out[0] = r * std::cos(lon);
  out[1] = r * std::sin(lon);
  out[2] = 0;
}

TEST(EarthAndSunVect, AgreeWithIndependentEvaluation) {
  for (double day = 2415079.5; day < 2488000; day += 777.0) {
    const double jt[2] = {day, 0.25};
    double earth[3], sun[3];
    long double want[3];
    earth_vect(jt, earth);
    sun_vect(jt, sun);
    earth_reference(jt, want);
    // The reference z is 0, so two components give the full distance. Dividing by it makes the
    // limit relative: 1e-9 of about 1.5e8 km is some 0.15 km.
    const long double r = std::hypot(want[0], want[1]);
    for (int i = 0; i < 2; ++i)
      EXPECT_LT(std::fabs(earth[i] - want[i]) / r, 1e-9L) << "day " << day << " component " << i;
    // The Sun from the Earth, turned from the ecliptic to the equator by the obliquity.
    const long double eps = obliquity(jt) * (long double)deg_rad;
    const long double sun_want[3] = {-want[0], -want[1] * std::cos(eps), -want[1] * std::sin(eps)};
    for (int i = 0; i < 3; ++i)
      EXPECT_LT(std::fabs(sun[i] - sun_want[i]) / r, 1e-9L) << "day " << day << " component " << i;
  }
}

TEST(Obliquity, AndDeltaTAtJ2000) {
  for (double fraction : {0.0, 0.5, 0.99}) {
    const double jt[2] = {2451544.5, fraction};
    // The obliquity drifts by roughly 3.6e-7 degrees a day, far more than this tolerance. One
    // value for all three fractions thus requires that jt[1] has no effect on it.
    EXPECT_NEAR(obliquity(jt), 23.4392911780, 1e-10);
    EXPECT_NEAR(delta_t(jt) * 86400, 68.107, 5e-4);
  }
}

TEST(Kepler, FixedRounds) {
  // Angles go in and come out in degrees: 90 + 0.0167 * 57.2958 * sin(E) settles at 90.9567. With
  // e = 0 the result is the mean anomaly itself.
  EXPECT_NEAR(kepler(0.0167, 90), 90.9567061, 1e-7);
  for (double m : {0.0, 33.0, 90.0, 359.0}) EXPECT_NEAR(kepler(0, m), m, 1e-12);
}

TEST(Rmatrix, RotatesTheFrame) {
  // A frame rotation by +90 degrees turns a vector by -90 degrees.  With the
  // stored deg_rad, 90 degrees is 3.2e-14 rad short of pi/2, so the "zero"
  // entries are 3.2e-14.
  constexpr double tol = 1e-13;
  Mat3 m;
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  double w[3];
  rmatrix(90, Axis::z, m);
  mat_vec(x, m, w);
  EXPECT_NEAR(w[0], 0, tol);
  EXPECT_NEAR(w[1], -1, tol);
  rmatrix(90, Axis::x, m);
  mat_vec(y, m, w);
  EXPECT_NEAR(w[2], -1, tol);
  rmatrix(90, Axis::y, m);
  mat_vec(x, m, w);
  // The sign is opposite to the two cases above: turning by -90 degrees about y carries x to +z,
  // whereas about z it carries x to -y and about x it carries y to -z.
  EXPECT_NEAR(w[2], 1, tol);
  // Angle 0 on any axis contributes the identity.
  rmatrix3(30, Axis::z, 0, Axis::x, 0, Axis::y, m);
  Mat3 r;
  rmatrix(30, Axis::z, r);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(m[i][j], r[i][j]);
}

}  // namespace
}  // namespace qeb2g::time
