// The 1996 model's elementary functions give the same bits on every machine:
// SLEEF's SSE2 variants (what the library calls on x86-64), its portable
// scalar variants (what it calls elsewhere) and its AVX variants (on a CPU
// that has AVX) agree bit for bit, and the library's functions of one
// argument and of the four-lane type of the batch's AVX path (large sine and
// cosine arguments included) are those.  Arguments: the ranges the model uses and beyond,
// from a fixed generator.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include <gtest/gtest.h>
#include <sleef.h>

#include "t96/vmath.hpp"

namespace {

using qeb2g::t96::Pack2;
namespace vm = qeb2g::t96::vm;

bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

// The 1-ulp functions, then the 3.5-ulp ones the 1996 model's sources take.
enum Fn { kExp, kLog, kSin, kCos, kAtan, kAsin, kAtan2, kPow, kLog35, kAtan35, kAsin35, kAtan2_35, kFns };
const char* const kNames[kFns] = {"exp",     "log",      "sin",      "cos",      "atan",    "asin",
                                  "atan2",   "pow",      "log_u35",  "atan_u35", "asin_u35", "atan2_u35"};

// The 1-ulp function whose arguments a 3.5-ulp one is tried with.
Fn range_of(Fn f) {
  switch (f) {
    case kLog35: return kLog;
    case kAtan35: return kAtan;
    case kAsin35: return kAsin;
    case kAtan2_35: return kAtan2;
    default: return f;
  }
}

}  // namespace

// Function f of the four lanes a (and b) by SLEEF's AVX variant
// (tests/t96_vmath_avx.cpp, built for AVX; call only on a CPU with AVX).
void t96_vmath_avx4(int f, const double* a, const double* b, double* out);
// The same by the model's four-lane type (t96/pack4.hpp), large sine and
// cosine arguments included, and its sin_cos.
void t96_vmath_pack4(int f, const double* a, const double* b, double* out);
void t96_vmath_pack4_sin_cos(const double* a, double* s, double* c);

