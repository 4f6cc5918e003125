// qeb2g: Julian time and the Greenwich mean sidereal angle.
//
// Two time representations travel through the library:
//
//   days1950  one double, days since 1950-01-01 00:00 UT (Julian date -
//          2433282.5); the time scale of the Java host and of the satellite
//          query, which call it "mjd" (mjd_jtime, the host's mjd1 and mjd2).
//          Everywhere else "mjd" is the Modified Julian Date, JD - 2400000.5
//          (sgp4::mjd_from_days1950 converts).
//   jtime  two doubles jt[0], jt[1]: the Julian day number at 0h UT of the day
//          (a value ending in .5) and the fraction of the day elapsed since 0h,
//          in [0, 1).  The instant is jt[0] + jt[1].  Routines that need 0h of
//          the day (sidereal angle, obliquity, Delta T) read jt[0] alone, so a
//          jtime must keep that split.
#pragma once

#include "qeb2g/constants.hpp"

namespace qeb2g::time {

// Julian date of 1950-01-01 00:00 UT, the origin of days1950.
inline constexpr double days1950_origin_jd = constants::jd_1950;

// Julian date of the epoch J2000.0 (2000-01-01 12:00).
inline constexpr double j2000_jd = 2451545.0;

// 2 pi as the sidereal-angle reduction and SGP4 store it: 6.28318530717946,
// 1.26e-13 below the full-precision 6.283185307179586.
inline constexpr double stored_twopi = 6.28318530717946;

// date_jtime: calendar date and time of day to jtime.
//   year    four-digit year
//   month   1..12
//   day     day of month (0 gives the last day of the previous month)
//   hour, minute, second   time of day, UT; not range-checked (hour >= 24
//                          gives a fraction of 1 or more)
//   jt      out: jtime of the instant
// Notes: the day number is computed in 64-bit integer arithmetic (no
// overflow for any int year) with truncating division and has no century rule: it is the Gregorian Julian day
// number from 1900-03-01 to 2100-02-28 and one day off outside that range.
void date_jtime(int year, int month, int day, double hour, double minute,
                double second, double jt[2]);

// mjd_jtime: jtime to days1950 (the host's "mjd").
//   jt   jtime (in)
//   mjd  out: days since 1950-01-01 00:00 UT, jt[0] - 2433282.5 + jt[1]
//        evaluated left to right.
void mjd_jtime(const double jt[2], double& mjd);

// mod2pi: angle in radians reduced to [0, P) with P = stored_twopi; so
// 6.283185307179586 gives 1.26e-13.
// fmod, then one correction when the remainder is below zero.
double mod2pi(double angle);

// mod360: angle in degrees reduced to [0, 360); fmod, then 360 added once when
// the remainder is strictly negative (so a -0.0 remainder, e.g. of -360, stays).
double mod360(double angle);

// gha: Greenwich mean sidereal angle, degrees in [0, 360), for a jtime.
//   jt  jtime (UT); jt[0] must be the day at 0h.
// IAU 1982 expression of GMST at 0h UT (Aoki et al. 1982) plus the sidereal
// hours elapsed since 0h, jt[1] * 24.0657098232 (stored rate; the full-precision
// 24 * 1.00273790935 is 24.0657098244).
double gha(const double jt[2]);

}  // namespace qeb2g::time
