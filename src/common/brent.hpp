// Brent's minimisation of a function of one variable, shared by the tracer's
// equatorial crossing and apex and the radiation-belt module's minimum of |B|.
#pragma once

#include <cmath>

namespace qeb2g::common {

// Brent's minimisation of f on [lo, hi] from x0 in it, where f is f0, to
// within 2 tol / 3 of the minimum (R. P. Brent, Algorithms for Minimization
// without Derivatives, 1973, ch. 5).  flo and fhi, when finite, are f at lo
// and hi, both at least f0: they become Brent's w and v, so that the first
// trial point is the vertex of the parabola through the three points instead
// of a golden section of the whole bracket.
template <class F>
double brent_min(const F& f, double lo, double hi, double x0, double f0, double tol,
                 double& fmin, double flo = NAN, double fhi = NAN) {
  constexpr double golden = 0.3819660112501051;
  double x = x0, w = x, v = x;
  double fx = f0, fw = fx, fv = fx;
  double dd = 0, e = 0;
  if (std::isfinite(flo) && std::isfinite(fhi) && flo >= f0 && fhi >= f0 && lo < x0 &&
      x0 < hi) {
    const bool lo_better = flo <= fhi;
    w = lo_better ? lo : hi, fw = lo_better ? flo : fhi;
    v = lo_better ? hi : lo, fv = lo_better ? fhi : flo;
    e = hi - lo;
  }
  for (int it = 0; it < 100; ++it) {
    const double m = 0.5 * (lo + hi);
    const double tol1 = 1e-10 * std::fabs(x) + tol / 3;
    const double tol2 = 2 * tol1;
    if (std::fabs(x - m) <= tol2 - 0.5 * (hi - lo)) break;
    bool golden_step = true;
    if (std::fabs(e) > tol1) {
      double rr = (x - w) * (fx - fv);
      double q = (x - v) * (fx - fw);
      double p = (x - v) * q - (x - w) * rr;
      q = 2 * (q - rr);
      if (q > 0) p = -p;
      q = std::fabs(q);
      const double etemp = e;
      e = dd;
      if (std::fabs(p) < std::fabs(0.5 * q * etemp) && p > q * (lo - x) && p < q * (hi - x)) {
        dd = p / q;
        const double u = x + dd;
        if (u - lo < tol2 || hi - u < tol2) dd = x < m ? tol1 : -tol1;
        golden_step = false;
      }
    }
    if (golden_step) {
      e = (x < m ? hi : lo) - x;
      dd = golden * e;
    }
    const double u = std::fabs(dd) >= tol1 ? x + dd : x + (dd > 0 ? tol1 : -tol1);
    const double fu = f(u);
    if (fu <= fx) {
      (u < x ? hi : lo) = x;
      v = w, fv = fw, w = x, fw = fx, x = u, fx = fu;
    } else {
      (u < x ? lo : hi) = u;
      if (fu <= fw || w == x) {
        v = w, fv = fw, w = u, fw = fu;
      } else if (fu <= fv || v == x || v == w) {
        v = u, fv = fu;
      }
    }
  }
  fmin = fx;
  return x;
}

}  // namespace qeb2g::common
