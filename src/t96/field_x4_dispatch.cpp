// The choice of the four-lane code (the batch's field_x4.cpp and the
// elementary functions' vmath_avx.cpp), made by CPU at run time.  Built for
// baseline x86-64 (not with their -mavx): the probe must run on any CPU.
#include <atomic>

#include "t96/field_x4.hpp"
#include "t96/vmath_avx.hpp"

namespace qeb2g::t96 {
namespace {

// Whether the four-lane files are built for AVX: on x86-64 the build gives
// them -mavx, except in the plain C-library transcription, which has no
// four-lane form.
#if (defined(__x86_64__) || defined(_M_X64)) && !defined(QEB2G_T96_LIBM)
constexpr bool kBuilt = true;
#else
constexpr bool kBuilt = false;
#endif

// The compiler's CPU probe also checks that the operating system saves the
// AVX registers; initialised here because this may run before the probe's
// own constructor in a library loaded early.
bool cpu_has_avx() {
  if constexpr (kBuilt) {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
  }
  return false;
}

std::atomic<bool> x4_allowed{true};

}  // namespace

bool vm::avx_available() { return cpu_has_avx(); }

bool x4_available() {
  static const bool avx = cpu_has_avx();
  return avx && x4_allowed.load(std::memory_order_relaxed);
}

void allow_x4(bool allowed) { x4_allowed.store(allowed, std::memory_order_relaxed); }

void t96_points(const DriverSetup& s, const float (*pos)[3], float (*b)[3], std::size_t n) {
  std::size_t i = 0;
  if (x4_available()) {
    for (; i + 4 <= n; i += 4) {
      float x[4], y[4], z[4], bx[4], by[4], bz[4];
      for (int l = 0; l < 4; ++l) {
        x[l] = pos[i + l][0];
        y[l] = pos[i + l][1];
        z[l] = pos[i + l][2];
      }
      avx::t96_points_x4(s, x, y, z, bx, by, bz);
      for (int l = 0; l < 4; ++l) {
        b[i + l][0] = bx[l];
        b[i + l][1] = by[l];
        b[i + l][2] = bz[l];
      }
    }
  }
  for (; i < n; ++i) t96_point_checked(s, pos[i][0], pos[i][1], pos[i][2], b[i][0], b[i][1], b[i][2]);
}

}  // namespace qeb2g::t96
