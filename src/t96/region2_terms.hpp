// The latitude profiles and the xi terms of the 1996 model's Region-2 sheet
// (region2.cpp), written once for a double and for lane types (Pack2, Pack4),
// the same operations in every lane.  A lane type's sqrt must be declared
// before this header is included.
#pragma once

#include <cmath>

namespace qeb2g::t96 {

// The three functions of xi of one sheet component, or of two in Pack2
// lanes (xi a double), or of one at four points (xi a Pack4): widths n6, n7,
// n8 (entries 6-8 of the nonlinear tables); 3.493856 is the factor of the
// t3 terms.
template <class T>
struct SheetXiTerms {
  T t1, t2, t3;
};

template <class T, class S>
SheetXiTerms<T> sheet_xi_terms(S xi_, T n6, T n7, T n8) {
  using std::sqrt;
  const T xi(xi_);
  const T xi2 = xi * xi;
  const T s7 = sqrt(xi2 + n7 * n7);
  const T s8 = sqrt(xi2 + n8 * n8);
  return {xi / sqrt(xi2 + n6 * n6), n7 * n7 * n7 / (s7 * s7 * s7),
          xi / (s8 * s8 * s8 * s8 * s8) * T(3.493856) * (n8 * n8 * n8 * n8)};
}

// One component of the sheet field (or two in lanes):
//   sum_j profile_j * sum_m w[m] (l(b+1) + l(b+2) t1 + l(b+3) t2 + l(b+4) t3),
// b = 16 (j - 1) + 4 m, with the profiles of the component's five exponents
// given and l(i) the linear coefficient i.
template <class T, class Coefficient>
T sheet_component(Coefficient l, const SheetXiTerms<T>& t, const T w[4], const T profile[5]) {
  T sum(0.0);
  for (int j = 1; j <= 5; ++j) {
    T inner(0.0);
    for (int m = 0; m <= 3; ++m) {
      const int b = 16 * (j - 1) + 4 * m;
      inner = inner + w[m] * (l(b + 1) + l(b + 2) * t.t1 + l(b + 3) * t.t2 + l(b + 4) * t.t3);
    }
    sum = sum + profile[j - 1] * inner;
  }
  return sum;
}

// profile_odd(s, a) = c s vm::exp(a q) with, for a < 0, c = sqrt(-2 a e) (the
// factor, given) and q = s^2, otherwise c = 1 and q = s^2 - 1: its exponent
// a q and its factor c s (or s).
template <class T>
T odd_exponent(T s, double a) { return a < 0.0 ? a * (s * s) : a * (s * s - T(1.0)); }
template <class T>
T odd_scale(T s, double a, double factor) { return a < 0.0 ? factor * s : s; }

// profile_even(s, a) = vm::exp(a q), q = s^2 for a <= 0, s^2 - 1 otherwise: its
// exponent.
template <class T>
T even_exponent(T s, double a) { return a <= 0.0 ? a * (s * s) : a * (s * s - T(1.0)); }

}  // namespace qeb2g::t96
