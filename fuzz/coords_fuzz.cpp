// libFuzzer target: the time, solar, magnetic-coordinate and SGP4
// computations over arbitrary doubles and ints, several calls per input.
//
// Input: records of one selector byte and the call's arguments (see
// byte_reader.hpp; the top bit of the selector asks for the compact form).
//
// Properties checked besides the sanitizers' (no undefined behaviour, no
// overrun, no hang):
//   sm_to_mlat     a finite position gives a local time in [0, 24) and a
//                  latitude within +-90 degrees (or NaN: the origin)
//   date_jtime     for any ints the day number ends in .5
//   mod2pi/mod360  a finite angle is reduced to [0, P) / [0, 360)
//   gha            a finite jtime (day below 1e100, fraction below 1e300 in
//                  magnitude, where the polynomial cannot overflow) gives
//                  [0, 360)
//   earth_vect     z is exactly 0 when x and y are finite; within 2000 years
//                  of 2000 both vectors have lengths of 1.45e8 to 1.55e8 km
//   rmatrix(3)     a finite angle gives entries in [-1, 1]
//   Nsgp4          returns 0; the batch form equals scalar calls
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "byte_reader.hpp"
#include "qeb2g/batch.hpp"
#include "qeb2g/magcoords.hpp"
#include "qeb2g/orbit.hpp"
#include "qeb2g/solar.hpp"
#include "qeb2g/time.hpp"

namespace {

using namespace qeb2g;
using fuzz::ByteReader;
using fuzz::require;
using fuzz::same3;

// The stored period of mod2pi.
constexpr double kPeriod = 6.28318530717946;

// A jtime.  Compact form: a day at 0h from about 1800 to 2200 and a fraction
// of the day in [0, 1].
void read_jtime(ByteReader& in, bool compact, double jt[2]) {
  if (compact) {
    jt[0] = std::floor(in.scaled(2378496.0, 2524593.0)) + 0.5;
    jt[1] = in.scaled(0.0, 1.0);
  } else {
    jt[0] = in.raw<double>();
    jt[1] = in.raw<double>();
  }
}

void op_sm_to_mlat(ByteReader& in, bool compact) {
  double sm[3];
  for (double& c : sm) c = in.real(compact, -100.0, 100.0);
  if (!in.ok()) return;
  double altitude, latitude, local_time;
  mag::sm_to_mlat(sm, altitude, latitude, local_time);
  if (fuzz::all_finite(sm, 3)) {
    require(local_time >= 0.0 && local_time < 24.0, "sm_to_mlat: local time in [0, 24)");
    require(!(std::fabs(latitude) > 90.0), "sm_to_mlat: latitude within +-90");
  }
}

void op_mlat_to_sm(ByteReader& in, bool compact) {
  const double altitude = in.real(compact, -7000.0, 700000.0);
  const double latitude = in.real(compact, -100.0, 100.0);
  const double local_time = in.real(compact, -30.0, 50.0);
  if (!in.ok()) return;
  double sm[3];
  mag::mlat_to_sm(altitude, latitude, local_time, sm);
}

void check_gha(const double jt[2]) {
  const double g = time::gha(jt);
  if (std::isfinite(jt[0]) && std::isfinite(jt[1]) && std::fabs(jt[0]) <= 1e100 &&
      std::fabs(jt[1]) <= 1e300)
    require(g >= 0.0 && g < 360.0, "gha in [0, 360)");
}

void op_gha(ByteReader& in, bool compact) {
  double jt[2];
  read_jtime(in, compact, jt);
  if (!in.ok()) return;
  check_gha(jt);
}

void op_date(ByteReader& in, bool compact) {
  int year, month, day;
  if (compact) {
    year = static_cast<int>(in.scaled(1800.0, 2200.0));
    month = static_cast<int>(in.scaled(-2.0, 14.0));
    day = static_cast<int>(in.scaled(-1.0, 33.0));
  } else {
    year = in.raw<std::int32_t>();
    month = in.raw<std::int32_t>();
    day = in.raw<std::int32_t>();
  }
  const double hour = in.real(compact, 0.0, 24.0);
  const double minute = in.real(compact, 0.0, 60.0);
  const double second = in.real(compact, 0.0, 60.0);
  if (!in.ok()) return;
  double jt[2], days1950;
  time::date_jtime(year, month, day, hour, minute, second, jt);
  require(jt[0] - std::floor(jt[0]) == 0.5, "date_jtime: the day number ends in .5");
  time::mjd_jtime(jt, days1950);
  check_gha(jt);
}

void op_reduce(ByteReader& in, bool compact) {
  double jt[2];
  read_jtime(in, compact, jt);
  const double radians = in.real(compact, -20.0, 20.0);
  const double degrees = in.real(compact, -1000.0, 1000.0);
  if (!in.ok()) return;
  double days1950;
  time::mjd_jtime(jt, days1950);
  const double r = time::mod2pi(radians);
  const double d = time::mod360(degrees);
  if (std::isfinite(radians)) require(r >= 0.0 && r < kPeriod, "mod2pi in [0, P)");
  if (std::isfinite(degrees)) require(d >= 0.0 && d < 360.0, "mod360 in [0, 360)");
}

double length(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

void op_solar(ByteReader& in, bool compact) {
  double jt[2];
  read_jtime(in, compact, jt);
  if (!in.ok()) return;
  double earth[3], sun[3];
  time::earth_vect(jt, earth);
  time::sun_vect(jt, sun);
  time::delta_t(jt);
  time::obliquity(jt);
  if (std::isfinite(earth[0]) && std::isfinite(earth[1]))
    require(earth[2] == 0.0, "earth_vect: z is exactly 0");
  if (std::fabs(jt[0] - 2451545.0) <= 2000 * 365.25 && jt[1] >= 0.0 && jt[1] <= 1.0) {
    const double e = length(earth), s = length(sun);
    require(e >= 1.45e8 && e <= 1.55e8, "earth_vect: a full heliocentric distance");
    require(s >= 1.45e8 && s <= 1.55e8, "sun_vect: a full geocentric distance");
  }
}

bool entries_in_unit_range(const time::Mat3 m) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!(std::fabs(m[i][j]) <= 1.0)) return false;
  return true;
}

