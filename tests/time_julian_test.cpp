// Julian time, angle reduction and the Greenwich mean sidereal angle against
// reference values.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "qeb2g/time.hpp"

namespace qeb2g::time {
namespace {

struct DateCase {
  const char* label;
  int year, month, day;
  double hour, minute, second;
  double day_0h, fraction;
};

TEST(DateJtime, ReferenceDates) {
  const DateCase cases[] = {
      {"J2000 noon", 2000, 1, 1, 12, 0, 0, 2451544.5, 0.5},
      {"after a leap day", 2000, 3, 1, 0, 0, 0, 2451604.5, 0},
      {"first valid day", 1900, 3, 1, 0, 0, 0, 2415079.5, 0},
      {"2100 has no century rule: one day late", 2100, 3, 1, 0, 0, 0, 2488129.5, 0},
      {"day 0 is the last day of the month before", 2000, 1, 0, 0, 0, 0, 2451543.5, 0},
      {"time of day divided in order", 1999, 12, 31, 18, 30, 36, 2451543.5, 0.77125},
      {"hour 24 is not wrapped", 2000, 1, 1, 24, 0, 0, 2451544.5, 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    double jt[2];
    date_jtime(c.year, c.month, c.day, c.hour, c.minute, c.second, jt);
    EXPECT_EQ(jt[0], c.day_0h);
    EXPECT_NEAR(jt[1], c.fraction, 1e-15);
  }
}

TEST(MjdJtime, J2000Noon) {
  double jt[2];
  date_jtime(2000, 1, 1, 12, 0, 0, jt);
  double days1950 = 0;
  mjd_jtime(jt, days1950);
  EXPECT_EQ(days1950, 18262.5);
}

struct AngleCase {
  const char* label;
  double in, want, tol;
};

TEST(Mod2pi, StoredPeriod) {
  const AngleCase cases[] = {
      {"negative angle: one period added", -0.1, 6.18318530717946, 1e-14},
      {"one period removed", 7, 0.71681469282054, 1e-14},
      {"full-precision 2pi exceeds the stored period", 6.283185307179586, 1.26e-13, 5e-16},
      {"zero", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_NEAR(mod2pi(c.in), c.want, c.tol);
  }
}

TEST(Mod360, Reduction) {
  const AngleCase cases[] = {
      {"negative", -30, 330, 0},
      {"two turns and a half degree", 720.5, 0.5, 0},
      {"a full turn", 360, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(mod360(c.in), c.want);
  }
  // fmod(-360, 360) is -0.0; the strict test leaves it as it is.
  const double r = mod360(-360);
  EXPECT_EQ(r, 0.0);
  EXPECT_TRUE(std::signbit(r));
}

// A negative remainder within half an ulp of zero: adding the period rounds
// to the period itself, outside the range; the angle is 0.  Just beyond half
// an ulp the sum is the largest double below the period.
TEST(AngleReduction, TinyNegativeRemainderGivesZeroNotThePeriod) {
  const double tiny = std::numeric_limits<double>::denorm_min();
  const struct {
    const char* label;
    double (*reduce)(double);
    double in, want;
  } cases[] = {
      {"mod360, -1e-20", mod360, -1e-20, 0.0},
      {"mod360, -2.8e-14, below half an ulp of 360", mod360, -2.8e-14, 0.0},
      {"mod360, smallest subnormal below 0", mod360, -tiny, 0.0},
      {"mod360, -3e-14: the double below 360", mod360, -3e-14, std::nextafter(360.0, 0.0)},
      {"mod2pi, -1e-20", mod2pi, -1e-20, 0.0},
      {"mod2pi, smallest subnormal below 0", mod2pi, -tiny, 0.0},
      {"mod2pi, -5e-16: the double below the period", mod2pi, -5e-16,
       std::nextafter(6.28318530717946, 0.0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.reduce(c.in), c.want);
  }
}

TEST(Gha, ReferenceValues) {
  const struct {
    const char* label;
    double jt[2];
    double want;
  } cases[] = {
      {"2000-01-01 0h", {2451544.5, 0}, 99.96779469},
      {"2000-01-01 12h", {2451544.5, 0.5}, 280.46061837},
      {"1950-01-01 0h, the days1950 origin", {2433282.5, 0}, 100.07568856},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_NEAR(gha(c.jt), c.want, 1e-8);
  }
}

// GMST in degrees as the usual polynomial in degrees (the same IAU 1982
// expression, scaled and summed in another order), plus the stored sidereal
// rate for the fraction of the day.
long double gha_reference(long double day_0h, long double fraction) {
  const long double t = (day_0h - 2451545.0L) / 36525.0L;
  long double deg = 24110.54841L * 15 / 3600 +
                    t * (8640184.812866L * 15 / 3600 +
                         t * (0.093104L * 15 / 3600 - t * (6.2e-6L * 15 / 3600)));
  deg += fraction * 24.0657098232L * 15;
  deg = std::fmod(deg, 360.0L);
  return deg < 0 ? deg + 360 : deg;
}

TEST(Gha, AgreesWithIndependentEvaluation) {
  for (double day = 2415079.5; day < 2488000; day += 1234.0) {
    for (double fraction : {0.0, 0.1234, 0.5, 0.999}) {
      const double jt[2] = {day, fraction};
      long double diff = std::fabs(gha(jt) - gha_reference(day, fraction));
      diff = std::fmin(diff, 360 - diff);  // either side of 0/360
      EXPECT_LT(diff, 1e-9L) << "day " << day << " fraction " << fraction;
    }
  }
}

}  // namespace
}  // namespace qeb2g::time
