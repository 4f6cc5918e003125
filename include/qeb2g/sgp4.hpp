// qeb2g: the revised SGP4/SDP4 orbit propagator.
//
// The propagator of "Revisiting Spacetrack Report #3" (Vallado, Crawford,
// Hujsak, Kelso, AIAA 2006-6753): the near-Earth SGP4 of Spacetrack Report
// No. 3 (Hoots & Roehrich 1980) with the 2006 corrections, and for periods of
// 225 minutes or more SDP4's deep-space theory: secular and long-period
// lunar-solar terms, and the 12-hour and 24-hour geopotential resonances
// integrated from the epoch.  Positions (km) and velocities (km/s) are in
// TEME, the true-equator, mean-equinox frame the element sets are fitted in.
//
// Satellite is built once from an element set and never changes: propagation
// is const, keeps no state between calls and may run on any number of
// threads at once.  Results do not depend on the order or the thread of the
// calls.
//
// This is the model of the C++ API, the command-line tool and Python.  The
// Java host's getSatPosJNI keeps its own near-Earth model (qeb2g/orbit.hpp);
// docs/orbits.md compares the two.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "qeb2g/tle.hpp"
#include "qeb2g/constants.hpp"

namespace qeb2g::sgp4 {

// Error codes of the 2006 revision (1-6), plus 7 for a time the propagator
// does not accept.  A propagation with an error other than `decayed` gives no
// position: its vectors are NaN.
enum class Error : int {
  none = 0,
  mean_elements = 1,           // mean eccentricity outside [-0.001, 1) (or elements not finite)
  mean_motion = 2,             // mean motion <= 0
  perturbed_eccentricity = 3,  // eccentricity with the lunar-solar periodics outside [0, 1]
  semi_latus_rectum = 4,       // semi-latus rectum < 0
  suborbital = 5,              // epoch elements sub-orbital (perigee below the surface); a notice only
  decayed = 6,                 // radius below one Earth radius: the satellite has decayed
  time_range = 7,              // time not finite or more than max_minutes from the epoch
};

// message: a one-line English text for an error code (no newline).
const char* message(Error error);

// Largest |time since epoch| accepted, minutes (about 190 years).  It bounds
// the resonance integration (one step per 720 minutes).
inline constexpr double max_minutes = 1.0e8;

// Earth models of the revision.  TLE sets are fitted with WGS-72.
enum class Gravity {
  wgs72,     // WGS-72: mu 398600.8 km^3/s^2, radius 6378.135 km, ke from them
  wgs72old,  // WGS-72 with ke = 0.0743669161 as in Spacetrack Report No. 3
  wgs84,     // WGS-84: mu 398600.5, radius 6378.137, its J2, J3, J4
};

// Operation modes of the revision: `improved` (the default) computes the
// Greenwich sidereal time of the epoch by the IAU-82 formula and keeps the
// node of the low-inclination periodics as atan2 gives it; `afspc` uses the
// 1970-based sidereal time and the [0, 2 pi) node of the operational code.
enum class OpsMode : char { afspc = 'a', improved = 'i' };

struct Options {
  Gravity gravity = Gravity::wgs72;
  OpsMode opsmode = OpsMode::improved;
};

using Vec3 = std::array<double, 3>;

// State: one propagation's result.
struct State {
  Error error = Error::none;
  Vec3 position{};  // km, TEME
  Vec3 velocity{};  // km/s, TEME
};

namespace detail {
// Everything the propagator needs, computed once from the element set.
// Units: Earth radii, minutes, radians.
struct Model {
  // constants of the Earth model
  double radius, xke, j2, j3oj2, vkmpersec;
  // mean elements at epoch (mean motion un-Kozaied)
  double bstar, ecco, argpo, inclo, mo, no, nodeo;
  double ao;  // (ke / no)^(2/3), Earth radii
  double sinio, cosio;  // of inclo
  // near-Earth secular and drag terms
  double mdot, argpdot, nodedot, nodecf, cc1, cc4, cc5, t2cof, t3cof, t4cof, t5cof;
  double d2, d3, d4, omgcof, xmcof, eta, delmo, sinmao, xlcof, aycof;
  double con41, x1mth2, x7thm1;
  bool isimp;       // simplified drag (perigee below 220 km, or deep space)
  bool deep;        // period >= 225 minutes: SDP4
  bool afspc;       // opsmode 'a'
  int irez;         // resonance: 0 none, 1 24-hour (synchronous), 2 12-hour
  double gsto;      // Greenwich sidereal time at epoch, rad
  // deep-space long-period terms of one perturbing body: coefficients of
  // eccentricity, inclination, mean anomaly, perigee and node, and the
  // body's mean anomaly at epoch
  struct LongPeriod {
    double e2, e3, i2, i3, l2, l3, l4, gh2, gh3, gh4, h2, h3, zm0;
  };
  LongPeriod sun, moon;
  double dedt, didt, dmdt, dnodt, domdt;
  // resonance terms
  double d2201, d2211, d3210, d3222, d4410, d4422, d5220, d5232, d5421, d5433;
  double del1, del2, del3, xfact, xlamo;
};
}  // namespace detail

class Satellite {
 public:
  // Builds the propagator from an element set.  Elements that no propagation
  // can use (not finite, eccentricity outside [0, 1), mean motion <= 0) are
  // kept as status() mean_elements or mean_motion, which every propagation
  // then returns.  A perigee below the surface at epoch gives status()
  // suborbital and propagates normally.
  explicit Satellite(const tle::ElementSet& elements, Options options = {});

