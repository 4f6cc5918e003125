// The library's 1996 model against its plain transcription.
//
// The library evaluates the model's exponentials, sines and cosines two at a
// time with 1-ulp vector functions, its logarithms and arc tangents with
// 3.5-ulp ones (src/t96/vmath.hpp); the
// reference build of the same sources takes every one from the C library
// (and is itself pinned bit for bit to the first straightforward build by
// t96_bitexact_test).  At the pinned cases:
//   - the model's float results are identical in at least 99.9 % of the
//     cases and within 2 float ulps in every case;
//   - every source's double components are within its stated tolerance of
//     the reference (kTolerance: 1e-13, or up to 1e-9 for the sources whose
//     terms cancel), relative above 1 and absolute below;
//   - the library's results hash to one fixed value on every machine (no
//     path depends on the CPU's vector extensions).

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "t96_outputs.hpp"

namespace {

using t96_outputs::kSourceNames;
using t96_outputs::kSources;
using t96_outputs::Outputs;

// Distance in units in the last place between two finite floats of any sign.
std::int64_t float_ulps(float a, float b) {
  auto ordered = [](float f) {
    std::int32_t i;
    std::memcpy(&i, &f, sizeof i);
    return i < 0 ? -static_cast<std::int64_t>(i & 0x7fffffff) : static_cast<std::int64_t>(i);
  };
  return std::llabs(ordered(a) - ordered(b));
}

bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// 64-bit FNV-1a over the bytes of every result, in case order.
std::uint64_t hash_of(const std::vector<Outputs>& v) {
  std::uint64_t h = 14695981039346656037ull;
  auto add = [&h](const void* p, std::size_t n) {
    const unsigned char* c = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) {
      h ^= c[i];
      h *= 1099511628211ull;
    }
  };
  for (const Outputs& o : v) {
    add(o.model, sizeof o.model);
    add(o.source, sizeof o.source);
  }
  return h;
}

// The library's results at the pinned cases.  Every elementary function of
// the library's build is SLEEF 3.5.1's, and the rest is IEEE arithmetic
// without contraction, so this holds on any machine, whatever its C library
// or vector extensions.
constexpr std::uint64_t kLibraryHash = 0x256b13e7e3d20d7full;

// The stated tolerance of each source: |library - reference| <= tol *
// max(|reference|, 1), so relative above 1 and absolute below.  1e-13 for
// the dipole shield, tail mode 2 and Region 2.  The other sources sum terms
// that cancel by several orders of magnitude: the interconnection table holds
// amplitudes near 9e6 for fields of order 1, the shields of Region 1 and tail
// mode 3 amplitudes in the thousands, and every shield's exponentials grow
// sunward, where its terms cancel most; there a change of 1 ulp (1.1e-16) in
// one exponential moves the sum by 1e-12 to 1e-9 of it.  Measured at the
// pinned cases: ring current 9.1e-13, tail mode 3 1.4e-12, Region 1 1.2e-10,
// interconnection 1.5e-11; the tolerances allow about eight times that.  The
// reference is no more exact than this: its own exponentials are rounded too.
constexpr double kTolerance[kSources] = {1e-13, 1e-11, 1e-13, 1e-11, 1e-9, 1e-13, 1e-10};

TEST(T96Reference, TheLibraryIsWithinTheStatedTolerancesOfThePlainTranscription) {
  const std::vector<Outputs> lib = t96_outputs::library_outputs();
  const std::vector<Outputs> ref = t96_outputs::reference_outputs();
  ASSERT_EQ(lib.size(), ref.size());
  ASSERT_GT(lib.size(), 1000u);

  std::size_t differing_cases = 0;
  std::int64_t worst_ulps = 0;
  double worst[kSources] = {};  // largest |a - b| / max(|b|, 1)
  int reported = 0;
  for (std::size_t i = 0; i < lib.size(); ++i) {
    bool differs = false;
    for (int c = 0; c < 3; ++c) {
      const float a = lib[i].model[c], b = ref[i].model[c];
      if (same_bits(a, b)) continue;
      differs = true;
      ASSERT_TRUE(std::isfinite(a) && std::isfinite(b)) << "case " << i;
      worst_ulps = std::max(worst_ulps, float_ulps(a, b));
    }
    differing_cases += differs;
    for (int s = 0; s < kSources; ++s) {
      for (int c = 0; c < 3; ++c) {
        const double a = lib[i].source[s][c], b = ref[i].source[s][c];
        const double e = std::fabs(a - b) / std::max(std::fabs(b), 1.0);
        worst[s] = std::max(worst[s], e);
        if (!(e <= kTolerance[s]) && ++reported <= 10) {
          ADD_FAILURE() << "case " << i << ", " << kSourceNames[s] << " component " << c << ": " << a
                        << " against " << b;
        }
      }
    }
  }
  EXPECT_LE(worst_ulps, 2);
  EXPECT_LE(differing_cases * 1000, lib.size()) << differing_cases << " cases of " << lib.size();
  std::printf("model: %zu of %zu cases differ, by at most %" PRId64 " float ulp\n", differing_cases,
              lib.size(), worst_ulps);
  for (int s = 0; s < kSources; ++s) std::printf("%-21s %.1e (tolerance %.0e)\n", kSourceNames[s], worst[s], kTolerance[s]);
}

TEST(T96Reference, TheLibrarysResultsAreTheSameOnEveryMachine) {
  const std::uint64_t h = hash_of(t96_outputs::library_outputs());
  char got[19];
  std::snprintf(got, sizeof got, "0x%016" PRIx64, h);
  EXPECT_EQ(h, kLibraryHash) << "the library's results hash to " << got;
}

}  // namespace
