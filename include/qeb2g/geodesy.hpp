// qeb2g: geodetic positions on the WGS84 ellipsoid and ground-station
// geometry.
//
// Frames and units:
//   GEO   the Earth-fixed geocentric Cartesian frame (x to the Greenwich
//         meridian on the equator, z to the north pole), km; velocities km/s.
//   geodetic  latitude (degrees, the angle of the ellipsoid's normal to the
//         equator, north positive), longitude (degrees east), height above the
//         ellipsoid along the normal (km).
//
// The GEO frame here is the Earth-fixed frame obtained from the equatorial
// frame of date by the Greenwich mean sidereal angle; polar motion (the pole
// of rotation wanders by at most about 0.3 arcseconds, 10 m at the surface,
// around the ellipsoid's axis) is neglected.
//
// Accuracy (WGS84, double precision): geo_to_geodetic returns latitude and
// height whose errors (latitude as arc length) are below 1e-9 km (1
// micrometre) from the centre to 1e6 km, and below 4e-16 of the distance
// beyond; geodetic_to_geo is exact to rounding.  See docs/geodesy.md.
#pragma once

#include <array>
#include <span>

namespace qeb2g::frames {
class Frames;
}

namespace qeb2g::geodesy {

using Vec3 = std::array<double, 3>;

// The WGS84 ellipsoid: semi-major axis a (km) and inverse flattening 1/f, the
// defining values of the World Geodetic System 1984 (NIMA TR8350.2); f, the
// first eccentricity squared e^2 = f (2 - f) and the semi-minor axis
// b = a (1 - f) derived from them.
inline constexpr double wgs84_a_km = 6378.137;
inline constexpr double wgs84_inverse_f = 298.257223563;
inline constexpr double wgs84_f = 1.0 / wgs84_inverse_f;
inline constexpr double wgs84_e2 = wgs84_f * (2.0 - wgs84_f);
inline constexpr double wgs84_b_km = wgs84_a_km * (1.0 - wgs84_f);

// Positions inside the Earth and angles no position has: the one check of the
// points every front end is given (the field models, frames and coordinate
// conversions compute at any point; they say nothing of it themselves).
//
// A position is below the surface when it lies more than surface_margin_km
// below the WGS84 ellipsoid wherever it is on it: when its geocentric distance
// is below deep_radius_km = b - 20 km = 6336.752 km (0.994593 RE of
// 6371.2 km).  The margin takes the deepest places where fields are measured
// (the ocean floor, 11 km; boreholes, 12 km).  The test is on the distance
// alone, so it reads the same in every geocentric frame at every time; near
// the equator a point may lie up to 41.4 km below the ellipsoid unflagged.
inline constexpr double surface_margin_km = 20.0;
inline constexpr double deep_radius_km = wgs84_b_km - surface_margin_km;

// below_surface_km, below_surface_re: the test for a geocentric position in
// km, or in Earth radii of 6371.2 km (false for a non-finite position).
bool below_surface_km(const Vec3& r_km);
bool below_surface_re(const Vec3& r_re);

// Status of a value computed at a position, as the tools report it per row:
// 0 computed; 1 computed, but the position lies below the surface (above);
// -1 the value is not finite (NaN or infinite: outside the model's domain,
// at the centre ...).
inline constexpr int point_computed = 0;
inline constexpr int point_below_surface = 1;
inline constexpr int point_not_finite = -1;
int point_status(bool below_surface, const Vec3& value);

// latitude_error, colatitude_error: nullptr for a latitude in [-90, 90] or a
// colatitude in [0, 180] degrees, else the message refusing it ("latitude
// beyond 90 degrees", "colatitude outside 0 to 180 degrees").  A NaN angle
// passes: its results are NaN, reported as not finite.
const char* latitude_error(double lat_deg);
const char* colatitude_error(double colat_deg);
// distance_error: nullptr, or "negative geocentric distance" for r < 0 (any
// unit); altitude_error: the same for an altitude (km) above the sphere of
// 6371.2 km, "altitude below -6371.2 km (beyond the centre)".
const char* distance_error(double r);
const char* altitude_error(double alt_km);

// A geodetic position.
struct Geodetic {
  double lat_deg = 0;    // geodetic latitude, degrees, [-90, 90]
  double lon_deg = 0;    // longitude, degrees east
  double height_km = 0;  // height above the ellipsoid along its normal, km
};

// Sine and cosine of an angle given in degrees.
struct SinCos {
  double sin = 0, cos = 1;
};

// sincos_deg: sine and cosine of an angle in degrees.
//   deg   angle, degrees (any finite value; NaN gives NaN)
// The angle is first reduced exactly to [-45, 45] degrees and a quadrant, so
// multiples of 90 degrees give exact 0 and +-1 (cos 90 = 0, not 6e-17).
SinCos sincos_deg(double deg);

// The local horizontal axes of a geodetic position, unit vectors in GEO:
// east, north and up (the ellipsoid's outward normal).
struct LocalAxes {
  Vec3 east, north, up;
};

// local_axes: east, north and up at geodetic latitude lat_deg, longitude
// lon_deg (degrees).  At the poles north is the direction of the meridian of
// lon_deg (towards the pole at the north pole it points along -lon).
LocalAxes local_axes(double lat_deg, double lon_deg);

// geodetic_to_geo: GEO position (km) of a geodetic position.
//   N = a / sqrt(1 - e^2 sin^2 lat)   (prime-vertical radius of curvature)
//   x = (N + h) cos lat cos lon,  y = (N + h) cos lat sin lon,
//   z = (N (1 - e^2) + h) sin lat.
Vec3 geodetic_to_geo(const Geodetic& g);

// geo_to_geodetic: geodetic position of a GEO point (km), also the
// sub-satellite point (ground track) of a satellite at r: latitude and
// longitude of the foot of the normal through r, and the height along it.
//   r   GEO position, km (finite; |r| below 1e40 km)
// returns latitude in [-90, 90], longitude atan2(y, x) in (-180, 180] degrees,
// height km.  The foot is the point of the ellipsoid nearest to r, so the
// result is unique and continuous everywhere except on the set (within 43 km
// of the centre, inside the evolute of the meridian ellipse) where two feet
// are equally near; there the one on the side of z's sign is returned, and on
// the polar axis (including the centre) latitude is +-90 by the sign of z and
// height |z| - b.  NaN components give NaN.
// Method: the height ratio k = (N (1 - e^2) + h) / N is the single positive
// root of  p / (k + e^2)^2 + q / k^2 = 1  (p = (x^2 + y^2) / a^2,
// q = (1 - e^2) z^2 / a^2), started from Vermeille's closed form (J. Geodesy
// 76, 451, 2002) outside the evolute and from its lower bound inside, and
// refined by Newton steps, which converge monotonically on this convex
// decreasing function; then tan lat = z (k + e^2) / (k sqrt(x^2 + y^2)) and
// h = (k + e^2 - 1) / k * sqrt(D^2 + z^2), D = k sqrt(x^2 + y^2) / (k + e^2).
Geodetic geo_to_geodetic(const Vec3& r);

// sub_point: the sub-satellite point (ground track) of a satellite at the
// time of `at`: geo_to_geodetic of its GEO position.
//   at      the frames of the time (qeb2g/frames.hpp)
//   r_gei   position in GEI (the equatorial frame of date, the frame of the
//           element sets' positions), km
Geodetic sub_point(const frames::Frames& at, const Vec3& r_gei);

// Batch forms over the worker pool, bit-identical to the scalar calls.
// Outputs must have the inputs' size; return 0, or -1 (nothing computed) when
// the sizes differ or no worker thread could be started.  threads below 1
// means 1.
int geodetic_to_geo(std::span<const Geodetic> g, std::span<Vec3> r, int threads);
int geo_to_geodetic(std::span<const Vec3> r, std::span<Geodetic> g, int threads);

// Where a satellite is seen from a ground station.
struct Look {
  double azimuth_deg = 0;      // from north, clockwise (towards east), [0, 360)
  double elevation_deg = 0;    // above the station's horizon plane (normal to
                               // the ellipsoid's normal), [-90, 90]
  double range_km = 0;         // distance station -> satellite, km
  double range_rate_km_s = 0;  // d(range)/dt, km/s, positive when receding
};

// A ground station at a geodetic position: built once, read from any thread.
class Station {
 public:
  explicit Station(const Geodetic& site);

