// SGP4 propagation of the near-Earth model (Spacetrack Report No. 3).
#include <cmath>

#include "common/orbit_orientation.hpp"
#include "common/sin_cos.hpp"
#include "host/sgp4_constants.hpp"
#include "qeb2g/orbit.hpp"
#include "qeb2g/time.hpp"

namespace qeb2g::orbit {

using namespace sgp4;
using qeb2g::detail::rotate_small;
using qeb2g::detail::sin_cos;
using qeb2g::detail::sin_cos2;
using qeb2g::detail::sin_cos_turned;
using qeb2g::detail::SinCos;

int Nsgp4(double tsince, const sgp_state& st, double position[3], double velocity[3]) {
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
  // The sines and cosines come in pairs of independent angles, and an angle
  // that a later term moves by a small correction (the mean anomaly and the
  // perigee by drag, the node by the short-period terms) is turned by that
  // correction instead of being evaluated again.
  SinCos sc_omega{}, sc_node{};
  if (st.simplified == 0) {
    SinCos sc_xmdf;
    sin_cos2(xmdf, omgadf, sc_xmdf, sc_omega);
    const double delomg = st.omgcof * tsince;
    const double cube = 1 + st.eta * sc_xmdf.c;
    const double delm = st.xmcof * (cube * cube * cube - st.delmo);
    const double temp = delomg + delm;
    xmp = xmdf + temp;
    omega = omgadf - temp;
    const SinCos sc_xmp = sin_cos_turned(sc_xmdf, temp, xmp);
    sc_omega = sin_cos_turned(sc_omega, -temp, omega);
    const double tcube = tsq * tsince;
    const double tfour = tsince * tcube;
    tempa = tempa - st.d2 * tsq - st.d3 * tcube - st.d4 * tfour;
    tempe = tempe + st.bstar * st.c5 * (sc_xmp.s - st.sinmo);
    templ = templ + st.t3cof * tcube + tfour * (st.t4cof + tsince * st.t5cof);
  } else {
    sin_cos2(omgadf, xnode, sc_omega, sc_node);
  }
  const double a = st.aodp * (tempa * tempa);
  const double e = st.eo - tempe;
  const double xl = xmp + omega + xnode + st.xnodp * templ;
  const double beta = std::sqrt(1 - e * e);
  const double xn = xke / (a * std::sqrt(a));  // xke / a^1.5

  // Long-period periodics.
  const double axn = e * sc_omega.c;
  const double temp = 1 / (a * (beta * beta));
  const double xll = temp * st.xlcof * axn;
  const double aynl = temp * st.aycof;
  const double xlt = xl + xll;
  const double ayn = e * sc_omega.s + aynl;

  // Kepler's equation for E + omega, at most 10 passes.  The sines and cosines
  // kept are those of the last pass, i.e. of E before its last correction;
  // after the first pass they follow from the previous ones by the step.
  const double u = time::mod2pi(xlt - xnode);
  SinCos sc_epw;
  if (st.simplified == 0) {
    sin_cos2(u, xnode, sc_epw, sc_node);
  } else {
    sc_epw = sin_cos(u);
  }
  double epw = u;
  double temp3 = 0, temp4 = 0, temp5 = 0, temp6 = 0;
  for (int pass = 0; pass < 10; ++pass) {
    temp3 = axn * sc_epw.s;
    temp4 = ayn * sc_epw.c;
    temp5 = axn * sc_epw.c;
    temp6 = ayn * sc_epw.s;
    const double epw_next = (u - temp4 + temp3 - epw) / (1 - temp5 - temp6) + epw;
    if (std::fabs(epw_next - epw) <= 1e-6 || pass == 9) break;
    sc_epw = sin_cos_turned(sc_epw, epw_next - epw, epw_next);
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
  const double cosu = a / r * (sc_epw.c - axn + ayn * esine * w);
  const double sinu = a / r * (sc_epw.s - ayn - axn * esine * w);
  const double sin2u = 2 * sinu * cosu;
  const double cos2u = 2 * cosu * cosu - 1;

  // Short-period periodics.
  const double q1 = st.ck2 / pl;
  const double q2 = q1 / pl;
  const double rk = r * (1 - 1.5 * q2 * betal * st.x3thm1) + 0.5 * q1 * st.x1mth2 * cos2u;
  const double duk = -0.25 * q2 * st.x7thm1 * sin2u;
  const double dnode = 1.5 * q2 * st.cosio * sin2u;
  const double dinc = 1.5 * q2 * st.cosio * st.sinio * cos2u;
  const double rdotk = rdot - xn * q1 * st.x1mth2 * sin2u;
  const double rfdotk = rfdot + xn * q1 * (st.x1mth2 * cos2u + 1.5 * st.x3thm1);

  // The argument of latitude uu = atan2(sinu, cosu), put in [0, twopi) by
  // adding the stored twopi (1.26e-13 short of 2 pi) to a negative one, then
  // corrected: uk = uu + duk.  Its sine and cosine are those of the direction
  // (sinu, cosu), turned by duk and by the shortfall of the added twopi.
  const bool uu_negative = sinu < 0 || (sinu == 0 && std::signbit(sinu) && std::signbit(cosu));
  constexpr double twopi_shortfall = twopi - 6.283185307179586;  // stored minus 2 pi
  double sinuk, cosuk;
  {
    const double rho = std::sqrt(sinu * sinu + cosu * cosu);
    sinuk = sinu / rho;
    cosuk = cosu / rho;
    const double d = uu_negative ? duk + twopi_shortfall : duk;
    if (!(rho > 0) || !rotate_small(d, sinuk, cosuk)) {
      double uu = std::atan2(sinu, cosu);
      if (uu < 0) uu = uu + twopi;
      const SinCos sc = sin_cos(uu + duk);
      sinuk = sc.s;
      cosuk = sc.c;
    }
  }
  const SinCos sc_nodek = sin_cos_turned(sc_node, dnode, xnode + dnode);
  const SinCos sc_inck = sin_cos_turned({st.sinio, st.cosio}, dinc, st.xincl + dinc);

  // Orientation vectors U (radial) and V (transverse).
  const auto [ux, uy, uz, vx, vy, vz] = qeb2g::detail::orbit_axes(sc_nodek, sc_inck, {sinuk, cosuk});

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

}  // namespace qeb2g::orbit
