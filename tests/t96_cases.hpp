// The fixed cases of the 1996 model's pinned results: points, tilts and
// driving parameters from a fixed integer generator.  The cases use only +,
// -, *, / and sqrt on integers, so they are the same on every IEEE machine.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "qeb2g/t96.hpp"
#include "t96/vec.hpp"

namespace t96_cases {

using qeb2g::t96::T96Params;
using qeb2g::t96::Vec3;

constexpr int kCases = 4000;

// splitmix64: a fixed integer sequence; uniform doubles from its top 53 bits.
struct Generator {
  std::uint64_t s;
  std::uint64_t next() {
    std::uint64_t z = (s += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  double in(double lo, double hi) { return lo + (hi - lo) * unit(); }
  // A direction uniform on the sphere, by rejection from the cube.
  Vec3 direction() {
    for (;;) {
      const Vec3 d{in(-1, 1), in(-1, 1), in(-1, 1)};
      const double n2 = d.x * d.x + d.y * d.y + d.z * d.z;
      if (n2 > 1e-4 && n2 <= 1.0) {
        const double n = std::sqrt(n2);
        return {d.x / n, d.y / n, d.z / n};
      }
    }
  }
};

// One case: the model's float inputs, and the double point and tilt at which
// the sources are evaluated directly.
struct Case {
  float x, y, z, tilt;
  T96Params params;
  Vec3 p;
  double psi;
};

// Points of four kinds, in turn: anywhere in a box around the magnetosphere;
// on spherical shells near the Earth (the Region-1 oval and its zones, the
// Region-2 bands); on dipole field lines r = L cos^2(lat); on the planes
// y = 0 or z = 0 and on the x axis.  Tilts mostly in [-0.7, 0.7], some 0;
// driving parameters over the model's range, with zero and one-sided IMF.
inline std::vector<Case> cases() {
  Generator g{0x7396b17e5c0ffee5ull};
  std::vector<Case> out;
  out.reserve(kCases);
  for (int n = 0; n < kCases; ++n) {
    Vec3 p;
    switch (n % 4) {
      case 0:
        do {
          p = {g.in(-40.0, 15.0), g.in(-25.0, 25.0), g.in(-25.0, 25.0)};
        } while (p.x * p.x + p.y * p.y + p.z * p.z < 1.5 * 1.5);
        break;
      case 1: {
        const Vec3 d = g.direction();
        const double r = g.in(1.3, 12.0);
        p = {r * d.x, r * d.y, r * d.z};
        break;
      }
      case 2: {
        const Vec3 d = g.direction();
        const double r = g.in(2.0, 12.0) * (1.0 - d.z * d.z);
        p = r < 1.3 ? Vec3{1.3 * d.x, 1.3 * d.y, 1.3 * d.z} : Vec3{r * d.x, r * d.y, r * d.z};
        break;
      }
      default: {
        p = {g.in(-30.0, 11.0), g.in(-15.0, 15.0), g.in(-15.0, 15.0)};
        const int plane = static_cast<int>(g.next() % 3);
        if (plane == 0) p.y = 0.0;
        if (plane == 1) p.z = 0.0;
        if (plane == 2) p.y = p.z = 0.0;
        if (std::fabs(p.x) < 1.5 && plane == 2) p.x = -1.5;
        break;
      }
    }
    Case c;
    c.p = p;
    c.psi = (n % 17 == 0) ? 0.0 : g.in(-0.7, 0.7);
    c.x = static_cast<float>(p.x);
    c.y = static_cast<float>(p.y);
    c.z = static_cast<float>(p.z);
    c.tilt = static_cast<float>(c.psi);
    c.params.pdyn = static_cast<float>(g.in(0.5, 12.0));
    c.params.dst = static_cast<float>(g.in(-200.0, 30.0));
    c.params.by_imf = static_cast<float>(g.in(-15.0, 15.0));
    c.params.bz_imf = static_cast<float>(g.in(-15.0, 15.0));
    switch (n % 23) {
      case 0: c.params.by_imf = c.params.bz_imf = 0.0f; break;
      case 1: c.params.by_imf = 0.0f; c.params.bz_imf = std::fabs(c.params.bz_imf); break;
      case 2: c.params.by_imf = 0.0f; c.params.bz_imf = -std::fabs(c.params.bz_imf); break;
      default: break;
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace t96_cases
