// Angle reduction of the propagator: fmod(x, twopi), exactly, without the
// C library's general remainder loop (common/exact_fmod.hpp).
#pragma once

#include "common/exact_fmod.hpp"
#include "sgp4/constants.hpp"

namespace qeb2g::sgp4::detail {

inline constexpr qeb2g::detail::ExactFmod fmod_twopi_of{constants::twopi};

// fmod_twopi: fmod(x, twopi) for any double x, bit for bit.
inline double fmod_twopi(double x) { return fmod_twopi_of(x); }

}  // namespace qeb2g::sgp4::detail
