// The two forms of the Bessel functions J0 and J1 the 1996 model's dipole
// shield uses, for a double or for a lane type (Pack2, Pack4), the same
// operations in every lane.  A lane type's sqrt and vm::cos must be declared
// before this header is included.
#pragma once

#include <cmath>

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


}  // namespace qeb2g::t96
