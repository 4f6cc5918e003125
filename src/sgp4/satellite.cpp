// Satellite: element set to propagator; error messages; element-set epochs.
#include <cmath>

#include "qeb2g/geodesy.hpp"
#include "qeb2g/sgp4.hpp"
#include "sgp4/constants.hpp"
#include "sgp4/init.hpp"

namespace qeb2g::sgp4 {
using namespace constants;

const char* message(Error error) {
  switch (error) {
    case Error::none: return "no error";
    case Error::mean_elements:
      return "mean elements out of range: eccentricity outside [-0.001, 1)";
    case Error::mean_motion: return "mean motion is not positive";
    case Error::perturbed_eccentricity:
      return "eccentricity with the lunar-solar periodics outside [0, 1]";
    case Error::semi_latus_rectum: return "semi-latus rectum is negative";
    case Error::suborbital: return "epoch elements are sub-orbital (perigee below the Earth's surface)";
    case Error::decayed: return "satellite has decayed (radius below one Earth radius)";
    case Error::time_range: return "time not finite or more than 1e8 minutes from the epoch";
  }
  return "unknown error";
}

Satellite::Satellite(const tle::ElementSet& e, Options options)
    : catalog_number_(e.catalog_number) {
  const bool finite = std::isfinite(e.epoch_day) && std::isfinite(e.bstar) &&
                      std::isfinite(e.inclination_deg) && std::isfinite(e.raan_deg) &&
                      std::isfinite(e.eccentricity) && std::isfinite(e.arg_perigee_deg) &&
                      std::isfinite(e.mean_anomaly_deg) && std::isfinite(e.mean_motion_rev_day);
  // Years outside 1 .. 9999 would only come from a set not read from text.
  if (!finite || e.epoch_year < 1 || e.epoch_year > 9999 || !(e.eccentricity >= 0.0) ||
      !(e.eccentricity < 1.0)) {
    status_ = Error::mean_elements;
    return;
  }
  if (!(e.mean_motion_rev_day > 0.0)) {
    status_ = Error::mean_motion;
    return;
  }
  epoch_days1950_ = tle::epoch_days1950(e);
  detail::MeanElements el;
  // The epoch enters the lunar-solar terms as a Julian date held in one
  // double (a resolution of about 40 microseconds), as in the standard
  // verification output: for very eccentric deep-space orbits (WIND) the
  // rounding moves positions by millimetres.
  const double jd_epoch = jd_from_days1950(epoch_days1950_);
  el.epoch = jd_epoch - 2433281.5;
  el.bstar = e.bstar;
  el.ecco = e.eccentricity;
  el.argpo = e.arg_perigee_deg * deg2rad;
  el.inclo = e.inclination_deg * deg2rad;
  el.mo = e.mean_anomaly_deg * deg2rad;
  el.no_kozai = e.mean_motion_rev_day / xpdotp;
  el.nodeo = e.raan_deg * deg2rad;
  bool suborbital = false;
  detail::init_model(el, options, model_, suborbital);
  // The un-Kozaied mean motion of a near-parabolic set can come out of range.
  if (!(model_.no > 0.0) || !std::isfinite(model_.no))
    status_ = Error::mean_motion;
  else if (suborbital)
    status_ = Error::suborbital;
}

// The ellipsoid's semi-axes, km: a point is inside when
// (x^2 + y^2) / a^2 + z^2 / b^2 < 1.
bool below_surface(const double r[3]) {
  constexpr double a = geodesy::wgs84_a_km, b = geodesy::wgs84_b_km;
  const double rho2 = r[0] * r[0] + r[1] * r[1];
  return rho2 / (a * a) + r[2] * r[2] / (b * b) < 1.0;
}

bool far_from_epoch(double age_days, double max_age_days) {
  return std::fabs(age_days) > max_age_days;
}

int state_status(const double position_km[3], double age_days, double max_age_days) {
  int status = state_computed;
  if (below_surface(position_km)) status += state_below_surface;
  if (far_from_epoch(age_days, max_age_days)) status += state_far_from_epoch;
  return status;
}

const char* max_age_error(double max_age_days) {
  return max_age_days >= 0 ? nullptr : "must not be negative";
}

}  // namespace qeb2g::sgp4
