// The 1996 model at four points at once (field_x4.cpp, built for AVX): each
// AVX register holds one quantity of four points, every formula of the
// scalar model applied lane by lane with the same IEEE operations, so every
// point gets the bits of t96_point (and of t96_field) at that point.
#pragma once

#include <cstddef>

#include "t96/driver.hpp"

namespace qeb2g::t96 {

// x4_available: true when this build has the four-lane evaluation and the
// CPU and operating system support AVX; decided once.  Nothing of
// t96_points_x4 may run where it is false.
bool x4_available();

// allow_x4: with false, x4_available() answers false from then on (true
// restores it): for tests of the scalar path on a machine with AVX.
void allow_x4(bool allowed);

// The four-lane code, in the namespace of its instruction set (AVX,
// field_x4.cpp): t96_points_x4 is its one entry.
namespace avx {

// t96_points_x4: t96_point at the four points (x[i], y[i], z[i]), GSM, RE,
//   into (bx[i], by[i], bz[i]), nT; s from driver_setup.  A point that is not
//   finite gives NaN, as t96_field.  A pure function, as t96_point.
// Notes: lanes on different sides of a branch are evaluated on both sides
//   and blended; the few rare branches taken lane by lane with the scalar
//   code are listed in field_x4.cpp.
void t96_points_x4(const DriverSetup& s, const float x[4], const float y[4], const float z[4],
                   float bx[4], float by[4], float bz[4]);

}  // namespace avx

// t96_points: t96_point_checked at the n points pos[i] (x, y, z GSM, RE)
//   into b[i] (nT), in groups of four by t96_points_x4 where x4_available(),
//   the rest one at a time: the same bits either way.  The batch's and the
//   Python layer's ranges of one parameter set and tilt.
void t96_points(const DriverSetup& s, const float (*pos)[3], float (*b)[3], std::size_t n);

}  // namespace qeb2g::t96
