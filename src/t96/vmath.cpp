// The array forms of the 1996 model's elementary functions, and the choice
// between the four-lane (AVX) and two-lane kernels, made once.
#include "t96/vmath.hpp"

#include "t96/vmath_avx.hpp"

namespace qeb2g::t96::vm {

#if defined(QEB2G_T96_LIBM)

void exp_n(const double* a, double* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = std::exp(a[i]);
}

void sin_cos_n(const double* a, double* s, double* c, int n) {
  for (int i = 0; i < n; ++i) sin_cos(a[i], &s[i], &c[i]);
}

#else

namespace {

// The two-lane kernels from index i on (a last single element in both
// lanes of its own call).
void exp_pairs(const double* a, double* out, int i, int n) {
  for (; i + 1 < n; i += 2) exp(Pack2::load(a + i)).store(out + i);
  if (i < n) out[i] = exp(a[i]);
}

void sin_cos_pairs(const double* a, double* s, double* c, int i, int n) {
  for (; i + 1 < n; i += 2) {
    Pack2 sp, cp;
    sin_cos(Pack2::load(a + i), &sp, &cp);
    sp.store(s + i);
    cp.store(c + i);
  }
  if (i < n) sin_cos(a[i], &s[i], &c[i]);
}

// Decided on first use (the load-time tables of the sources use these
// functions during static initialisation).
bool four_lanes() {
  static const bool avx = avx_available();
  return avx;
}

}  // namespace

void exp_n(const double* a, double* out, int n) {
  const int i = four_lanes() ? avx_exp_quads(a, out, n) : 0;
  exp_pairs(a, out, i, n);
}

void sin_cos_n(const double* a, double* s, double* c, int n) {
  int i = 0;
  if (four_lanes()) {
    // Quads holding an argument the two-lane functions take lane by lane go
    // by those.
    while (i + 3 < n) {
      i = avx_sin_cos_quads(a, s, c, i, n);
      if (i + 3 < n) {
        sin_cos_pairs(a, s, c, i, i + 4);
        i += 4;
      }
    }
  }
  sin_cos_pairs(a, s, c, i, n);
}

#endif

}  // namespace qeb2g::t96::vm
