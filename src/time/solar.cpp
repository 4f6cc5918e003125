// Sun and Earth vectors from a low-precision analytic solar theory, and the
// rotation-matrix toolkit they use.
#include <cmath>

#include "qeb2g/solar.hpp"
#include "qeb2g/time.hpp"

namespace qeb2g::time {
namespace {

constexpr double astronomical_unit_km = 149599650.0;
constexpr double theory_epoch_jd = 2415020.0;     // 1900 January 0.5
constexpr double delta_t_epoch_jd = 2446066.5;    // 1985-01-01 0h UT

// c0 + c1 T + c2 T^2 + c3 T^3, summed in that order.
double cubic(double c0, double c1, double c2, double c3, double t, double t2, double t3) {
  return ((c0 + c1 * t) + c2 * t2) + c3 * t3;
}

// A perturbation argument given in degrees, in radians reduced to [0, 2pi).
double argument(double degrees) { return mod2pi(degrees * deg_rad); }

}  // namespace

double delta_t(const double jt[2]) {
  return ((jt[0] - delta_t_epoch_jd) * 0.9 / 365 + 54.6) / 86400;
}

double obliquity(const double jt[2]) {
  const double t = (jt[0] - j2000_jd) / 36525;
  return ((23.439291 - 0.01300417 * t) - 0.000000163889 * t * t) + 0.000000503611 * t * t * t;
}

double kepler(double e, double mean_anomaly_deg) {
  const double m = mean_anomaly_deg * deg_rad;
  double ea = m;
  for (int round = 0; round < 10; ++round) ea = e * std::sin(ea) + m;
  return ea / deg_rad;
}

void mat_unit(Mat3 m) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = i == j ? 1.0 : 0.0;
}

void mat_mul(const Mat3 a, const Mat3 b, Mat3 p) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      p[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
}

void mat_vec(const double v[3], const Mat3 m, double w[3]) {
  for (int i = 0; i < 3; ++i) w[i] = v[0] * m[i][0] + v[1] * m[i][1] + v[2] * m[i][2];
}

void rmatrix(double angle_deg, Axis axis, Mat3 m) {
  mat_unit(m);
  const double c = std::cos(deg_rad * angle_deg);
  const double s = std::sin(deg_rad * angle_deg);
  switch (axis) {
    case Axis::x: m[1][1] = c; m[1][2] = s; m[2][1] = -s; m[2][2] = c; break;
    case Axis::y: m[0][0] = c; m[0][2] = -s; m[2][0] = s; m[2][2] = c; break;
    case Axis::z: m[0][0] = c; m[0][1] = s; m[1][0] = -s; m[1][1] = c; break;
  }
}

void rmatrix3(double a1, Axis x1, double a2, Axis x2, double a3, Axis x3, Mat3 m) {
  Mat3 r1, r2, r3, r12;
  rmatrix(a1, x1, r1);
  rmatrix(a2, x2, r2);
  rmatrix(a3, x3, r3);
  mat_mul(r1, r2, r12);
  mat_mul(r12, r3, m);
}

void earth_vect(const double jt[2], double out[3]) {
  // Julian centuries of ephemeris time since 1900 January 0.5.
  const double t = (delta_t(jt) + (jt[0] - theory_epoch_jd) + jt[1]) / 36525;
  const double t2 = t * t, t3 = t2 * t;

  // Mean elements of the Sun's apparent orbit.
  const double l = cubic(279.69668, 36000.76892, 0.0003025, 0, t, t2, t3);     // deg
  const double m = cubic(358.47583, 35999.04975, -0.00015, -0.0000033, t, t2, t3);  // deg
  const double e = cubic(0.01675104, -0.0000418, -0.000000126, 0, t, t2, t3);

  // Perturbations by Venus (A, B: Earth's mean motion relative to Venus and
  // twice it), Jupiter (C, relative to Jupiter, and H at twice that rate), the
  // Moon (D), and a long-period inequality (E).
  const double a = argument(153.23 + 22518.7541 * t);
  const double b = argument(216.57 + 45037.5082 * t);
  const double c = argument(312.69 + 32964.3557 * t);
  const double d = argument((350.74 + 445267.1142 * t) - 0.00144 * t2);
  const double ee = argument(231.19 + 20.2 * t);
  const double h = argument(353.4 + 65928.7155 * t);

  const double lambda = mod360(l + 0.00134 * std::cos(a) + 0.00154 * std::cos(b) +
                               0.002 * std::cos(c) + 0.00179 * std::sin(d) +
                               0.00178 * std::sin(ee));
  const double radius_factor = 1.0000002 + 0.00000543 * std::sin(a) +
                               0.00002575 * std::sin(b) + 0.00001627 * std::sin(c) +
                               0.00003076 * std::cos(d) + 0.00000927 * std::sin(h);

  const double mean_anomaly = mod360(m);
  const double semi_major_km = radius_factor * astronomical_unit_km;
  const double ecc_anomaly = kepler(e, mean_anomaly);

  // Earth relative to the Sun in the plane of the apparent orbit, x to perigee.
  const double v[3] = {-semi_major_km * (std::cos(ecc_anomaly * deg_rad) - e),
                       -semi_major_km * std::sqrt(1 - e * e) * std::sin(ecc_anomaly * deg_rad),
                       0};
  Mat3 rot;
  rmatrix3(mean_anomaly - lambda, Axis::z, 0, Axis::x, 0, Axis::x, rot);
  mat_vec(v, rot, out);
}

void sun_vect(const double jt[2], double out[3]) {
  double earth[3];
  earth_vect(jt, earth);
  const double v[3] = {-earth[0], -earth[1], -earth[2]};
  Mat3 rot;
  rmatrix3(-obliquity(jt), Axis::x, 0, Axis::x, 0, Axis::x, rot);
  mat_vec(v, rot, out);
}

}  // namespace qeb2g::time
