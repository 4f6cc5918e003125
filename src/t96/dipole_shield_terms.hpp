// The dipole shield of the 1996 model (dipole_shield.cpp) written once for a
// double and for lane types (Pack2, Pack4), the same operations in every
// lane: the two forms of the Bessel functions J0 and J1, and the sums of the
// two expansions over their harmonics.  A lane type's sqrt and vm::cos must
// be declared before this header is included.
#pragma once

#include <cmath>

#include "t96/pack2.hpp"
#include "t96/vmath.hpp"

namespace qeb2g::t96 {

// The two forms of J0 and J1 (A&S 9.4.1 and 9.4.3, 9.4.4 and 9.4.6), for a
// double or for two arguments in Pack2 lanes: the series for |x| < 3 with
// t = (x/3)^2, the asymptotic form for |x| >= 3 with u = 3/x.
template <class T>
T j0_series(T x) {
  const T t = (x / T(3.0)) * (x / T(3.0));
  return T(1.0) - t * (T(2.2499997) - t * (T(1.2656208) - t * (T(0.3163866) - t * (T(0.0444479) - t * (T(0.0039444) - t * T(0.00021))))));
}

template <class T>
T j1_series(T x) {
  const T t = (x / T(3.0)) * (x / T(3.0));
  return x * (T(0.5) - t * (T(0.56249985) - t * (T(0.21093573) - t * (T(0.03954289) - t * (T(0.00443319) - t * (T(0.00031761) - t * T(0.00001109)))))));
}

template <class T>
T j0_asymptotic(T x) {
  using std::sqrt;
  const T u = T(3.0) / x;
  const T m0 = T(0.79788456) -
      u * (T(0.00000077) + u * (T(0.0055274) + u * (T(0.00009512) - u * (T(0.00137237) - u * (T(0.00072805) - u * T(0.00014476))))));
  const T theta0 = x - T(0.78539816) -
      u * (T(0.04166397) + u * (T(0.00003954) - u * (T(0.00262573) - u * (T(0.00054125) + u * (T(0.00029333) - u * T(0.00013558))))));
  return m0 / sqrt(x) * vm::cos(theta0);
}

template <class T>
T j1_asymptotic(T x) {
  using std::sqrt;
  const T u = T(3.0) / x;
  const T m1 = T(0.79788456) +
      u * (T(0.00000156) + u * (T(0.01659667) + u * (T(0.00017105) - u * (T(0.00249511) - u * (T(0.00113653) - u * T(0.00020033))))));
  const T theta1 = x - T(2.35619449) +
      u * (T(0.12499612) + u * (T(0.0000565) - u * (T(0.00637879) - u * (T(0.00074348) + u * (T(0.00079824) - u * T(0.00029166))))));
  return m1 / sqrt(x) * vm::cos(theta1);
}


// J0 and J1 of zeta for a double or a lane type: the series where
// |zeta| < 3, the asymptotic form elsewhere; a lane type's series lanes take
// the asymptotic form at 3, whose result they drop.
template <class T>
void bessel_j01(T zeta, T& j0, T& j1) {
  using std::abs;
  const auto series = abs(zeta) < 3.0;
  j0 = T(0.0);
  j1 = T(0.0);
  if (any(series)) {
    j0 = j0_series(zeta);
    j1 = j1_series(zeta);
  }
  if (!all(series)) {
    const T za = select(series, T(3.0), zeta);
    j0 = select(series, j0, j0_asymptotic(za));
    j1 = select(series, j1, j1_asymptotic(za));
  }
}

// The factors every cylindrical harmonic of scale length `scale` is built
// from: zeta = rho / scale, xi = x / scale, J0(zeta), J1(zeta), exp(xi).
template <class T>
struct ShieldHarmonic {
  T zeta, xi, j0, j1, e;
};

// The six harmonics of a table a (term i of scale a[i + 6]); the Bessel
// functions first, then the six exponentials in one run, exps(in, out, 6)
// (an array function for a double, one call per harmonic for a lane type).
template <class T, class Exps>
void shield_harmonics(const double* a, T rho, T x, ShieldHarmonic<T> h[6], const Exps& exps) {
  T xi[6], e[6];
  for (int i = 0; i < 6; ++i) {
    const double scale = a[i + 6];
    h[i].zeta = rho / scale;
    h[i].xi = xi[i] = x / scale;
    bessel_j01(h[i].zeta, h[i].j0, h[i].j1);
  }
  exps(xi, e, 6);
  for (int i = 0; i < 6; ++i) h[i].e = e[i];
}

// A point's cylindrical coordinates about the x axis: rho = sqrt(y^2 + z^2),
// sin_phi = z / rho, cos_phi = y / rho; on the axis the expansions'
// substitutes: shield_par below rho = 1e-10 the angle (1, 0) and rho kept
// (it never divides by zeta), shield_perp below 1e-8 the angle (1, 0) and
// rho = 1e-8 (its harmonics divide by rho / scale).
template <class T>
struct ShieldCylinder {
  T rho, sin_phi, cos_phi;
};

template <class T>
ShieldCylinder<T> par_cylinder_of(T rho, T y, T z) {
  const auto axis = rho < 1e-10;
  return {rho, select(axis, T(1.0), z / rho), select(axis, T(0.0), y / rho)};
}

template <class T>
ShieldCylinder<T> perp_cylinder_of(T rho, T y, T z) {
  const auto axis = rho < 1e-8;
  return {select(axis, T(1e-8), rho), select(axis, T(1.0), z / rho), select(axis, T(0.0), y / rho)};
}

// The sums of the two expansions of one table a (amplitudes a[0..5]) over
// its six harmonics h[i] (zeta = rho / scale, xi = x / scale, J0(zeta),
// J1(zeta), exp(xi); H has those members in that order) at the angle
// (sin_phi, cos_phi) about the x axis; V the three components of T.
template <class T, class V, class H>
V perp_terms(const double* a, const H h[6], T sin_phi, T cos_phi) {
  const T s2 = sin_phi * sin_phi;
  const T d2 = s2 - cos_phi * cos_phi;
  V b{T(0.0), T(0.0), T(0.0)};
  for (int i = 0; i < 3; ++i) {
    const auto [zeta, xi, j0, j1, e] = h[i];  // e = vm::exp(x / scale)
    b.x = b.x - a[i] * j1 * e * sin_phi;
    b.y = b.y + a[i] * (2.0 * j1 / zeta - j0) * e * sin_phi * cos_phi;
    b.z = b.z + a[i] * (j1 / zeta * d2 - j0 * s2) * e;
  }
  for (int i = 3; i < 6; ++i) {
    const auto [zeta, xi, j0, j1, e] = h[i];
    const T b_rho = (xi * j0 - (zeta * zeta + xi - 1.0) * j1 / zeta) * e * sin_phi;
    const T b_phi = (j0 + j1 / zeta * (xi - 1.0)) * e * cos_phi;
    b.x = b.x + a[i] * (zeta * j0 + xi * j1) * e * sin_phi;
    b.y = b.y + a[i] * (b_rho * cos_phi - b_phi * sin_phi);
    b.z = b.z + a[i] * (b_rho * sin_phi + b_phi * cos_phi);
  }
  return b;
}

template <class T, class V, class H>
V par_terms(const double* a, const H h[6], T sin_phi, T cos_phi) {
  V b{T(0.0), T(0.0), T(0.0)};
  for (int i = 0; i < 3; ++i) {
    const auto [zeta, xi, j0, j1, e] = h[i];
    const T b_rho = j1 * e;
    b.x = b.x - a[i] * j0 * e;
    b.y = b.y + a[i] * b_rho * cos_phi;
    b.z = b.z + a[i] * b_rho * sin_phi;
  }
  for (int i = 3; i < 6; ++i) {
    const auto [zeta, xi, j0, j1, e] = h[i];
    const T b_rho = (zeta * j0 + xi * j1) * e;
    b.x = b.x + a[i] * (zeta * j1 - j0 * (xi + 1.0)) * e;
    b.y = b.y + a[i] * b_rho * cos_phi;
    b.z = b.z + a[i] * b_rho * sin_phi;
  }
  return b;
}

// The cylindrical-harmonic sums of one table (the author's routines
// CYLHARM, perpendicular, and CYLHAR1, parallel, Tsyganenko 1995's shield
// of the dipole): the harmonics at (x, rho) and their sums at the angle.
template <class T, class V, class Exps>
V shield_perp_of(const double* a, T x, const ShieldCylinder<T>& c, const Exps& exps) {
  ShieldHarmonic<T> h[6];
  shield_harmonics(a, c.rho, x, h, exps);
  return perp_terms<T, V>(a, h, c.sin_phi, c.cos_phi);
}

template <class T, class V, class Exps>
V shield_par_of(const double* a, T x, const ShieldCylinder<T>& c, const Exps& exps) {
  ShieldHarmonic<T> h[6];
  shield_harmonics(a, c.rho, x, h, exps);
  return par_terms<T, V>(a, h, c.sin_phi, c.cos_phi);
}

// The dipole's shielding field (the author's routine DIPSHLD): the
// perpendicular expansion times cos psi plus the parallel one times sin psi,
// each at its own axis substitute.
template <class T, class V, class Exps>
V dipole_shield_of(double cps, double sps, const double* perp_table, const double* par_table, T x, T y, T z,
                   const Exps& exps) {
  using std::sqrt;
  const T rho = sqrt(y * y + z * z);
  const V h = shield_perp_of<T, V>(perp_table, x, perp_cylinder_of(rho, y, z), exps);
  const V p = shield_par_of<T, V>(par_table, x, par_cylinder_of(rho, y, z), exps);
  return V{h.x * cps + p.x * sps, h.y * cps + p.y * sps, h.z * cps + p.z * sps};
}

}  // namespace qeb2g::t96
