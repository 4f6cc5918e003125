// The revised SGP4/SDP4 propagation (sgp4 of the 2006 revision).
#include <cmath>
#include <limits>

#include "common/orbit_orientation.hpp"
#include "common/sin_cos.hpp"
#include "qeb2g/sgp4.hpp"
#include "sgp4/constants.hpp"
#include "sgp4/deep_space.hpp"
#include "sgp4/reduce.hpp"

namespace qeb2g::sgp4 {
using namespace constants;

namespace {

using qeb2g::detail::rotate_small;
using qeb2g::detail::sin_cos;
using qeb2g::detail::sin_cos2;
using qeb2g::detail::sin_cos_turned;
using qeb2g::detail::SinCos;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

State failed(Error error) { return State{error, {nan, nan, nan}, {nan, nan, nan}}; }

bool finite(const Vec3& v) {
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

}  // namespace

State Satellite::propagate(double t) const {
  if (status_ != Error::none && status_ != Error::suborbital) return failed(status_);
  if (!(std::fabs(t) <= max_minutes)) return failed(Error::time_range);
  const detail::Model& m = model_;

  // Secular gravity and atmospheric drag.
  const double xmdf = m.mo + m.mdot * t;
  const double argpdf = m.argpo + m.argpdot * t;
  const double nodedf = m.nodeo + m.nodedot * t;
  double argpm = argpdf;
  double mm = xmdf;
  const double t2 = t * t;
  double nodem = nodedf + m.nodecf * t2;
  double tempa = 1.0 - m.cc1 * t;
  double tempe = m.bstar * m.cc4 * t;
  double templ = m.t2cof * t2;
  // Near the Earth the sine and cosine of the argument of perigee are taken
  // here, with those of the mean anomaly the drag terms need (one two-lane
  // evaluation); the drag corrections then turn them by a small angle.
  SinCos sc_argp{0.0, 1.0};
  if (!m.isimp) {
    SinCos sc_xmdf;
    sin_cos2(xmdf, argpdf, sc_xmdf, sc_argp);
    const double delomg = m.omgcof * t;
    const double delmtemp = 1.0 + m.eta * sc_xmdf.c;
    const double delm = m.xmcof * (delmtemp * delmtemp * delmtemp - m.delmo);
    const double temp = delomg + delm;
    mm = xmdf + temp;
    argpm = argpdf - temp;
    const SinCos sc_mm = sin_cos_turned(sc_xmdf, temp, mm);
    sc_argp = sin_cos_turned(sc_argp, -temp, argpm);
    const double t3 = t2 * t;
    const double t4 = t3 * t;
    tempa = tempa - m.d2 * t2 - m.d3 * t3 - m.d4 * t4;
    tempe = tempe + m.bstar * m.cc5 * (sc_mm.s - m.sinmao);
    templ = templ + m.t3cof * t3 + t4 * (m.t4cof + t * m.t5cof);
  } else if (!m.deep) {
    sc_argp = sin_cos(argpdf);
  }

  double nm = m.no;
  double em = m.ecco;
  double inclm = m.inclo;
  if (m.deep) detail::dspace(m, t, em, argpm, inclm, mm, nodem, nm);

  if (!(nm > 0.0)) return failed(Error::mean_motion);
  // Near Earth the mean motion stays n0'': its semi-major axis is kept.
  const double am = (m.deep ? std::pow(m.xke / nm, x2o3) : m.ao) * tempa * tempa;
  nm = m.xke / (am * std::sqrt(am));
  em = em - tempe;
  // No bound on the semi-major axis here: an orbit shrinking through the
  // Earth is propagated and reported as decayed (code 6) below, as the
  // maintained revised SGP4 does.
  if (!(em < 1.0 && em >= -0.001)) return failed(Error::mean_elements);
  // A tiny or negative eccentricity is held at 1e-6 (the divisions below).
  if (em < 1.0e-6) em = 1.0e-6;
  mm = mm + m.no * templ;
  double xlm = mm + argpm + nodem;
  nodem = detail::fmod_twopi(nodem);
  argpm = detail::fmod_twopi(argpm);
  xlm = detail::fmod_twopi(xlm);
  mm = detail::fmod_twopi(xlm - argpm - nodem);

  // Lunar-solar periodics.
  double ep = em, xincp = inclm, argpp = argpm, nodep = nodem, mp = mm;
  double sinip, cosip, aycof = m.aycof, xlcof = m.xlcof;
  double con41 = m.con41, x1mth2 = m.x1mth2, x7thm1 = m.x7thm1;
  if (m.deep) {
    detail::dpper(m, t, ep, xincp, nodep, argpp, mp);
    if (xincp < 0.0) {
      xincp = -xincp;
      nodep = nodep + pi;
      argpp = argpp - pi;
    }
    if (!(ep >= 0.0 && ep <= 1.0)) return failed(Error::perturbed_eccentricity);
    SinCos sc_incl;
    sin_cos2(xincp, argpp, sc_incl, sc_argp);
    sinip = sc_incl.s;
    cosip = sc_incl.c;
    // Long-period coefficients of the perturbed inclination.
    aycof = -0.5 * m.j3oj2 * sinip;
    xlcof = -0.25 * m.j3oj2 * sinip * (3.0 + 5.0 * cosip) /
            (std::fabs(cosip + 1.0) > 1.5e-12 ? 1.0 + cosip : 1.5e-12);
    const double cosisq = cosip * cosip;
    con41 = 3.0 * cosisq - 1.0;
    x1mth2 = 1.0 - cosisq;
    x7thm1 = 7.0 * cosisq - 1.0;
  } else {
    sinip = m.sinio;  // the inclination stays i0
    cosip = m.cosio;
  }

  // Long-period periodics.
  const double axnl = ep * sc_argp.c;
  double temp = 1.0 / (am * (1.0 - ep * ep));
  const double aynl = ep * sc_argp.s + temp * aycof;
  const double xl = mp + argpp + nodep + temp * xlcof * axnl;

  // Kepler's equation for E + omega by Newton's method, each step at most
  // 0.95 rad, to 1e-12 rad or 10 steps.
  // The node's sine and cosine are taken with the start value's: the node's
  // short-period correction below turns them by a small angle.
  const double u = detail::fmod_twopi(xl - nodep);
  SinCos sc_u, sc_node;
  sin_cos2(u, nodep, sc_u, sc_node);
  double eo1 = u;
  double tem5 = 9999.9;
  double sineo1 = sc_u.s, coseo1 = sc_u.c;
  for (int ktr = 1; std::fabs(tem5) >= 1.0e-12 && ktr <= 10; ++ktr) {
    // After a small step, the sine and cosine follow from the previous ones.
    if (ktr > 1 && !rotate_small(tem5, sineo1, coseo1)) {
      const SinCos sc = sin_cos(eo1);
      sineo1 = sc.s;
      coseo1 = sc.c;
    }
    tem5 = 1.0 - coseo1 * axnl - sineo1 * aynl;
    tem5 = (u - aynl * coseo1 + axnl * sineo1 - eo1) / tem5;
    if (std::fabs(tem5) >= 0.95) tem5 = tem5 > 0.0 ? 0.95 : -0.95;
    eo1 = eo1 + tem5;
  }

  // Short-period preliminary quantities.
  const double ecose = axnl * coseo1 + aynl * sineo1;
  const double esine = axnl * sineo1 - aynl * coseo1;
  const double el2 = axnl * axnl + aynl * aynl;
  const double pl = am * (1.0 - el2);
  if (!(pl >= 0.0)) return failed(Error::semi_latus_rectum);
  const double rl = am * (1.0 - ecose);
  const double rdotl = std::sqrt(am) * esine / rl;
  const double rvdotl = std::sqrt(pl) / rl;
  const double betal = std::sqrt(1.0 - el2);
  temp = esine / (1.0 + betal);
  const double sinu = am / rl * (sineo1 - aynl - axnl * temp);
  const double cosu = am / rl * (coseo1 - axnl + aynl * temp);
  const double sin2u = (cosu + cosu) * sinu;
  const double cos2u = 1.0 - 2.0 * sinu * sinu;
  temp = 1.0 / pl;
  const double temp1 = 0.5 * m.j2 * temp;
  const double temp2 = temp1 * temp;

  // Short-period periodics.
  const double mrt = rl * (1.0 - 1.5 * temp2 * betal * con41) + 0.5 * temp1 * x1mth2 * cos2u;
  // The argument of latitude, node and inclination with their short-period
  // corrections; the corrections are of order J2 / p^2, so the sines and
  // cosines of the argument and the inclination come from those before them.
  const double dsu = -0.25 * temp2 * x7thm1 * sin2u;
  const double dnode = 1.5 * temp2 * cosip * sin2u;
  const double dinc = 1.5 * temp2 * cosip * sinip * cos2u;
  const double mvt = rdotl - nm * temp1 * x1mth2 * sin2u / m.xke;
  const double rvdot = rvdotl + nm * temp1 * (x1mth2 * cos2u + 1.5 * con41) / m.xke;

  // Orientation: U radial, V along the motion.
  const double rho = std::sqrt(sinu * sinu + cosu * cosu);
  double sinsu = sinu / rho, cossu = cosu / rho;
  if (!rotate_small(dsu, sinsu, cossu)) {
    const SinCos sc = sin_cos(std::atan2(sinu, cosu) + dsu);
    sinsu = sc.s;
    cossu = sc.c;
  }
  const SinCos sc_xnode = sin_cos_turned(sc_node, dnode, nodep + dnode);
  const SinCos sc_incl = sin_cos_turned({sinip, cosip}, dinc, xincp + dinc);
  const auto [ux, uy, uz, vx, vy, vz] = qeb2g::detail::orbit_axes(sc_xnode, sc_incl, {sinsu, cossu});

  State s;
  s.position = {mrt * ux * m.radius, mrt * uy * m.radius, mrt * uz * m.radius};
  s.velocity = {(mvt * ux + rvdot * vx) * m.vkmpersec, (mvt * uy + rvdot * vy) * m.vkmpersec,
                (mvt * uz + rvdot * vz) * m.vkmpersec};
  // Values beyond the range of doubles (elements far outside the model's
  // domain) are reported, never returned as numbers.
  if (!finite(s.position) || !finite(s.velocity)) return failed(Error::mean_elements);
  if (mrt < 1.0) s.error = Error::decayed;
  return s;
}

State Satellite::at(double days1950) const {
  return propagate((days1950 - epoch_days1950_) * minutes_per_day);
}

}  // namespace qeb2g::sgp4
