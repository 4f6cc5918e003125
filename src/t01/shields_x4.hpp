// The box-harmonic shields, the tail modes and the Birkeland frames of four
// points at once, each point in a lane of
// an AVX register (shields_x4.cpp, built with -mavx): called only where
// t96::x4_available() is true.  Each point gets the bits of the one-point
// evaluation.
#pragma once

#include "t01/birk_terms.hpp"
#include "t01/sources.hpp"

namespace qeb2g::t01 {

// out[l] = shields(su, {x[l], y[l], z[l]}), l = 0..3.
void shields_x4(const ShieldSetup& su, const double x[4], const double y[4], const double z[4],
                ShieldFields out[4]);
// A point's tail modes, the frames of its two Birkeland systems and their
// cones deformed for each system and mode (at 2 (numb - 1) + mode - 1; the
// second modes' only with mode2).
struct LaneParts {
  V3 t1, t2;
  terms::BirkFrameT<double> f1, f2;
  terms::ConePairT<double> pairs[4];
};
// out[l] = the parts at {x[l], y[l], z[l]}, l = 0..3.
void parts_x4(const Tilt& t, const Shape& s, bool mode2, const double x[4], const double y[4],
              const double z[4], LaneParts out[4]);

}  // namespace qeb2g::t01
