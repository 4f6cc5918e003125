// Tsyganenko 1989 external field model.
//
// Reference: N. A. Tsyganenko, Planet. Space Sci. 37, 5 (1989).
#include "qeb2g/t89.hpp"

#include <cmath>

#include "level.hpp"
#include "levels.hpp"
#include "t89_tables.hpp"

namespace qeb2g::mag {

namespace {

namespace tab = t89_tables;

constexpr double level_tolerance = 0.1;  // recompute when the level moves more

// The level cache: A1 to A28 (tabulated ones interpolated, A16 to A19
// derived) and the level they were made for; the start level -5.0 makes the
// first call compute.
struct T89Cache {
  double level = -5.0;
  double coef[tab::ncoef] = {};
};

thread_local T89Cache t89_cache;

// A(n): coefficient An, numbered from 1 as in the model's formulas.
struct Coefficients {
  double* a;
  double& operator()(int n) const { return a[n - 1]; }
};
// The same, read only.
struct Values {
  const double* a;
  double operator()(int n) const { return a[n - 1]; }
};

// Fixed shape constants.
constexpr double sheet_y2_growth = 0.01;  // y^2 growth of the sheet half-thickness
constexpr double thickening_amp = 4.0;    // amplitude of the xs-dependent thickening
constexpr double thick_x2 = 40.0;         // shape of the thickening terms ...
constexpr double thick_shift = 16.0;
constexpr double thick_w2 = 36.0;
constexpr double thick_amp2 = 1.0;
constexpr double tail_edge_width = 170.0;  // x width of the tail current's sunward edge
constexpr double ring_thick_width = 25.0;  // x width of the ring current's thickening
constexpr double pair_z = 30.0;            // z of the paired term's centres
constexpr double pair_edge_x = 4.0;        // x of the paired term's edge
constexpr double pair_edge_width = 50.0;   // its x width
constexpr double pair_y_scale = 20.0;      // its y scale
constexpr double warp_w = 10000.0;         // warping profile
constexpr double warp_dw = 40000.0;        // and its derivative

// A16 to A19 from the interpolated coefficients.
void t89_derive(double* coef) {
  const Coefficients A{coef};
  A(16) = -0.5 * (A(6) / A(20) + A(10));
  A(17) = -(A(7) / A(20) + A(11));
  A(18) = -(3.0 * A(12) + A(8) / A(20));
  A(19) = -(A(9) / A(20) + A(13)) / 3.0;
}

// The model with its coefficients given.
void field_of(const double* coef, const double pos[3], double sps, double cps, double b[3]) {
  const Values A{coef};
  const double x = pos[0];
  const double y = pos[1];
  const double z = pos[2];
  const double y2 = y * y;
  const double y4 = y2 * y2;

  // Common quantities.
  const double tps2 = sps / (cps + cps);
  const double xs = x * cps - z * sps;
  const double zsm = x * sps + z * cps;
  const double rho2 = xs * xs + y2;

  // Sheet half-thickness D and xD = xs dD/dxs + y dD/dy.
  const double w1 = 1.0 / (xs * xs + thick_x2);
  const double sw1 = std::sqrt(w1);
  const double h0 = thickening_amp * (xs * sw1 + 1.0) * 0.5;
  const double u2 = xs + thick_shift;
  const double w2 = 1.0 / (u2 * u2 + thick_w2);
  const double sw2 = std::sqrt(w2);
  const double h1 = (1.0 - u2 * sw2) * thick_amp2 * 0.5;
  const double D = h0 + sheet_y2_growth * y2 + A(22) + h1;
  // 20 = 40/2 and 18 = 36/2 from the derivatives of the thickening terms.
  const double xD =
      xs * (thickening_amp * 20.0 * w1 * sw1 - 18.0 * thick_amp2 * w2 * sw2) + 0.02 * y2;

  // Distance zr from the sheet, hinged at xs = -A24 and warped in y, and
  // xzr its scaled derivative times zr.
  const double u3 = xs + A(24);
  const double q3 = std::sqrt(u3 * u3 + 16.0);  // 16 = 4^2: the hinge bends over about 4 RE
  const double w4 = 1.0 / (y4 + warp_w);
  const double zr = zsm - ((u3 - q3) * tps2 - A(25) * sps * y4 * w4);
  const double xzr = (-A(25) * sps * warp_dw * y4 * (w4 * w4) + xs * (1.0 - u3 / q3) * tps2) * zr;

  // Tail: taper at the sunward edge times cross-tail profile, two modes.
  const double u5 = xs - A(28);
  const double w5 = 1.0 / (u5 * u5 + tail_edge_width);
  const double sw5 = std::sqrt(w5);
  const double A27sq = A(27) * A(27);
  const double Yt = 1.0 / (y2 / A27sq + 1.0);
  const double F = (1.0 - u5 * sw5) * 0.5 * Yt;
  // 85 = 170/2.
  const double xF = -2.0 * y2 * F * Yt / A27sq - 85.0 * xs * w5 * sw5 * Yt;
  const double zeta = std::sqrt(D * D + zr * zr);
  const double azeta = A(26) + zeta;
  const double S = std::sqrt(azeta * azeta + rho2);
  const double iS = 1.0 / S;
  const double iSa = 1.0 / (S + azeta);
  const double p11 = iS * iSa;
  const double p12 = iS * iS * iS;
  const double q = F / zeta;
  const double v = (xzr - xD * D) * q;
  const double tail1 = (A(2) * p12 + A(1) * p11) * q * zr;
  const double tail2 =
      (v * p12 + xF * p11 + F * azeta * p12) * A(2) + (v * p11 + xF * iSa + F * iS) * A(1);

  // Ring current on the thickened sheet; 12.5 = 25/2.
  const double w6 = 1.0 / (xs * xs + ring_thick_width);
  const double sw6 = std::sqrt(w6);
  const double D2 = A(23) * (xs * sw6 + 1.0) * 0.5 + A(22) + h1;
  const double zeta2 = std::sqrt(D2 * D2 + zr * zr);
  const double a2 = A(21) + zeta2;
  const double iR = 1.0 / (a2 * a2 + rho2);
  const double R52 = std::sqrt(iR) * (iR * iR);
  const double g = 3.0 * a2 * R52 / zeta2;
  const double ring1 = A(5) * zr * g;
  const double ring2 = ((xzr - (A(23) * 12.5 * w6 * sw6 - 18.0 * w2 * sw2) * D2 * xs) * g +
                        (2.0 * (a2 * a2) - rho2) * R52) *
                       A(5);

  // Paired term at z = +-30 (in GSM, not rotated); 25 = 50/2, 400 = 20^2.
  const double pair_y2 = pair_y_scale * pair_y_scale;
  const double Yp = 1.0 / (y2 / pair_y2 + 1.0);
  const double x4 = x - pair_edge_x;
  const double w8 = 1.0 / (x4 * x4 + pair_edge_width);
  const double sw8 = std::sqrt(w8);
  const double Fq = (1.0 - x4 * sw8) * 0.5 * Yp;
  const double xFq = -25.0 * x * w8 * sw8 * Yp - 2.0 * y2 * Fq * Yp / pair_y2;
  const double zp = z + pair_z;
  const double zm = z - pair_z;
  const double Rp = std::sqrt(zp * zp + x * x + y2);
  const double Rm = std::sqrt(zm * zm + x * x + y2);
  const double fp = Fq / Rp;
  const double fm = Fq / Rm;
  const double ip = 1.0 / (Rp + zp);
  const double im = 1.0 / (Rm - zm);
  const double gp = fp * ip;
  const double gm = -fm * im;
  const double hp = xFq * ip + fp;
  const double hm = xFq * im + fm;

  // Closure term.
  const double E = std::exp(x / A(20));
  const double z2 = z * z;

  const double tr1 = tail1 + ring1;
  const double tr2 = tail2 + ring2;
  b[0] = tr2 * sps + tr1 * xs * cps + (gp - gm) * x * A(4) * sps + (gp + gm) * x * A(3) +
         E * ((A(7) + A(8) * y2 + A(9) * z2) * sps + A(6) * cps * z);
  b[1] = (gp - gm) * y * A(4) * sps + (gp + gm) * y * A(3) + tr1 * y +
         E * ((A(11) + A(12) * y2 + A(13) * z2) * sps * y + A(10) * cps * y * z);
  b[2] =
      tr2 * cps + (hp - hm) * A(4) * sps + (hp + hm) * A(3) - tr1 * xs * sps +
      E * ((A(17) + A(18) * y2 + A(19) * z2) * sps * z + (A(14) + A(15) * y2 + A(16) * z2) * cps);
}

}  // namespace

int t89_field(const double pos[3], double level, double sps, double cps, double b[3]) {
  switch (detail::level_refresh(t89_cache, tab::a, level, level_tolerance)) {
    case detail::Refresh::nan_level:
      detail::field_nan(b);
      return 0;
    case detail::Refresh::recomputed:
      t89_derive(t89_cache.coef);
      break;
    case detail::Refresh::kept:
      break;
  }
  field_of(t89_cache.coef, pos, sps, cps, b);
  return 0;
}

T89Level t89_level(double level) {
  T89Level l;
  const double treated = detail::level_treated(level);
  if (std::isnan(treated)) return l;
  detail::level_interpolate(tab::a, detail::level_mix(treated), l.coef);
  t89_derive(l.coef);
  l.nan = false;
  return l;
}

int t89_field(const T89Level& l, const double pos[3], double sps, double cps, double b[3]) {
  if (l.nan) {
    detail::field_nan(b);
  } else {
    field_of(l.coef, pos, sps, cps, b);
  }
  return 0;
}

}  // namespace qeb2g::mag
