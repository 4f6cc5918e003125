// qeb2g: the geophysical coordinate frames of one time and the dipole tilt.
//
// Every frame is geocentric and right-handed; each is fixed by two
// directions of the time (Russell 1971, "Geophysical coordinate
// transformations"; Hapgood 1992, "Space physics coordinate transformations:
// a user guide"):
//
//   GEI  equatorial of date: z to the north celestial pole, x to the mean
//        vernal equinox of date.  The frame of the element sets' positions and
//        of qeb2g::time::sun_vect.
//   GEO  geographic: GEI turned about z by the Greenwich mean sidereal angle
//        qeb2g::time::gha; x to the Greenwich meridian.  Earth-fixed.
//   MAG  geomagnetic: z along the northern pole of the IGRF's centred dipole
//        of the time (from g_1^0, g_1^1, h_1^1), y perpendicular to the
//        geographic and dipole axes (y = z_GEO x z / |..|).  Earth-fixed.
//   GSE  geocentric solar ecliptic: x to the Sun (sun_vect), z to the
//        north pole of the ecliptic of date (mean obliquity
//        qeb2g::time::obliquity).
//   GSM  geocentric solar magnetospheric: x to the Sun, the dipole axis in
//        the x-z plane (z towards its northern pole).  The frame of the 1987,
//        1989 and 1996 external field models.
//   SM   solar magnetic: z along the dipole's northern pole, the Sun in the
//        x-z plane (x > 0 towards it); y shared with GSM.  The frame of
//        qeb2g::mag::sm_to_mlat / mlat_to_sm.
//   GSW  geocentric solar wind: GSM with x against the solar-wind flow of a
//        given velocity (aberrated), the dipole axis in the x-z plane; equal to
//        GSM for a purely radial (anti-sunward) wind.
//
// Positions and vectors may be in any unit (km, Earth radii, nT); they are
// only rotated.  Velocities (convert_state) are km/s with positions in km.
//
// Time: jtime (qeb2g/time.hpp: Julian day at 0h UT and the fraction of the
// day) or days1950 (days since 1950-01-01 00:00 UT), UT throughout.  The IGRF
// dipole needs a time in 1900.0..2030.0: outside it MAG, GSM, SM, GSW and the
// tilt are NaN (valid() false); GEI, GEO and GSE stay defined.
//
// Accuracy: the directions are those of the project's mean sidereal angle
// (IAU 1982, no nutation, no polar motion) and its low-precision Sun (about
// 0.01 degree); other toolkits using apparent sidereal time, a precise solar
// ephemeris or nutation differ by arcseconds to some tens of arcseconds.
#pragma once

#include <array>
#include <numbers>
#include <optional>
#include <span>
#include <string_view>

#include "qeb2g/igrf.hpp"

