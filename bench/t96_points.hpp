// The point set of the 1996-model benchmarks: points along dipole-like field
// lines inside the model magnetopause, with the parameters held fixed as
// during a field-line trace (pdyn 2.5 nPa, Dst -30 nT, IMF by 2 nT, bz -3 nT,
// tilt 0.2 rad).
#pragma once

#include <cmath>
#include <vector>

#include "qeb2g/t96.hpp"
#include "t96/driver.hpp"

namespace t96_bench {

inline constexpr float kTilt = 0.2f;
inline constexpr qeb2g::t96::T96Params kParams{2.5f, -30.0f, 2.0f, -3.0f};

struct Point {
  float x, y, z;
};

// r = L cos^2(lat) on the shells L = 2.5 to 10 at every two hours of local
// time, magnetic latitudes -60 to 60 degrees, in SM turned into GSM by the
// tilt; points at or beyond the inner edge of the boundary layer are left
// out, so every point evaluates all the sources and no blend.
inline std::vector<Point> field_line_points() {
  using namespace qeb2g::t96;
  const double pi = 3.141592653589793, tilt = kTilt;
  const double k = std::pow(kParams.pdyn / 2.0, 0.14);
  std::vector<Point> points;
  for (double L = 2.5; L <= 10.0; L += 1.5) {
    for (int hour = 0; hour < 24; hour += 2) {
      const double phi = hour * (pi / 12.0) + pi;  // local time 0 h at -x
      for (int deg = -60; deg <= 60; deg += 15) {
        const double lat = deg * (pi / 180.0);
        const double r = L * std::cos(lat) * std::cos(lat);
        const double xs = r * std::cos(lat) * std::cos(phi);
        const double ys = r * std::cos(lat) * std::sin(phi);
        const double zs = r * std::sin(lat);
        const Point p{static_cast<float>(xs * std::cos(tilt) + zs * std::sin(tilt)),
                      static_cast<float>(ys),
                      static_cast<float>(zs * std::cos(tilt) - xs * std::sin(tilt))};
        if (magnetopause_zone(magnetopause_sigma(p.x, p.y, p.z, k)) == MagnetopauseZone::inside) {
          points.push_back(p);
        }
      }
    }
  }
  return points;
}

}  // namespace t96_bench