  // propagate: state at a time given as minutes since the epoch (negative:
  // before it).
  State propagate(double minutes) const;

  // at: state at a time given in days1950 (days since 1950-01-01 00:00 UT, the
  // library's scale; UTC as the element sets' epochs).
  State at(double days1950) const;

  double epoch_days1950() const { return epoch_days1950_; }  // epoch of the set, days1950 (tle::epoch_days1950)
  Error status() const { return status_; }
  bool deep_space() const { return model_.deep; }
  // 0: no resonance, 1: 24-hour (geosynchronous), 2: 12-hour (Molniya-type)
  int resonance() const { return model_.irez; }
  long catalog_number() const { return catalog_number_; }

 private:
  detail::Model model_{};
  double epoch_days1950_ = 0;
  long catalog_number_ = 0;
  Error status_ = Error::none;
};

// The status of a satellite's state at a time, one table for every front end
// (the tool's `sat`, `look` and Python's satellite_positions): 0 computed;
// a computed state may carry flags, which add up (3: both); -1 no state (no
// element set for the time, or a propagation error other than decay), with
// NaN vectors.  The propagator's own code stays in State::error.
inline constexpr int state_computed = 0;
inline constexpr int state_below_surface = 1;   // inside the WGS 84 ellipsoid
inline constexpr int state_far_from_epoch = 2;  // |time - epoch| above the age limit
inline constexpr int state_failed = -1;

// The age limit of a set (days from its epoch) unless the caller gives one.
inline constexpr double default_max_age_days = 30.0;

// below_surface: whether a position (km, geocentric, in a frame whose z axis
// is the Earth's rotation axis: TEME, GEI, GEO) lies inside the WGS 84
// ellipsoid; the rotation about z between these frames leaves it unchanged.
bool below_surface(const double position_km[3]);

// far_from_epoch: whether a time `age_days` from a set's epoch is past the
// age limit (|age_days| > max_age_days): flag state_far_from_epoch, and the
// warning of the tool's footprint rows.
bool far_from_epoch(double age_days, double max_age_days);

// state_status: the status of a computed state at `age_days` from the epoch
// of its set (negative: before it): state_below_surface and
// state_far_from_epoch (|age_days| > max_age_days) added up.
int state_status(const double position_km[3], double age_days, double max_age_days);

// max_age_error: why an age limit is refused ("must not be negative", also for
// NaN), or nullptr for a good one.  The front ends prefix their option's name.
const char* max_age_error(double max_age_days);

// Time scales: Julian date and the standard modified Julian date (JD -
// 2400000.5) to and from days1950 (days since 1950-01-01 00:00 = JD - 2433282.5).
inline constexpr double days1950_from_jd(double jd) { return jd - qeb2g::constants::jd_1950; }
inline constexpr double jd_from_days1950(double days1950) { return days1950 + qeb2g::constants::jd_1950; }
inline constexpr double days1950_from_mjd(double mjd) { return mjd - 33282.0; }
inline constexpr double mjd_from_days1950(double days1950) { return days1950 + 33282.0; }

// Batch propagation on the worker pool (bit-identical to one call at a
// time).  Each returns 0, or -1 when no worker thread could be started (the
// output is then not written).  `threads` below 1 means 1.  out.size() must
// equal the number of times or satellites; otherwise nothing is done and -1
// is returned.
//   propagate: one satellite at many times, minutes since its epoch
//   at:        one satellite at many times, days1950
int propagate(const Satellite& satellite, std::span<const double> minutes,
              std::span<State> out, int threads);
int at(const Satellite& satellite, std::span<const double> days1950, std::span<State> out,
       int threads);
// Many satellites at one time (days1950), or each at its own time (days1950[i] for
// satellites[i]).
int at(std::span<const Satellite> satellites, double days1950, std::span<State> out, int threads);
int at(std::span<const Satellite> satellites, std::span<const double> days1950,
       std::span<State> out, int threads);

}  // namespace qeb2g::sgp4
