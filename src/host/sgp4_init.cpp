// SGP4 initialisation: element set to model state (Spacetrack Report No. 3,
// near-Earth SGP4, without the deep-space terms).
#include <cmath>

#include "host/sgp4_constants.hpp"
#include "qeb2g/orbit.hpp"

namespace qeb2g::orbit {

using namespace sgp4;

void Sgp(const relem& elements, sgp_state& st) {
  // Unit conversions: rev/day to rad/min, degrees to radians.
  const double f = twopi / xmnpda / xmnpda;
  const double xno = f * elements.xno * xmnpda;
  st.xndt2o = f * elements.xndt2o;
  st.xndd6o = f * elements.xndd6o / xmnpda;
  st.xincl = elements.xincl * de2ra;
  st.xnodeo = elements.xnodeo * de2ra;
  st.omegao = elements.omegao * de2ra;
  st.xmo = elements.xmo * de2ra;
  st.eo = elements.eo;
  st.bstar = elements.bstar;
  st.ck2 = ck2;
  const double eo = st.eo;
  const double bstar = st.bstar;

  // Recover the original mean motion and semi-major axis from the elements
  // (first-order J2 correction of the Kozai mean motion).
  const double a1 = std::pow(xke / xno, tothrd);
  const double cosio = std::cos(st.xincl);
  const double theta2 = cosio * cosio;
  const double x3thm1 = 3 * theta2 - 1;
  const double eosq = eo * eo;
  const double betao2 = 1 - eosq;
  const double betao = std::sqrt(betao2);
  const double del1 = 1.5 * ck2 * x3thm1 / (a1 * a1 * betao * betao2);
  const double ao = a1 * (1 - del1 * (0.5 * tothrd + del1 * (1 + c134_81 * del1)));
  const double delo = 1.5 * ck2 * x3thm1 / (ao * ao * betao * betao2);
  const double xnodp = xno / (1 + delo);
  const double aodp = ao / (1 - delo);
  st.cosio = cosio;
  st.x3thm1 = x3thm1;
  st.xnodp = xnodp;
  st.aodp = aodp;

  // Perigee below 220 km: the simplified drag model.
  st.simplified = aodp * (1 - eo) / ae < 220 / xkmper + ae ? 1 : 0;

  // Atmospheric density parameters s and (q0 - s)^4, lowered for perigees at
  // or below 156 km.
  double s4 = ae * (1 + s0 / xkmper);
  double qoms24 = std::pow((q0 - s0) * ae / xkmper, 4.0);
  const double perige = (aodp * (1 - eo) - ae) * xkmper;
  if (perige <= 156) {
    double sstar = perige - 78;
    if (perige <= 98) sstar = 20;
    qoms24 = std::pow((120 - sstar) * ae / xkmper, 4.0);
    s4 = sstar / xkmper + ae;
  }

  const double pinvsq = 1 / (aodp * aodp * betao2 * betao2);
  const double tsi = 1 / (aodp - s4);
  const double eta = aodp * eo * tsi;
  const double etasq = eta * eta;
  const double eeta = eo * eta;
  const double psisq = std::fabs(1 - etasq);
  const double coef = qoms24 * std::pow(tsi, 4.0);
  const double coef1 = coef / std::pow(psisq, 3.5);
  st.eta = eta;

  const double c2 = coef1 * xnodp *
                    (aodp * (1 + 1.5 * etasq + eeta * (4 + etasq)) +
                     0.75 * ck2 * tsi / psisq * x3thm1 * (8 + 3 * etasq * (8 + etasq)));
  const double c1 = bstar * c2;
  const double sinio = std::sin(st.xincl);
  const double a3ovk2 = -xj3 / ck2 * ae * ae * ae;
  const double x1mth2 = 1 - theta2;
  st.c1 = c1;
  st.sinio = sinio;
  st.x1mth2 = x1mth2;
  st.c4 = 2 * xnodp * coef1 * aodp * betao2 *
          (eta * (2 + 0.5 * etasq) + eo * (0.5 + 2 * etasq) -
           2 * ck2 * tsi / (aodp * psisq) *
               (-3 * x3thm1 * (1 - 2 * eeta + etasq * (1.5 - 0.5 * eeta)) +
                0.75 * x1mth2 * (2 * etasq - eeta * (1 + etasq)) * std::cos(2 * st.omegao)));
  st.c5 = 2 * coef1 * aodp * betao2 * (1 + 2.75 * (etasq + eeta) + eeta * etasq);

  // Secular rates of mean anomaly, perigee and node from J2 and J4.
  const double theta4 = theta2 * theta2;
  const double temp1 = 3 * ck2 * pinvsq * xnodp;
  const double temp2 = temp1 * ck2 * pinvsq;
  const double temp3 = 1.25 * ck4 * pinvsq * pinvsq * xnodp;
  st.xmdot = xnodp + 0.5 * temp1 * betao * x3thm1 +
             0.0625 * temp2 * betao * (13 - 78 * theta2 + 137 * theta4);
  st.omgdot = -0.5 * temp1 * (1 - 5 * theta2) +
              0.0625 * temp2 * (7 - 114 * theta2 + 395 * theta4) +
              temp3 * (3 - 36 * theta2 + 49 * theta4);
  const double xhdot1 = -temp1 * cosio;
  st.xnodot = xhdot1 + (0.5 * temp2 * (4 - 19 * theta2) + 2 * temp3 * (3 - 7 * theta2)) * cosio;

  // Drag and long-period coefficients.  For a circular orbit (e0 = 0, either
  // sign) C3 and the mean-anomaly drag coefficient divide by zero; their
  // circular-orbit limit, 0, is taken instead.
  if (eo == 0) {
    st.omgcof = 0;
    st.xmcof = 0;
  } else {
    const double c3 = coef * tsi * a3ovk2 * xnodp * ae * sinio / eo;
    st.omgcof = bstar * c3 * std::cos(st.omegao);
    st.xmcof = -tothrd * coef * bstar * ae / eeta;
  }
  st.xnodcf = 3.5 * betao2 * xhdot1 * c1;
  st.t2cof = 1.5 * c1;
  st.xlcof = 0.125 * a3ovk2 * sinio * (3 + 5 * cosio) / (1 + cosio);
  st.aycof = 0.25 * a3ovk2 * sinio;
  st.delmo = std::pow(1 + eta * std::cos(st.xmo), 3.0);
  st.sinmo = std::sin(st.xmo);
  st.x7thm1 = 7 * theta2 - 1;
  if (st.simplified == 1) return;

  // Full model: the higher-order drag terms.
  const double c1sq = c1 * c1;
  st.d2 = 4 * aodp * tsi * c1sq;
  const double temp = st.d2 * tsi * c1 / 3;
  st.d3 = (17 * aodp + s4) * temp;
  st.d4 = 0.5 * temp * aodp * tsi * (221 * aodp + 31 * s4) * c1;
  st.t3cof = st.d2 + 2 * c1sq;
  st.t4cof = 0.25 * (3 * st.d3 + c1 * (12 * st.d2 + 10 * c1sq));
  st.t5cof = 0.2 * (3 * st.d4 + 12 * c1 * st.d3 + 6 * st.d2 * st.d2 +
                    15 * c1sq * (2 * st.d2 + c1sq));
}

}  // namespace qeb2g::orbit
