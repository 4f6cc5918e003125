// Elements and times outside the propagator's domain give error codes, never
// numbers that are not finite; epochs and time scales.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "qeb2g/sgp4.hpp"

namespace qeb2g::sgp4 {
namespace {

// A low orbit: ISS-like elements.
tle::ElementSet low_orbit() {
  // A usable baseline: the tests below copy it and change single fields, so a code they get comes
  // from the change. Its 15.72 revolutions a day make a period of about 91.6 minutes.
  tle::ElementSet e;
  e.catalog_number = 25544;
  e.epoch_year = 2008;
  e.epoch_day = 264.51782528;
  e.bstar = -1.1606e-5;
  e.inclination_deg = 51.6416;
  e.raan_deg = 247.4627;
  e.eccentricity = 0.0006703;
  e.arg_perigee_deg = 130.536;
  e.mean_anomaly_deg = 325.0288;
  e.mean_motion_rev_day = 15.72125391;
  return e;
}

// The constructor does not throw on bad elements. It keeps a status, and each propagation repeats
// that code with NaN vectors, so a caller who looks only at the State still learns of it.
TEST(Sgp4Inputs, UnusableElementsAreReportedByEveryPropagation) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* label;
    // A plain function pointer is enough because the lambdas capture nothing; they can still use
    // nan and inf, since those are constexpr.
    void (*change)(tle::ElementSet&);
    Error expected;
  };
  const Case cases[] = {
      {"eccentricity 1", [](tle::ElementSet& e) { e.eccentricity = 1.0; }, Error::mean_elements},
      {"negative eccentricity", [](tle::ElementSet& e) { e.eccentricity = -0.1; }, Error::mean_elements},
      {"eccentricity NaN", [](tle::ElementSet& e) { e.eccentricity = nan; }, Error::mean_elements},
      {"inclination infinite", [](tle::ElementSet& e) { e.inclination_deg = inf; }, Error::mean_elements},
      {"B* NaN", [](tle::ElementSet& e) { e.bstar = nan; }, Error::mean_elements},
      {"epoch day NaN", [](tle::ElementSet& e) { e.epoch_day = nan; }, Error::mean_elements},
      {"year 0", [](tle::ElementSet& e) { e.epoch_year = 0; }, Error::mean_elements},
      {"mean motion 0", [](tle::ElementSet& e) { e.mean_motion_rev_day = 0; }, Error::mean_motion},
      {"mean motion negative", [](tle::ElementSet& e) { e.mean_motion_rev_day = -1; }, Error::mean_motion},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    tle::ElementSet e = low_orbit();
    c.change(e);
    const Satellite s(e);
    EXPECT_EQ(s.status(), c.expected);
    // The epoch itself is tried as well as a later time, so that the error does not depend on
    // there being anything to propagate.
    for (double minutes : {0.0, 100.0}) {
      const State st = s.propagate(minutes);
      EXPECT_EQ(st.error, c.expected);
      EXPECT_TRUE(std::isnan(st.position[0]) && std::isnan(st.velocity[0]));
    }
  }
}

TEST(Sgp4Inputs, TimesOutsideTheRangeAreRefused) {
  const Satellite s(low_orbit());
  ASSERT_EQ(s.status(), Error::none);
  // The limit holds for both signs, hence the negative time, and 1e300 is finite but far beyond
  // it.
  for (double minutes : {std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity(), -1.5 * max_minutes, 1e300})
    EXPECT_EQ(s.propagate(minutes).error, Error::time_range) << minutes;
  // A deep-space resonant orbit at the largest time: the integration ends.
  tle::ElementSet geo = low_orbit();
  // With 1.0027 revolutions a day the period is about 1436 minutes, one sidereal day, which
  // selects the one-day resonance asserted below.
  geo.eccentricity = 0.0002;
  geo.inclination_deg = 0.05;
  geo.mean_motion_rev_day = 1.0027;
  geo.bstar = 0;
  const Satellite g(geo);
  ASSERT_EQ(g.resonance(), 1);
  const State far = g.propagate(max_minutes);
  // The limit itself is within the range. Another error code is acceptable after so long a time,
  // so the position is checked only when there is none.
  EXPECT_NE(far.error, Error::time_range);
  if (far.error == Error::none) {
    EXPECT_TRUE(std::isfinite(far.position[0]));
  }
}

// The loops make 4 * 7 * 5 * 3 * 5 = 2100 combinations, with eccentricities close to 1,
// inclinations at and beside 0 and 180 degrees, and times on both sides of the epoch.
TEST(Sgp4Inputs, WildElementsGiveCodesOrFiniteStates) {
  // Every combination of extreme but finite elements either propagates to
  // finite vectors or reports a code.
  for (double ecc : {0.0, 1e-9, 0.5, 0.999999})
    for (double n : {1e-9, 0.01, 1.0, 6.0, 17.0, 50.0, 1e6})
      for (double incl : {0.0, 1e-8, 90.0, 179.9999999, 180.0})
        for (double bstar : {-1.0, 0.0, 0.5})
          for (double minutes : {-1e7, -1.0, 0.0, 1440.0, 1e7}) {
            tle::ElementSet e = low_orbit();
            e.eccentricity = ecc;
            e.mean_motion_rev_day = n;
            e.inclination_deg = incl;
            e.bstar = bstar;
            const State s = Satellite(e).propagate(minutes);
            const bool finite = std::isfinite(s.position[0]) && std::isfinite(s.position[1]) &&
                                std::isfinite(s.position[2]) && std::isfinite(s.velocity[0]) &&
                                std::isfinite(s.velocity[1]) && std::isfinite(s.velocity[2]);
            // A finite state with an error code passes as well; what must not happen is a NaN or
            // infinity reported as Error::none. The first such combination ends the test.
            ASSERT_TRUE(finite || s.error != Error::none)
                << ecc << " " << n << " " << incl << " " << bstar << " " << minutes;
          }
}

