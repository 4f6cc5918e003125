// Julian time, angle reduction and the Greenwich mean sidereal angle.
#include <cmath>
#include <cstdint>

#include "common/exact_fmod.hpp"
#include "qeb2g/time.hpp"

namespace qeb2g::time {

void date_jtime(int year, int month, int day, double hour, double minute,
                double second, double jt[2]) {
  // Integer day number with truncating divisions.  The sums are carried in
  // 64 bits so that no year can overflow; for every year whose result fits in
  // 32 bits this is the same arithmetic as a 32-bit evaluation.
  const std::int64_t y = year, mo = month;
  const std::int64_t n =
      day + 367 * y - (7 * (y + (mo + 9) / 12)) / 4 + (275 * mo) / 9;
  jt[0] = static_cast<double>(n) + 1721013.5;
  jt[1] = ((second / 60 + minute) / 60 + hour) / 24;
}

void mjd_jtime(const double jt[2], double& mjd) {
  mjd = jt[0] - days1950_origin_jd + jt[1];
}

namespace {

// fmod (exactly, without its general loop), then one period added to a
// remainder below zero (a -0.0 remainder stays).  A negative remainder
// smaller in magnitude than half an ulp of the period rounds to the period
// itself when the period is added; that is the angle 0, which keeps the
// result inside [0, period).
double reduce(double angle, const detail::ExactFmod& fmod_period) {
  const double period = fmod_period.period();
  double r = fmod_period(angle);
  if (r < 0) r = r + period;
  if (r == period) r = 0.0;
  return r;
}

constexpr detail::ExactFmod fmod_twopi{stored_twopi};
constexpr detail::ExactFmod fmod_360{360.0};

}  // namespace

double mod2pi(double angle) {
  return reduce(angle, fmod_twopi);
}

double mod360(double angle) { return reduce(angle, fmod_360); }

double gha(const double jt[2]) {
  const double t = (jt[0] - j2000_jd) / 36525;  // Julian centuries of UT from J2000.0
  const double gmst0_hours =
      (((8640184.812866 * t + 24110.54841) + 0.093104 * t * t) - 6.2e-6 * t * t * t) / 3600;
  const double sidereal_hours_since_0h = jt[1] * 24.0657098232;
  return mod360((gmst0_hours + sidereal_hours_since_0h) * 15);
}

}  // namespace qeb2g::time
