// The near-Earth SGP4 of the host, transcribed plainly: every sine, cosine,
// power and arc tangent from the C library, as the report writes them.  The
// library's Nsgp4 takes shortcuts that change the last bits (sines and
// cosines in pairs, small rotations, a cube for the third power); the tests
// hold it to this transcription with stated tolerances.
#pragma once

#include <cmath>

#include "host/sgp4_constants.hpp"
#include "qeb2g/orbit.hpp"
#include "qeb2g/time.hpp"

namespace qeb2g::orbit::reference {

using namespace qeb2g::orbit::sgp4;

inline int plain_Nsgp4(double tsince, const sgp_state& st, double position[3], double velocity[3]) {
  // Secular gravity and atmospheric drag.
  const double xmdf = st.xmo + st.xmdot * tsince;
  const double omgadf = st.omegao + st.omgdot * tsince;
  const double xnoddf = st.xnodeo + st.xnodot * tsince;
  double omega = omgadf;
  double xmp = xmdf;
  const double tsq = tsince * tsince;
  const double xnode = xnoddf + st.xnodcf * tsq;
  double tempa = 1 - st.c1 * tsince;
  double tempe = st.bstar * st.c4 * tsince;
  double templ = st.t2cof * tsq;
  if (st.simplified == 0) {
    const double delomg = st.omgcof * tsince;
    const double delm = st.xmcof * (std::pow(1 + st.eta * std::cos(xmdf), 3.0) - st.delmo);
    const double temp = delomg + delm;
    xmp = xmdf + temp;
    omega = omgadf - temp;
    const double tcube = tsq * tsince;
    const double tfour = tsince * tcube;
    tempa = tempa - st.d2 * tsq - st.d3 * tcube - st.d4 * tfour;
    tempe = tempe + st.bstar * st.c5 * (std::sin(xmp) - st.sinmo);
    templ = templ + st.t3cof * tcube + tfour * (st.t4cof + tsince * st.t5cof);
  }
  const double a = st.aodp * (tempa * tempa);
  const double e = st.eo - tempe;
  const double xl = xmp + omega + xnode + st.xnodp * templ;
  const double beta = std::sqrt(1 - e * e);
  const double xn = xke / std::pow(a, 1.5);

  // Long-period periodics.
  const double axn = e * std::cos(omega);
  const double temp = 1 / (a * (beta * beta));
  const double xll = temp * st.xlcof * axn;
  const double aynl = temp * st.aycof;
  const double xlt = xl + xll;
  const double ayn = e * std::sin(omega) + aynl;

  // Kepler's equation for E + omega, at most 10 passes.  The sines and cosines
  // kept are those of the last pass, i.e. of E before its last correction.
  const double u = qeb2g::time::mod2pi(xlt - xnode);
  double epw = u;
  double sinepw = 0, cosepw = 0, temp3 = 0, temp4 = 0, temp5 = 0, temp6 = 0;
  for (int pass = 0; pass < 10; ++pass) {
    sinepw = std::sin(epw);
    cosepw = std::cos(epw);
    temp3 = axn * sinepw;
    temp4 = ayn * cosepw;
    temp5 = axn * cosepw;
    temp6 = ayn * sinepw;
    const double epw_next = (u - temp4 + temp3 - epw) / (1 - temp5 - temp6) + epw;
    if (std::fabs(epw_next - epw) <= 1e-6) break;
    epw = epw_next;
  }

  // Short-period preliminaries.
  const double ecose = temp5 + temp6;
  const double esine = temp3 - temp4;
  const double elsq = axn * axn + ayn * ayn;
  const double pl = a * (1 - elsq);
  const double r = a * (1 - ecose);
  const double rdot = xke * std::sqrt(a) * esine / r;
  const double rfdot = xke * std::sqrt(pl) / r;
  const double betal = std::sqrt(1 - elsq);
  const double w = 1 / (1 + betal);
  const double cosu = a / r * (cosepw - axn + ayn * esine * w);
  const double sinu = a / r * (sinepw - ayn - axn * esine * w);
  double uu = std::atan2(sinu, cosu);
  if (uu < 0) uu = uu + twopi;
  const double sin2u = 2 * sinu * cosu;
  const double cos2u = 2 * cosu * cosu - 1;

  // Short-period periodics.
  const double q1 = st.ck2 / pl;
  const double q2 = q1 / pl;
  const double rk = r * (1 - 1.5 * q2 * betal * st.x3thm1) + 0.5 * q1 * st.x1mth2 * cos2u;
  const double uk = uu - 0.25 * q2 * st.x7thm1 * sin2u;
  const double xnodek = xnode + 1.5 * q2 * st.cosio * sin2u;
  const double xinck = st.xincl + 1.5 * q2 * st.cosio * st.sinio * cos2u;
  const double rdotk = rdot - xn * q1 * st.x1mth2 * sin2u;
  const double rfdotk = rfdot + xn * q1 * (st.x1mth2 * cos2u + 1.5 * st.x3thm1);

  // Orientation vectors U (radial) and V (transverse).
  const double sinuk = std::sin(uk), cosuk = std::cos(uk);
  const double sinik = std::sin(xinck), cosik = std::cos(xinck);
  const double sinnok = std::sin(xnodek), cosnok = std::cos(xnodek);
  const double xmx = -sinnok * cosik;
  const double xmy = cosnok * cosik;
  const double ux = xmx * sinuk + cosnok * cosuk;
  const double uy = xmy * sinuk + sinnok * cosuk;
  const double uz = sinik * sinuk;
  const double vx = xmx * cosuk - cosnok * sinuk;
  const double vy = xmy * cosuk - sinnok * sinuk;
  const double vz = sinik * cosuk;

  // Earth radii to km, Earth radii per minute to km/s.
  const double rkm = rk * xkmper;
  position[0] = rkm * ux;
  position[1] = rkm * uy;
  position[2] = rkm * uz;
  velocity[0] = (rdotk * ux + rfdotk * vx) * xkmper / 60;
  velocity[1] = (rdotk * uy + rfdotk * vy) * xkmper / 60;
  velocity[2] = (rdotk * uz + rfdotk * vz) * xkmper / 60;
  return 0;
}

}  // namespace qeb2g::orbit::reference