void op_rotation(ByteReader& in, bool compact) {
  double angle[3];
  time::Axis axis[3];
  for (int i = 0; i < 3; ++i) {
    angle[i] = in.real(compact, -720.0, 720.0);
    axis[i] = static_cast<time::Axis>(in.byte() % 3);
  }
  const double e = in.real(compact, -1.5, 1.5);
  const double mean_anomaly = in.real(compact, -720.0, 720.0);
  if (!in.ok()) return;
  time::Mat3 m, m3;
  time::rmatrix(angle[0], axis[0], m);
  time::rmatrix3(angle[0], axis[0], angle[1], axis[1], angle[2], axis[2], m3);
  time::kepler(e, mean_anomaly);
  if (std::isfinite(angle[0])) require(entries_in_unit_range(m), "rmatrix: entries in [-1, 1]");
}

// An element set and a time.  Compact form: rates, drag, angles,
// eccentricity and mean motion over the ranges element files carry, tsince
// within +-1e5 minutes.
orbit::relem read_elements(ByteReader& in, bool compact) {
  orbit::relem e{};
  e.xndt2o = in.real(compact, -1e-3, 1e-3);
  e.xndd6o = in.real(compact, -1e-5, 1e-5);
  e.bstar = in.real(compact, -1e-3, 1e-3);
  e.xincl = in.real(compact, 0.0, 180.0);
  e.xnodeo = in.real(compact, 0.0, 360.0);
  e.eo = in.real(compact, 0.0, 0.99);
  e.omegao = in.real(compact, 0.0, 360.0);
  e.xmo = in.real(compact, 0.0, 360.0);
  e.xno = in.real(compact, 0.05, 17.0);
  return e;
}

void op_sgp4(ByteReader& in, bool compact) {
  const orbit::relem e = read_elements(in, compact);
  const double tsince = in.real(compact, -1e5, 1e5);
  if (!in.ok()) return;
  orbit::sgp_state state;
  orbit::Sgp(e, state);
  double position[3], velocity[3];
  require(orbit::Nsgp4(tsince, state, position, velocity) == 0, "Nsgp4 returns 0");
}

void op_sgp4_batch(ByteReader& in, bool compact) {
  const int threads = 1 + in.byte() % 4;
  const std::size_t n = 1 + in.byte() % 4;
  const orbit::relem e = read_elements(in, compact);
  double tsince[4];
  for (std::size_t i = 0; i < n; ++i) tsince[i] = in.real(compact, -1e5, 1e5);
  if (!in.ok()) return;
  orbit::sgp_state state;
  orbit::Sgp(e, state);
  batch::Vec3 position[4], velocity[4];
  int status[4];
  if (!fuzz::batch_ran(
          batch::Nsgp4(state, {tsince, n}, {position, n}, {velocity, n}, {status, n}, threads)))
    return;
  for (std::size_t i = 0; i < n; ++i) {
    double p[3], v[3];
    const int s = orbit::Nsgp4(tsince[i], state, p, v);
    require(s == status[i] && same3(p, position[i].data()) && same3(v, velocity[i].data()),
            "batch Nsgp4 equals scalar calls");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::for_each_record(data, size, [](int selector, ByteReader& in, bool compact) {
    switch (selector % 9) {
      case 0: op_sm_to_mlat(in, compact); break;
      case 1: op_mlat_to_sm(in, compact); break;
      case 2: op_gha(in, compact); break;
      case 3: op_date(in, compact); break;
      case 4: op_reduce(in, compact); break;
      case 5: op_solar(in, compact); break;
      case 6: op_rotation(in, compact); break;
      case 7: op_sgp4(in, compact); break;
      case 8: op_sgp4_batch(in, compact); break;
    }
  });
  return 0;
}
