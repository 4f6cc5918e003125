// The dipole-line and conical-harmonic fields of the 1996 model's
// field-aligned current systems (elementary.hpp: dipole_line_field,
// conical_harmonics), written once for a double (V = Vec3) and for a lane
// type (V its Components), the same operations in every lane.  A lane type's
// sqrt must be declared before this header is included.
#pragma once

#include <cmath>

namespace qeb2g::t96 {

template <class T, class V>
V dipole_line_terms(T x, T y, T z, int mode) {
  using std::sqrt;
  const T x2 = x * x;
  const T y2 = y * y;
  const T rho2 = x2 + y2;
  const T rho4 = rho2 * rho2;
  if (mode == 0) {
    const T r2 = rho2 + z * z;
    const T r3 = r2 * sqrt(r2);
    return {z / rho4 * (r2 * (y2 - x2) - rho2 * x2) / r3,
            -x * y * z / rho4 * (2.0 * r2 + rho2) / r3,
            x / r3};
  }
  return {z / rho4 * (y2 - x2), -2.0 * x * y * z / rho4, x / rho2};
}

template <class T, class V>
void conical_harmonic_terms(T x, T y, T z, int n, V cb[]) {
  using std::sqrt;
  const T rho = sqrt(x * x + y * y);
  const T cf = x / rho;
  const T sf = y / rho;
  const T r = sqrt(rho * rho + z * z);
  const T ct = z / r;
  const T st = rho / r;
  const T ch = sqrt((1.0 + ct) / 2.0);
  const T sh = sqrt((1.0 - ct) / 2.0);
  const T tnh = sh / ch;
  const T cnh = 1.0 / tnh;

  T cm1(1.0);  // cos((m-1) phi)
  T sm1(0.0);  // sin((m-1) phi)
  T tm1(1.0);  // tan(theta/2)^(m-1)
  T km1(1.0);  // cot(theta/2)^(m-1)
  for (int m = 1; m <= n; ++m) {
    const T cm = cm1 * cf - sm1 * sf;
    const T sm = cm1 * sf + sm1 * cf;
    const T tm = tm1 * tnh;
    const T km = km1 * cnh;
    const T bt = static_cast<double>(m) * cm / (r * st) * (tm + km);
    const T bf = -0.5 * m * sm / r * (tm1 / (ch * ch) - km1 / (sh * sh));
    cb[m - 1] = {bt * ct * cf - bf * sf, bt * ct * sf + bf * cf, -bt * st};
    cm1 = cm;
    sm1 = sm;
    tm1 = tm;
    km1 = km;
  }
}

}  // namespace qeb2g::t96