TEST(Sgp4Inputs, EveryCodeHasItsOwnMessage) {
  // The list is kept by hand, so a new Error value has to be added here to be covered.
  const Error codes[] = {Error::none, Error::mean_elements, Error::mean_motion,
                         Error::perturbed_eccentricity, Error::semi_latus_rectum,
                         Error::suborbital, Error::decayed, Error::time_range};
  for (Error a : codes) {
    for (Error b : codes) {
      if (a == b) continue;
      // Compares the text, not the pointers, so two codes with equal wording fail even if their
      // strings are stored apart.
      EXPECT_STRNE(message(a), message(b));
    }
  }
}

TEST(Sgp4Inputs, EpochsAndTimeScales) {
  struct Case {
    int year;
    double day;
    double days1950;
  };
  // The day of the year counts from 1, so day 1.0 of 1950 is 0 and day 365 of 1949 is -1. The leap
  // year 2000 has a day 366, at 18627, just before day 1 of 2001 at 18628. Day 1 of 2100 is 36525
  // days after that of 2000.
  const Case cases[] = {
      {1950, 1.0, 0.0},         {1950, 1.5, 0.5},           {1980, 275.98708465, 11231.98708465},
      {2000, 1.0, 18262.0},     {2000, 366.0, 18627.0},     {2001, 1.0, 18628.0},
      {2100, 1.0, 54787.0},     {1949, 365.0, -1.0},
  };
  for (const Case& c : cases) {
    tle::ElementSet e = low_orbit();
    e.epoch_year = c.year;
    e.epoch_day = c.day;
    // 1e-9 days is about 0.09 milliseconds.
    EXPECT_NEAR(Satellite(e).epoch_days1950(), c.days1950, 1e-9) << c.year << " " << c.day;
  }
  // The zero point is 0h on 1 January 1950. The Julian date 2433282.5 and the modified one 33282.0
  // name the same instant, as the two scales differ by 2400000.5.
  EXPECT_DOUBLE_EQ(jd_from_days1950(0.0), 2433282.5);
  EXPECT_DOUBLE_EQ(days1950_from_jd(2451545.0), 18262.5);  // J2000.0
  EXPECT_DOUBLE_EQ(mjd_from_days1950(0.0), 33282.0);
  EXPECT_DOUBLE_EQ(days1950_from_mjd(51544.5), 18262.5);
  // at() and propagate() agree.
  const Satellite s(low_orbit());
  // A quarter of a day is 360 minutes, so both calls ask for the same instant.
  const State a = s.at(s.epoch_days1950() + 0.25), b = s.propagate(360.0);
  EXPECT_NEAR(a.position[0], b.position[0], 1e-6);
}

// The codes add up: 1 for a position below the ellipsoid, 2 for an age beyond the limit, so the
// row with both expects 3.
TEST(Sgp4Inputs, StateStatusesOfTheOneTable) {
  // WGS 84: a = 6378.137 km at the equator, b = 6356.752 km at the poles.
  struct Case {
    double r[3];
    // Both are in days. The age is signed but its size is what counts, and the limit itself is
    // allowed: -30 against 30 gives 0, while 30.001 gives 2.
    double age, max_age;
    int status;
    const char* what;
  };
  // The polar rows tell the ellipsoid from a sphere: 6360 km is above the pole but would lie below
  // a sphere of the equatorial radius. The age -73050 is 200 years of 365.25 days.
  const Case cases[] = {
      {{7000, 0, 0}, 0, 30, 0, "in orbit, at the epoch"},
      {{6378.2, 0, 0}, -30, 30, 0, "just above the equator, 30 days before the epoch"},
      {{6378.0, 0, 0}, 0, 30, 1, "just below the equator"},
      {{0, 0, 6360}, 0, 30, 0, "above the pole, inside the equatorial radius"},
      {{0, 0, -6356}, 0, 30, 1, "below the south pole"},
      {{7000, 0, 0}, 30.001, 30, 2, "past the age limit"},
      {{100, 0, 0}, -73050, 30, 3, "decayed, two centuries before"},
      {{7000, 0, 0}, 5, 0, 2, "limit 0: any age but the epoch's"},
  };
  for (const Case& c : cases) EXPECT_EQ(state_status(c.r, c.age, c.max_age), c.status) << c.what;
  // A null pointer means that the limit is acceptable, and 0 is.
  EXPECT_EQ(max_age_error(0), nullptr);
  EXPECT_STREQ(max_age_error(-1), "must not be negative");
  // NaN gets the same message as a negative limit, though NaN < 0 is false, so a plain comparison
  // with zero would let it through.
  EXPECT_STREQ(max_age_error(std::numeric_limits<double>::quiet_NaN()), "must not be negative");
}

}  // namespace
}  // namespace qeb2g::sgp4
