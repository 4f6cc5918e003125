// The box-harmonic shields and the tail modes of four points at once, each point in a lane of
// an AVX register (shields_x4.cpp, built with -mavx): called only where
// t96::x4_available() is true.  Each point gets the bits of shields() and
// tail_modes().
#pragma once

#include "t01/sources.hpp"

namespace qeb2g::t01 {

// out[l] = shields(su, {x[l], y[l], z[l]}), l = 0..3.
void shields_x4(const ShieldSetup& su, const double x[4], const double y[4], const double z[4],
                ShieldFields out[4]);
// b1[l], b2[l] = tail_modes at {x[l], y[l], z[l]}, l = 0..3.
void tail_modes_x4(const Tilt& t, const Shape& s, const double x[4], const double y[4],
                   const double z[4], V3 b1[4], V3 b2[4]);

}  // namespace qeb2g::t01