namespace qeb2g::frames {

using Vec3 = std::array<double, 3>;
using Matrix = std::array<Vec3, 3>;  // rows

enum class Frame { gei, geo, mag, gse, gsm, sm, gsw };
inline constexpr int frame_count = 7;

// Lower-case name of a frame ("gei", "geo", ...), and the frame of a name
// (case-insensitive); nothing for an unknown name.
std::string_view name(Frame f);
std::optional<Frame> frame_named(std::string_view name);

// Rotation rate of the Earth, rad/s, consistent with qeb2g::time::gha: its
// 24.0657098232 sidereal hours per day of UT, 2 pi / 24 rad per sidereal hour.
inline constexpr double earth_rotation_rate = 24.0657098232 * (std::numbers::pi / 12.0) / 86400.0;

// The solar-wind velocity GSW uses unless told otherwise: 400 km/s radially
// away from the Sun (GSE), which makes GSW equal to GSM.
inline constexpr Vec3 radial_wind_gse = {-400.0, 0.0, 0.0};

// The dipole tilt: the angle between the dipole's northern pole and the z
// axis of GSM (or GSW), positive when that pole leans towards the Sun
// (northern summer); sin = dipole . x.  The sign convention of the 1987, 1989
// and 1996 field models (their tilt argument, or its sine and cosine).
struct Tilt {
  double angle;  // radians, in [-pi/2, pi/2]
  double sin;
  double cos;    // >= 0
};

// jtime_of_days1950: the jtime of a time in days1950, jt[0] the Julian day at 0h UT of its day
// (floor(days1950) + 2433282.5), jt[1] the fraction of the day.
void jtime_of_days1950(double days1950, double jt[2]);

class Frames {
 public:
  // The frames at jtime `jt` (UT).
  //   solar_wind_gse  solar-wind velocity, km/s, GSE, as seen from the Earth
  //                   (for GSW; add +29.78 km/s to y for the aberration by
  //                   the Earth's orbital motion)
  //   model           the IGRF whose dipole defines MAG, GSM, SM and GSW
  explicit Frames(const double jt[2], const Vec3& solar_wind_gse = radial_wind_gse,
                  const igrf::Model& model = igrf::Model::igrf14());
  // The frames at a time in days1950 (days since 1950-01-01 00:00 UT).
  static Frames at_days1950(double days1950, const Vec3& solar_wind_gse = radial_wind_gse,
                       const igrf::Model& model = igrf::Model::igrf14());

  bool valid() const { return valid_; }
  double days1950() const { return days1950_; }
  double gha_deg() const { return gha_deg_; }              // qeb2g::time::gha of the time
  double obliquity_deg() const { return obliquity_deg_; }  // qeb2g::time::obliquity

  // axes: the unit axes x, y, z of frame f (the rows), in GEI: for a vector
  // v_GEI, v_f = axes(f) . v_GEI.
  const Matrix& axes(Frame f) const { return axes_[static_cast<int>(f)]; }
  // The northern dipole pole (unit, GEI) and the direction of the Sun (unit, GEI).
  const Vec3& dipole_gei() const { return axes_[static_cast<int>(Frame::sm)][2]; }
  const Vec3& sun_gei() const { return axes_[static_cast<int>(Frame::gse)][0]; }

  // rotation: the matrix R with v_to = R . v_from.
  Matrix rotation(Frame from, Frame to) const;

  // convert: a position or vector (any unit) from one frame to another.
  Vec3 convert(Frame from, Frame to, const Vec3& v) const;

  // convert_state: position r (km) and velocity v (km/s) of a point.  Between
  // the Earth-fixed frames (GEO, MAG) and the others the Earth's rotation is
  // included, v_GEO = R v_GEI - omega x r_GEO with omega = earth_rotation_rate
  // about z_GEO: the velocity in GEO and MAG is relative to the rotating
  // Earth, in the others relative to GEI axes (GSE, GSM, SM and GSW turn
  // slowly, at most ~1e-5 rad/s as the dipole swings about the Sun line in a
  // day; that rotation is not added).
  void convert_state(Frame from, Frame to, const Vec3& r, const Vec3& v, Vec3& r_to,
                     Vec3& v_to) const;

  // The dipole tilt in GSM, and the one in GSW (the dipole's angle to the
  // GSW z axis; equal to tilt() for a radial wind).
  const Tilt& tilt() const { return tilt_; }
  const Tilt& gsw_tilt() const { return gsw_tilt_; }

  // convert over many vectors on the worker pool (threads as in
  // qeb2g/batch.hpp), bit-identical to convert one at a time.  Returns 0,
  // or -1 (nothing computed) when out.size() differs from in.size() or no
  // worker could be started.
  int convert(Frame from, Frame to, std::span<const Vec3> in, std::span<Vec3> out,
              int threads) const;

 private:
  void build(const double jt[2], const Vec3& solar_wind_gse, const igrf::Model& model);
  Matrix axes_[frame_count] = {};
  Tilt tilt_ = {}, gsw_tilt_ = {};
  double days1950_ = 0, gha_deg_ = 0, obliquity_deg_ = 0;
  bool valid_ = false;
};

}  // namespace qeb2g::frames