namespace {

double purec(Fn f, double a, double b) {
  switch (f) {
    case kExp: return Sleef_expd1_u10purec(a);
    case kLog: return Sleef_logd1_u10purec(a);
    case kSin: return Sleef_sind1_u10purec(a);
    case kCos: return Sleef_cosd1_u10purec(a);
    case kAtan: return Sleef_atand1_u10purec(a);
    case kAsin: return Sleef_asind1_u10purec(a);
    case kAtan2: return Sleef_atan2d1_u10purec(a, b);
    case kLog35: return Sleef_logd1_u35purec(a);
    case kAtan35: return Sleef_atand1_u35purec(a);
    case kAsin35: return Sleef_asind1_u35purec(a);
    case kAtan2_35: return Sleef_atan2d1_u35purec(a, b);
    default: return Sleef_powd1_u10purec(a, b);
  }
}

// The library's function of two lanes (the SSE2 variant on x86-64) or of
// one argument.
template <class T>
T library(Fn f, T a, T b) {
  switch (f) {
    case kExp: return vm::exp(a);
    case kLog: return vm::log(a);
    case kSin: return vm::sin(a);
    case kCos: return vm::cos(a);
    case kAtan: return vm::atan(a);
    case kAsin: return vm::asin(a);
    case kAtan2: return vm::atan2(a, b);
    case kLog35: return vm::log_u35(a);
    case kAtan35: return vm::atan_u35(a);
    case kAsin35: return vm::asin_u35(a);
    case kAtan2_35: return vm::atan2_u35(a, b);
    default: return vm::pow(a, b);
  }
}

// An argument: mostly in the model's ranges, some far out, some special.
double argument(std::mt19937_64& g, Fn f) {
  const int kind = static_cast<int>(g() % 16);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double u = unit(g);
  if (kind == 0) {
    const double special[] = {0.0, -0.0, 1.0, -1.0, 0.5, 1e-300, -1e-300, 709.0, -745.0, 1e300, INFINITY, -INFINITY, NAN};
    return special[g() % (sizeof special / sizeof special[0])];
  }
  switch (f) {
    case kExp: return kind < 12 ? -60.0 + 80.0 * u : -750.0 + 1460.0 * u;
    case kLog: return kind < 12 ? 1e-6 + 50.0 * u : std::ldexp(u, static_cast<int>(g() % 2000) - 1000);
    case kAsin: return -1.0 + 2.0 * u;
    case kPow: return kind < 12 ? 1e-3 + 5e4 * u : 1e6 * u;
    default: return kind < 12 ? -60.0 + 120.0 * u : (-1.0 + 2.0 * u) * 1e8;
  }
}

double second_argument(std::mt19937_64& g, Fn f) {
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  if (f == kPow) return g() % 2 ? 0.1666666667 : 0.14 * unit(g);
  return 50.0 * unit(g);
}

TEST(T96Vmath, EveryVariantAndTheLibraryGiveTheSameBits) {
  const bool avx = __builtin_cpu_supports("avx");
  if (!avx) std::printf("no AVX on this CPU: SSE2 and purec compared only\n");
  std::mt19937_64 g(20261221);
  for (int f = 0; f < kFns; ++f) {
    const Fn fn = static_cast<Fn>(f);
    int failures = 0;
    for (int n = 0; n < 50000 && failures < 5; ++n) {
      double a[4], b[4], want[4];
      for (int i = 0; i < 4; ++i) {
        a[i] = argument(g, range_of(fn));
        b[i] = second_argument(g, range_of(fn));
        want[i] = purec(fn, a[i], b[i]);
      }
      double got2[4], got1[4], got4[4], gotp[4] = {}, s4[4] = {}, c4[4] = {};
      library(fn, Pack2::load(a), Pack2::load(b)).store(got2);
      library(fn, Pack2::load(a + 2), Pack2::load(b + 2)).store(got2 + 2);
      for (int i = 0; i < 4; ++i) got1[i] = library(fn, a[i], b[i]);
      // A sine or cosine beyond 1e13 (or a NaN) in one lane takes every lane
      // of the raw vector call down another path (the library evaluates such
      // a pair lane by lane); the four-lane comparison is made without them.
      bool coupled = false;
      for (double v : a) coupled |= (fn == kSin || fn == kCos) && !(std::fabs(v) < 1e13);
      const bool with_avx = avx && !coupled;
      if (with_avx) t96_vmath_avx4(fn, a, b, got4);
      if (avx) t96_vmath_pack4(fn, a, b, gotp);
      if (avx && (fn == kSin || fn == kCos)) t96_vmath_pack4_sin_cos(a, s4, c4);
      for (int i = 0; i < 4; ++i) {
        const Sleef_double_2 sc = Sleef_sincosd1_u10purec(a[i]);
        const bool pack4_ok = !avx || (same(gotp[i], want[i]) &&
                                       (!(fn == kSin || fn == kCos) || (same(s4[i], sc.x) && same(c4[i], sc.y))));
        const bool ok = same(got2[i], want[i]) && same(got1[i], want[i]) && (!with_avx || same(got4[i], want[i])) &&
                        pack4_ok;
        if (!ok && ++failures <= 5) {
          ADD_FAILURE() << kNames[f] << "(" << a[i] << ", " << b[i] << "): purec " << want[i] << ", two lanes "
                        << got2[i] << ", one argument " << got1[i] << ", avx " << (with_avx ? got4[i] : NAN)
                        << ", Pack4 " << gotp[i];
        }
      }
    }
  }
}

// The array forms (four lanes at a time where the CPU has AVX) give every
// element the scalar variant's bits, for every length and wherever a large
// argument falls.
TEST(T96Vmath, ArraysGiveEveryElementTheSameBits) {
  std::mt19937_64 g(7);
  for (int n = 1; n <= 19; ++n) {
    for (int trial = 0; trial < 200; ++trial) {
      double a[19], e[19], s[19], c[19];
      for (int i = 0; i < n; ++i) a[i] = argument(g, trial % 2 ? kSin : kExp);
      vm::exp_n(a, e, n);
      vm::sin_cos_n(a, s, c, n);
      for (int i = 0; i < n; ++i) {
        const Sleef_double_2 sc = Sleef_sincosd1_u10purec(a[i]);
        ASSERT_TRUE(same(e[i], Sleef_expd1_u10purec(a[i])) && same(s[i], sc.x) && same(c[i], sc.y))
            << "n " << n << ", element " << i << ", argument " << a[i];
      }
    }
  }
}

}  // namespace
