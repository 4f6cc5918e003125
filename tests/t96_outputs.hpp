// The 1996 model's results at the pinned cases (tests/t96_cases.hpp), from
// the library's build (library_outputs) and from the reference build with the
// C library's elementary functions (reference_outputs); both evaluate every
// case in order on a fresh thread, so the per-thread caches see the same
// history.  Plain numbers only: the two builds' types live in different
// namespaces.
#pragma once

#include <vector>

namespace t96_outputs {

// The five sources in the driver's order, three components each (the ring
// current and tail modes 2 and 3 for the second).
constexpr int kSources = 7;
constexpr const char* kSourceNames[kSources] = {"dipole_shield", "ring current", "tail mode 2",
                                                "tail mode 3",   "region1_field", "region2_field",
                                                "interconnection_field"};

struct Outputs {
  float model[3];               // t96_field, nT
  double source[kSources][3];   // unit-amplitude source fields
};

std::vector<Outputs> library_outputs();
std::vector<Outputs> reference_outputs();

}  // namespace t96_outputs