  const Geodetic& site() const { return site_; }
  // The station's GEO position, km.
  const Vec3& position_geo() const { return r_; }
  // Its east, north, up axes in GEO.
  const LocalAxes& axes() const { return axes_; }

  // look_geo: azimuth, elevation, range and range rate of a satellite.
  //   r_geo   satellite position, GEO, km
  //   v_geo   satellite velocity relative to the rotating Earth (GEO), km/s
  // With d = r_geo - station, (E, N, U) its components on east, north, up:
  // azimuth atan2(E, N), elevation atan2(U, sqrt(E^2 + N^2)), range |d|,
  // range rate d . v_geo / |d| (the station is at rest in GEO).  Straight
  // up or down (the horizontal part within the rounding of d, about 2e-15 of
  // |r_geo| + |station|) the azimuth is 0.
  // At zero range the range rate is NaN.
  Look look_geo(const Vec3& r_geo, const Vec3& v_geo) const;

  // look: the same from the satellite's GEI state at the time of `at`.
  //   at      the frames of the time (qeb2g/frames.hpp)
  //   r_gei   position, GEI (equatorial frame of date, as SGP4 gives), km
  //   v_gei   velocity, GEI, km/s
  // The state is turned to GEO by the frames (the mean sidereal angle, and
  // the Earth's rotation taken out of the velocity), then look_geo.
  Look look(const frames::Frames& at, const Vec3& r_gei, const Vec3& v_gei) const;

  // Batch form: look_geo of every (r_geo[i], v_geo[i]); all three spans the
  // same size.  Returns as the batch conversions above.
  int look_geo(std::span<const Vec3> r_geo, std::span<const Vec3> v_geo, std::span<Look> out,
               int threads) const;

 private:
  Geodetic site_;
  Vec3 r_;
  LocalAxes axes_;
  double station_distance_;  // |station|, km
};

}  // namespace qeb2g::geodesy
