// SLEEF's AVX variants for t96_vmath_test, in a file of their own built with
// -mavx (sleef.h declares them only for code built for AVX).
#include <immintrin.h>
#include <sleef.h>

void t96_vmath_avx4(int f, const double* a, const double* b, double* out) {
  const __m256d x = _mm256_loadu_pd(a), y = _mm256_loadu_pd(b);
  __m256d r;
  switch (f) {
    case 0: r = Sleef_expd4_u10avx(x); break;
    case 1: r = Sleef_logd4_u10avx(x); break;
    case 2: r = Sleef_sind4_u10avx(x); break;
    case 3: r = Sleef_cosd4_u10avx(x); break;
    case 4: r = Sleef_atand4_u10avx(x); break;
    case 5: r = Sleef_asind4_u10avx(x); break;
    case 6: r = Sleef_atan2d4_u10avx(x, y); break;
    case 8: r = Sleef_logd4_u35avx(x); break;
    case 9: r = Sleef_atand4_u35avx(x); break;
    case 10: r = Sleef_asind4_u35avx(x); break;
    case 11: r = Sleef_atan2d4_u35avx(x, y); break;
    default: r = Sleef_powd4_u10avx(x, y); break;
  }
  _mm256_storeu_pd(out, r);
}

// Function f of the four lanes a (and b) by the four-lane type of the
// model's AVX path (t96/pack4.hpp), which takes the sines and cosines of a
// group holding a large argument lane by lane; sin_cos in s and c.
#include "t96/pack4.hpp"

void t96_vmath_pack4(int f, const double* a, const double* b, double* out) {
  using qeb2g::t96::avx::Pack4;
  namespace vm = qeb2g::t96::vm;
  const Pack4 x = Pack4::load(a), y = Pack4::load(b);
  Pack4 r;
  switch (f) {
    case 0: r = vm::exp(x); break;
    case 1: r = vm::log(x); break;
    case 2: r = vm::sin(x); break;
    case 3: r = vm::cos(x); break;
    case 4: r = vm::atan(x); break;
    case 5: r = vm::asin(x); break;
    case 6: r = vm::atan2(x, y); break;
    case 8: r = vm::log_u35(x); break;
    case 9: r = vm::atan_u35(x); break;
    case 10: r = vm::asin_u35(x); break;
    case 11: r = vm::atan2_u35(x, y); break;
    default: r = vm::pow(x, y); break;
  }
  r.store(out);
}

void t96_vmath_pack4_sin_cos(const double* a, double* s, double* c) {
  using qeb2g::t96::avx::Pack4;
  Pack4 sp, cp;
  qeb2g::t96::vm::sin_cos(Pack4::load(a), &sp, &cp);
  sp.store(s);
  cp.store(c);
}
