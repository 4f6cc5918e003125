// qeb2g: Sun and Earth position vectors and a small rotation-matrix toolkit.
//
// A low-precision analytic theory of the Sun's apparent orbit: mean elements
// as polynomials in Julian centuries of ephemeris time since 1900 January 0.5,
// six periodic perturbations in longitude and radius, and Kepler's equation.
// Frames are right-handed with x towards the mean vernal equinox of date:
//   ecliptic of date    z towards the north pole of the ecliptic
//   equatorial of date  z towards the north celestial pole
// Lengths are kilometres; the vectors are full positions (|r| ~ 1.47e8..1.52e8 km).
#pragma once

namespace qeb2g::time {

// Degrees-to-radians factor as stored: 0.017453292519942945, 3.5e-16 below
// the full-precision value; every angle of the solar theory uses it.
inline constexpr double deg_rad = 0.017453292519942945;

// A 3x3 matrix, row-major: m[row][column].
using Mat3 = double[3][3];

// Coordinate axis of an elementary rotation.  Only three values exist, so an
// invalid axis cannot be expressed.
enum class Axis { x = 0, y = 1, z = 2 };

// delta_t: ephemeris time minus universal time, days, for a jtime (jt[0] only):
// 54.6 s at 1985-01-01 0h UT (JD 2446066.5), growing by 0.9 s per 365 days.
double delta_t(const double jt[2]);

// obliquity: mean obliquity of the ecliptic, degrees, IAU 1976 expression in
// Julian centuries from J2000.0 to 0h of the day (jt[0] only).
double obliquity(const double jt[2]);

// kepler: eccentric anomaly, degrees, for eccentricity e and mean anomaly M in
// degrees; exactly ten fixed-point rounds E = e sin E + M, no convergence test.
double kepler(double e, double mean_anomaly_deg);

// mat_unit: m = identity.
void mat_unit(Mat3 m);

// mat_mul: p = a . b, p[i][j] = sum_k a[i][k] b[k][j].  p may not alias a or b.
void mat_mul(const Mat3 a, const Mat3 b, Mat3 p);

// mat_vec: w = m . v, w[i] = sum_j v[j] m[i][j] (j = 0, 1, 2 in that order).
// w may not alias v.
void mat_vec(const double v[3], const Mat3 m, double w[3]);

// rmatrix: elementary rotation of the coordinate frame by `angle_deg` degrees
// about `axis` (applied with mat_vec it turns a vector by -angle).
void rmatrix(double angle_deg, Axis axis, Mat3 m);

// rmatrix3: m = rmatrix(a1, x1) . rmatrix(a2, x2) . rmatrix(a3, x3).
// An angle of 0 contributes the identity.
void rmatrix3(double a1, Axis x1, double a2, Axis x2, double a3, Axis x3, Mat3 m);

// earth_vect: heliocentric position of the Earth (Sun -> Earth), km, ecliptic
// of date, for a jtime (UT).  Its z component is exactly 0.
void earth_vect(const double jt[2], double out[3]);

// sun_vect: geocentric position of the Sun (Earth -> Sun), km, equatorial of
// date, for a jtime (UT): the negated earth_vect rotated from the ecliptic by
// the mean obliquity.
void sun_vect(const double jt[2], double out[3]);

}  // namespace qeb2g::time
