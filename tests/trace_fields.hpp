// Fields for the tracing tests: a centred tilted dipole in closed form, and
// that dipole plus the 1996 model's external field.
#pragma once

#include <cmath>

#include "qeb2g/t96.hpp"
#include "qeb2g/trace.hpp"
#include "t96/driver.hpp"

namespace qeb2g::trace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kB0 = 30000.0;  // equatorial surface field, nT

// A centred dipole whose northern axis, in GSM, leans by `tilt` toward +x.
struct Dipole {
  double tilt;
  Vec3 axis() const { return {std::sin(tilt), 0, std::cos(tilt)}; }
  static void field(const void* self, const double x[3], double b[3]) {
    const Vec3 m = static_cast<const Dipole*>(self)->axis();
    const double r2 = x[0] * x[0] + x[1] * x[1] + x[2] * x[2];
    const double mx = m[0] * x[0] + m[1] * x[1] + m[2] * x[2];
    const double f = kB0 / (r2 * r2 * std::sqrt(r2));
    for (int i = 0; i < 3; ++i) b[i] = f * (r2 * m[i] - 3 * mx * x[i]);
  }
  FieldFn fn() const { return {this, field}; }
  // Magnetic latitude (rad) and distance of a point.
  void lat_r(const Vec3& x, double& lat, double& r) const {
    const Vec3 m = axis();
    r = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    lat = std::asin((m[0] * x[0] + m[1] * x[1] + m[2] * x[2]) / r);
  }
  // The point at distance r, magnetic latitude lat, magnetic longitude phi
  // (from the x-z plane).
  Vec3 point(double r, double lat, double phi) const {
    const double c = std::cos(lat), s = std::sin(lat);
    const Vec3 sm{r * c * std::cos(phi), r * c * std::sin(phi), r * s};
    return {sm[0] * std::cos(tilt) + sm[2] * std::sin(tilt), sm[1],
            -sm[0] * std::sin(tilt) + sm[2] * std::cos(tilt)};
  }
};

// The dipole plus the 1996 model, at one tilt and parameter set: the pure
// evaluation (t96_field's bits on a fresh thread), its setup made per call.
struct DipoleT96 {
  Dipole dipole;
  t96::T96Params params;
  static void field(const void* self, const double x[3], double b[3]) {
    const DipoleT96& f = *static_cast<const DipoleT96*>(self);
    Dipole::field(&f.dipole, x, b);
    const float tilt = static_cast<float>(f.dipole.tilt);
    float e[3] = {NAN, NAN, NAN};
    if (t96::t96_inputs_valid(f.params, tilt))
      t96::t96_point_checked(t96::driver_setup(f.params, tilt), static_cast<float>(x[0]),
                             static_cast<float>(x[1]), static_cast<float>(x[2]), e[0], e[1], e[2]);
    for (int i = 0; i < 3; ++i) b[i] += e[i];
  }
  // The 1996 model's single precision: |B| to about 1e-7 of itself.
  FieldFn fn() const { return {this, field, 1e-7}; }
};

}  // namespace qeb2g::trace
