// Constants of the revised SGP4/SDP4 as published (Vallado et al. 2006,
// Spacetrack Report No. 3).  Units: Earth radii, minutes, radians.
#pragma once

#include "qeb2g/constants.hpp"

namespace qeb2g::sgp4::constants {

inline constexpr double pi = qeb2g::constants::pi;
inline constexpr double twopi = 2.0 * pi;
inline constexpr double deg2rad = pi / 180.0;
inline constexpr double x2o3 = 2.0 / 3.0;
inline constexpr double minutes_per_day = 1440.0;
// Revolutions per day to radians per minute: 1440 / (2 pi) rev/day per rad/min.
inline constexpr double xpdotp = minutes_per_day / twopi;

// Earth models.  ke = 60 / sqrt(radius^3 / mu) (Earth radii^1.5 per minute);
// WGS-72 "old" keeps the value of Spacetrack Report No. 3.
struct EarthModel {
  double mu;      // km^3/s^2
  double radius;  // km
  double xke;     // sqrt(mu) in Earth radii^1.5 per minute
  double j2, j3, j4;
};

// Density function: s = 78 km and q0 = 120 km above the surface.
inline constexpr double s_km = 78.0;
inline constexpr double q0_km = 120.0;

// Lunar-solar constants of SDP4.
inline constexpr double zns = 1.19459e-5;     // solar mean motion, rad/min
inline constexpr double zes = 0.01675;        // solar eccentricity
inline constexpr double znl = 1.5835218e-4;   // lunar mean motion, rad/min
inline constexpr double zel = 0.05490;        // lunar eccentricity
inline constexpr double c1ss = 2.9864797e-6;  // solar perturbation coefficient
inline constexpr double c1l = 4.7968065e-7;   // lunar perturbation coefficient
inline constexpr double zsinis = 0.39785416;  // sin and cos of the obliquity
inline constexpr double zcosis = 0.91744867;
inline constexpr double zcosgs = 0.1945905;   // cos and sin of the solar perigee
inline constexpr double zsings = -0.98088458;

// Geopotential resonance constants.
inline constexpr double q22 = 1.7891679e-6;
inline constexpr double q31 = 2.1460748e-6;
inline constexpr double q33 = 2.2123015e-7;
inline constexpr double root22 = 1.7891679e-6;
inline constexpr double root44 = 7.3636953e-9;
inline constexpr double root54 = 2.1765803e-9;
inline constexpr double root32 = 3.7393792e-7;
inline constexpr double root52 = 1.1428639e-7;
inline constexpr double rptim = 4.37526908801129966e-3;  // Earth rotation rate, rad/min
inline constexpr double fasx2 = 0.13130908;
inline constexpr double fasx4 = 2.8843198;
inline constexpr double fasx6 = 0.37448087;
inline constexpr double g22 = 5.7686396;
inline constexpr double g32 = 0.95240898;
inline constexpr double g44 = 1.8014998;
inline constexpr double g52 = 1.0508330;
inline constexpr double g54 = 4.4108898;
inline constexpr double stepp = 720.0;     // integration step, minutes
inline constexpr double stepn = -720.0;
inline constexpr double step2 = 259200.0;  // stepp^2 / 2

}  // namespace qeb2g::sgp4::constants
