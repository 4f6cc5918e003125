// SDP4's deep-space theory: initialisation (dscom, dsinit), secular and
// resonance effects (dspace), lunar-solar periodics (dpper).
#include "sgp4/deep_space.hpp"

#include <cmath>

#include "common/sin_cos.hpp"
#include "sgp4/constants.hpp"
#include "sgp4/reduce.hpp"
#include "sgp4/resonance_tables.hpp"

namespace qeb2g::sgp4::detail {
using namespace constants;

namespace {

using qeb2g::detail::sin_cos;
using qeb2g::detail::sin_cos2;
using qeb2g::detail::SinCos;

// The angle sums a + b and differences a - b by the addition theorem, from
// the sines and cosines of a and b.
SinCos sum(SinCos a, SinCos b) { return {a.s * b.c + a.c * b.s, a.c * b.c - a.s * b.s}; }
SinCos diff(SinCos a, SinCos b) { return {a.s * b.c - a.c * b.s, a.c * b.c + a.s * b.s}; }

// The resonance terms' phases: the sines and cosines of the fitted constant
// angles, evaluated once, so that each integration step evaluates the
// sine and cosine of its two angles (mean longitude and perigee) only and
// composes the ten resonant arguments from them.
struct ResonancePhases {
  SinCos fasx2, fasx4_2, fasx6_3;  // of fasx2, 2 fasx4, 3 fasx6
  SinCos g22, g32, g44, g52, g54;
};
const ResonancePhases phases{sin_cos(fasx2), sin_cos(2.0 * fasx4), sin_cos(3.0 * fasx6),
                             sin_cos(g22),   sin_cos(g32),         sin_cos(g44),
                             sin_cos(g52),   sin_cos(g54)};

// The lunar and solar coefficients of one body: the Z and S factors of the
// third-body expansion in the satellite's orbit (dscom's loop body).
struct Body {
  double s1, s2, s3, s4, s5, s6, s7;
  double z1, z2, z3, z11, z12, z13, z21, z22, z23, z31, z32, z33;
};

// body_terms: the coefficients for a perturbing body whose orbit has
// perigee angle (zcosg, zsing), inclination (zcosi, zsini) and node relative
// to the satellite's node (zcosh, zsinh), in the ecliptic-based angles of
// Spacetrack Report No. 3.  cc is the body's perturbation coefficient.
Body body_terms(double zcosg, double zsing, double zcosi, double zsini, double zcosh,
                double zsinh, double cc, double xnoi, double cosim, double sinim,
                double cosomm, double sinomm, double em, double emsq, double betasq,
                double rtemsq) {
  const double a1 = zcosg * zcosh + zsing * zcosi * zsinh;
  const double a3 = -zsing * zcosh + zcosg * zcosi * zsinh;
  const double a7 = -zcosg * zsinh + zsing * zcosi * zcosh;
  const double a8 = zsing * zsini;
  const double a9 = zsing * zsinh + zcosg * zcosi * zcosh;
  const double a10 = zcosg * zsini;
  const double a2 = cosim * a7 + sinim * a8;
  const double a4 = cosim * a9 + sinim * a10;
  const double a5 = -sinim * a7 + cosim * a8;
  const double a6 = -sinim * a9 + cosim * a10;

  const double x1 = a1 * cosomm + a2 * sinomm;
  const double x2 = a3 * cosomm + a4 * sinomm;
  const double x3 = -a1 * sinomm + a2 * cosomm;
  const double x4 = -a3 * sinomm + a4 * cosomm;
  const double x5 = a5 * sinomm;
  const double x6 = a6 * sinomm;
  const double x7 = a5 * cosomm;
  const double x8 = a6 * cosomm;

  Body b;
  b.z31 = 12.0 * x1 * x1 - 3.0 * x3 * x3;
  b.z32 = 24.0 * x1 * x2 - 6.0 * x3 * x4;
  b.z33 = 12.0 * x2 * x2 - 3.0 * x4 * x4;
  b.z1 = 3.0 * (a1 * a1 + a2 * a2) + b.z31 * emsq;
  b.z2 = 6.0 * (a1 * a3 + a2 * a4) + b.z32 * emsq;
  b.z3 = 3.0 * (a3 * a3 + a4 * a4) + b.z33 * emsq;
  b.z11 = -6.0 * a1 * a5 + emsq * (-24.0 * x1 * x7 - 6.0 * x3 * x5);
  b.z12 = -6.0 * (a1 * a6 + a3 * a5) +
          emsq * (-24.0 * (x2 * x7 + x1 * x8) - 6.0 * (x3 * x6 + x4 * x5));
  b.z13 = -6.0 * a3 * a6 + emsq * (-24.0 * x2 * x8 - 6.0 * x4 * x6);
  b.z21 = 6.0 * a2 * a5 + emsq * (24.0 * x1 * x5 - 6.0 * x3 * x7);
  b.z22 = 6.0 * (a4 * a5 + a2 * a6) +
          emsq * (24.0 * (x2 * x5 + x1 * x6) - 6.0 * (x4 * x7 + x3 * x8));
  b.z23 = 6.0 * a4 * a6 + emsq * (24.0 * x2 * x6 - 6.0 * x4 * x8);
  b.z1 = b.z1 + b.z1 + betasq * b.z31;
  b.z2 = b.z2 + b.z2 + betasq * b.z32;
  b.z3 = b.z3 + b.z3 + betasq * b.z33;
  b.s3 = cc * xnoi;
  b.s2 = -0.5 * b.s3 / rtemsq;
  b.s4 = b.s3 * rtemsq;
  b.s1 = -15.0 * em * b.s4;
  b.s5 = x1 * x3 + x2 * x4;
  b.s6 = x2 * x3 + x1 * x4;
  b.s7 = x2 * x4 - x1 * x3;
  return b;
}

// long_period: the long-period coefficients of one body (solar: ze = zes;
// lunar: ze = zel) and its mean anomaly at epoch zm0.
Model::LongPeriod long_period(const Body& b, double ze, double emsq, double zm0) {
  Model::LongPeriod p;
  p.e2 = 2.0 * b.s1 * b.s6;
  p.e3 = 2.0 * b.s1 * b.s7;
  p.i2 = 2.0 * b.s2 * b.z12;
  p.i3 = 2.0 * b.s2 * (b.z13 - b.z11);
  p.l2 = -2.0 * b.s3 * b.z2;
  p.l3 = -2.0 * b.s3 * (b.z3 - b.z1);
  p.l4 = -2.0 * b.s3 * (-21.0 - 9.0 * emsq) * ze;
  p.gh2 = 2.0 * b.s4 * b.z32;
  p.gh3 = 2.0 * b.s4 * (b.z33 - b.z31);
  p.gh4 = -18.0 * b.s4 * ze;
  p.h2 = -2.0 * b.s2 * b.z22;
  p.h3 = -2.0 * b.s2 * (b.z23 - b.z21);
  p.zm0 = zm0;
  return p;
}

// The periodics of one body at t: eccentricity, inclination, mean anomaly,
// perigee and node, from the sine and cosine of its true anomaly zf.
struct Periodics {
  double e, i, l, gh, h;
};
// zm: the body's mean anomaly at t; zf: its true anomaly to first order in
// its eccentricity ze, zm + 2 ze sin zm.
double true_anomaly(double zm, double ze, double sin_zm) { return zm + 2.0 * ze * sin_zm; }
Periodics periodics(const Model::LongPeriod& p, SinCos zf) {
  const double sinzf = zf.s;
  const double f2 = 0.5 * sinzf * sinzf - 0.25;
  const double f3 = -0.5 * sinzf * zf.c;
  return {p.e2 * f2 + p.e3 * f3, p.i2 * f2 + p.i3 * f3, p.l2 * f2 + p.l3 * f3 + p.l4 * sinzf,
          p.gh2 * f2 + p.gh3 * f3 + p.gh4 * sinzf, p.h2 * f2 + p.h3 * f3};
}

// Below 3 degrees of inclination (or above 177) the node terms are dropped:
// they divide by sin i.
constexpr double node_limit = 5.2359877e-2;

// resonance_12h: the coefficients of the 12-hour resonance (dsinit, irez 2),
// from the epoch eccentricity, inclination and the mean motion.
void resonance_12h(Model& m, double cosim, double sinim, double aonv, double nm) {
  const double cosisq = cosim * cosim;
  const double em = m.ecco;
  const double emsq = m.ecco * m.ecco;
  const double eoc = em * emsq;
  const double g201 = -0.306 - (em - 0.64) * 0.440;
  // Evaluated in the order of the fitted formulas: c0 + c1 e + c2 e^2 + c3 e^3.
  const auto g = [&](const tables::Cubic& c) {
    return c.c0 + c.c1 * em + c.c2 * emsq + c.c3 * eoc;
  };
  const tables::Cubic* four = em <= 0.65 ? tables::g_low : tables::g_high;
  const double g211 = g(four[0]), g310 = g(four[1]), g322 = g(four[2]);
  const double g410 = g(four[3]), g422 = g(four[4]);
  const double g520 = em <= 0.65 || em > 0.715 ? g(four[5]) : g(tables::g520_mid);
  const tables::Cubic* five = em < 0.7 ? tables::g5_low : tables::g5_high;
  const double g533 = g(five[0]), g521 = g(five[1]), g532 = g(five[2]);

  const double sini2 = sinim * sinim;
  const double f220 = 0.75 * (1.0 + 2.0 * cosim + cosisq);
  const double f221 = 1.5 * sini2;
  const double f321 = 1.875 * sinim * (1.0 - 2.0 * cosim - 3.0 * cosisq);
  const double f322 = -1.875 * sinim * (1.0 + 2.0 * cosim - 3.0 * cosisq);
  const double f441 = 35.0 * sini2 * f220;
  const double f442 = 39.3750 * sini2 * sini2;
  const double f522 = 9.84375 * sinim *
                      (sini2 * (1.0 - 2.0 * cosim - 5.0 * cosisq) +
                       0.33333333 * (-2.0 + 4.0 * cosim + 6.0 * cosisq));
  const double f523 = sinim * (4.92187512 * sini2 * (-2.0 - 4.0 * cosim + 10.0 * cosisq) +
                               6.56250012 * (1.0 + 2.0 * cosim - 3.0 * cosisq));
  const double f542 = 29.53125 * sinim *
                      (2.0 - 8.0 * cosim + cosisq * (-12.0 + 8.0 * cosim + 10.0 * cosisq));
  const double f543 = 29.53125 * sinim *
                      (-2.0 - 8.0 * cosim + cosisq * (12.0 + 8.0 * cosim - 10.0 * cosisq));
  const double xno2 = nm * nm;
  const double ainv2 = aonv * aonv;
  double temp1 = 3.0 * xno2 * ainv2;
  double temp = temp1 * root22;
  m.d2201 = temp * f220 * g201;
  m.d2211 = temp * f221 * g211;
  temp1 = temp1 * aonv;
  temp = temp1 * root32;
  m.d3210 = temp * f321 * g310;
  m.d3222 = temp * f322 * g322;
  temp1 = temp1 * aonv;
  temp = 2.0 * temp1 * root44;
  m.d4410 = temp * f441 * g410;
  m.d4422 = temp * f442 * g422;
  temp1 = temp1 * aonv;
  temp = temp1 * root52;
  m.d5220 = temp * f522 * g520;
  m.d5232 = temp * f523 * g532;
  temp = 2.0 * temp1 * root54;
  m.d5421 = temp * f542 * g521;
  m.d5433 = temp * f543 * g533;
}

}  // namespace

void deep_space_init(double epoch, Model& m) {
  // dscom: the lunar and solar terms at epoch.
  const double nm = m.no;
  const double em = m.ecco;
  const double snodm = std::sin(m.nodeo), cnodm = std::cos(m.nodeo);
  const double sinomm = std::sin(m.argpo), cosomm = std::cos(m.argpo);
  const double sinim = std::sin(m.inclo), cosim = std::cos(m.inclo);
  const double emsq = em * em;
  const double betasq = 1.0 - emsq;
  const double rtemsq = std::sqrt(betasq);

  // The Moon's node and argument from the epoch (days since 1900 Jan 0.5).
  const double day = epoch + 18261.5;
  const double xnodce = fmod_twopi(4.5236020 - 9.2422029e-4 * day);
  const double stem = std::sin(xnodce), ctem = std::cos(xnodce);
  const double zcosil = 0.91375164 - 0.03568096 * ctem;
  const double zsinil = std::sqrt(1.0 - zcosil * zcosil);
  const double zsinhl = 0.089683511 * stem / zsinil;
  const double zcoshl = std::sqrt(1.0 - zsinhl * zsinhl);
  const double gam = 5.8351514 + 0.0019443680 * day;
  double zx = 0.39785416 * stem / zsinil;
  const double zy = zcoshl * ctem + 0.91744867 * zsinhl * stem;
  zx = std::atan2(zx, zy);
  zx = gam + zx - xnodce;
  const double zcosgl = std::cos(zx), zsingl = std::sin(zx);

  const double xnoi = 1.0 / nm;
  const Body sun = body_terms(zcosgs, zsings, zcosis, zsinis, cnodm, snodm, c1ss, xnoi, cosim,
                              sinim, cosomm, sinomm, em, emsq, betasq, rtemsq);
  const Body moon = body_terms(zcosgl, zsingl, zcosil, zsinil,
                               zcoshl * cnodm + zsinhl * snodm, snodm * zcoshl - cnodm * zsinhl,
                               c1l, xnoi, cosim, sinim, cosomm, sinomm, em, emsq, betasq, rtemsq);

  m.moon = long_period(moon, zel, emsq, fmod_twopi(4.7199672 + 0.22997150 * day - gam));
  m.sun = long_period(sun, zes, emsq, fmod_twopi(6.2565837 + 0.017201977 * day));

  // dsinit: secular rates from the Sun and the Moon.
  m.irez = 0;
  if (nm < 0.0052359877 && nm > 0.0034906585) m.irez = 1;
  if (nm >= 8.26e-3 && nm <= 9.24e-3 && em >= 0.5) m.irez = 2;

  const bool low = m.inclo < node_limit || m.inclo > pi - node_limit;
  const double ses = sun.s1 * zns * sun.s5;
  const double sis = sun.s2 * zns * (sun.z11 + sun.z13);
  const double sls = -zns * sun.s3 * (sun.z1 + sun.z3 - 14.0 - 6.0 * emsq);
  const double sghs = sun.s4 * zns * (sun.z31 + sun.z33 - 6.0);
  double shs = -zns * sun.s2 * (sun.z21 + sun.z23);
  if (low) shs = 0.0;
  if (sinim != 0.0) shs = shs / sinim;
  const double sgs = sghs - cosim * shs;

  m.dedt = ses + moon.s1 * znl * moon.s5;
  m.didt = sis + moon.s2 * znl * (moon.z11 + moon.z13);
  m.dmdt = sls - znl * moon.s3 * (moon.z1 + moon.z3 - 14.0 - 6.0 * emsq);
  const double sghl = moon.s4 * znl * (moon.z31 + moon.z33 - 6.0);
  double shll = -znl * moon.s2 * (moon.z21 + moon.z23);
  if (low) shll = 0.0;
  m.domdt = sgs + sghl;
  m.dnodt = shs;
  if (sinim != 0.0) {
    m.domdt = m.domdt - cosim / sinim * shll;
    m.dnodt = m.dnodt + shll / sinim;
  }

  if (m.irez == 0) return;
  // Resonance terms and the integrator's start values.
  const double theta = fmod_twopi(m.gsto);
  const double aonv = std::pow(nm / m.xke, x2o3);
  if (m.irez == 2) {
    resonance_12h(m, cosim, sinim, aonv, nm);
    m.xlamo = fmod_twopi(m.mo + m.nodeo + m.nodeo - theta - theta);
    m.xfact = m.mdot + m.dmdt + 2.0 * (m.nodedot + m.dnodt - rptim) - m.no;
  } else {
    const double g200 = 1.0 + emsq * (-2.5 + 0.8125 * emsq);
    const double g310 = 1.0 + 2.0 * emsq;
    const double g300 = 1.0 + emsq * (-6.0 + 6.60937 * emsq);
    const double f220 = 0.75 * (1.0 + cosim) * (1.0 + cosim);
    const double f311 = 0.9375 * sinim * sinim * (1.0 + 3.0 * cosim) - 0.75 * (1.0 + cosim);
    double f330 = 1.0 + cosim;
    f330 = 1.875 * f330 * f330 * f330;
    double del1 = 3.0 * nm * nm * aonv * aonv;
    m.del2 = 2.0 * del1 * f220 * g200 * q22;
    m.del3 = 3.0 * del1 * f330 * g300 * q33 * aonv;
    m.del1 = del1 * f311 * g310 * q31 * aonv;
    m.xlamo = fmod_twopi(m.mo + m.nodeo + m.argpo - theta);
    m.xfact = m.mdot + (m.argpdot + m.nodedot) - rptim + m.dmdt + m.domdt + m.dnodt - m.no;
  }
}

void dspace(const Model& m, double t, double& em, double& argpm, double& inclm, double& mm,
            double& nodem, double& nm) {
  em = em + m.dedt * t;
  inclm = inclm + m.didt * t;
  argpm = argpm + m.domdt * t;
  nodem = nodem + m.dnodt * t;
  mm = mm + m.dmdt * t;
  if (m.irez == 0) return;

  // Euler-Maclaurin integration of the resonant mean longitude xli and mean
  // motion xni in steps of 720 minutes from the epoch, then a Taylor step to
  // t.  The derivatives are those at the start of each step.
  const double theta = fmod_twopi(m.gsto + t * rptim);
  const double delt = t > 0.0 ? stepp : stepn;
  double atime = 0.0, xni = m.no, xli = m.xlamo;
  double xndt, xnddt, xldot, ft;
  for (;;) {
    // The resonant arguments by the addition theorem from the sines and
    // cosines of xli and of the perigee's angle xomi (one two-lane evaluation
    // per step); they equal the sines and cosines of the sums to rounding.
    if (m.irez != 2) {
      // Synchronous: xli - fasx2, 2 (xli - fasx4), 3 (xli - fasx6).
      const SinCos l = sin_cos(xli);
      const SinCos l2{2.0 * l.s * l.c, l.c * l.c - l.s * l.s};
      const SinCos l3 = sum(l2, l);
      const SinCos a1 = diff(l, phases.fasx2), a2 = diff(l2, phases.fasx4_2),
                   a3 = diff(l3, phases.fasx6_3);
      xndt = m.del1 * a1.s + m.del2 * a2.s + m.del3 * a3.s;
      xldot = xni + m.xfact;
      xnddt = m.del1 * a1.c + 2.0 * m.del2 * a2.c + 3.0 * m.del3 * a3.c;
      xnddt = xnddt * xldot;
    } else {
      // Half-day: the ten combinations of xli, 2 xli, xomi and 2 xomi with
      // g22 ... g54.
      const double xomi = m.argpo + m.argpdot * atime;
      SinCos l, w;
      sin_cos2(xli, xomi, l, w);
      const SinCos l2{2.0 * l.s * l.c, l.c * l.c - l.s * l.s};
      const SinCos w2{2.0 * w.s * w.c, w.c * w.c - w.s * w.s};
      const SinCos wl = sum(w, l), lw = diff(l, w);
      const SinCos a2201 = diff(sum(w2, l), phases.g22), a2211 = diff(l, phases.g22);
      const SinCos a3210 = diff(wl, phases.g32), a3222 = diff(lw, phases.g32);
      const SinCos a4410 = diff(sum(w2, l2), phases.g44), a4422 = diff(l2, phases.g44);
      const SinCos a5220 = diff(wl, phases.g52), a5232 = diff(lw, phases.g52);
      const SinCos a5421 = diff(sum(w, l2), phases.g54), a5433 = diff(diff(l2, w), phases.g54);
      xndt = m.d2201 * a2201.s + m.d2211 * a2211.s + m.d3210 * a3210.s + m.d3222 * a3222.s +
             m.d4410 * a4410.s + m.d4422 * a4422.s + m.d5220 * a5220.s + m.d5232 * a5232.s +
             m.d5421 * a5421.s + m.d5433 * a5433.s;
      xldot = xni + m.xfact;
      xnddt = m.d2201 * a2201.c + m.d2211 * a2211.c + m.d3210 * a3210.c + m.d3222 * a3222.c +
              m.d5220 * a5220.c + m.d5232 * a5232.c +
              2.0 * (m.d4410 * a4410.c + m.d4422 * a4422.c + m.d5421 * a5421.c +
                     m.d5433 * a5433.c);
      xnddt = xnddt * xldot;
    }
    if (std::fabs(t - atime) < stepp) {
      ft = t - atime;
      break;
    }
    xli = xli + xldot * delt + xndt * step2;
    xni = xni + xndt * delt + xnddt * step2;
    atime = atime + delt;
  }

  nm = xni + xndt * ft + xnddt * ft * ft * 0.5;
  const double xl = xli + xldot * ft + xndt * ft * ft * 0.5;
  if (m.irez != 1)
    mm = xl - 2.0 * nodem + 2.0 * theta;
  else
    mm = xl - nodem - argpm + theta;
  const double dndt = nm - m.no;
  nm = m.no + dndt;
}

void dpper(const Model& m, double t, double& ep, double& inclp, double& nodep, double& argpp,
           double& mp) {
  // The Sun's and the Moon's anomalies, their sines and cosines in pairs.
  const double zm_sun = m.sun.zm0 + zns * t, zm_moon = m.moon.zm0 + znl * t;
  SinCos sc_sun, sc_moon;
  sin_cos2(zm_sun, zm_moon, sc_sun, sc_moon);
  sin_cos2(true_anomaly(zm_sun, zes, sc_sun.s), true_anomaly(zm_moon, zel, sc_moon.s), sc_sun,
           sc_moon);
  const Periodics sun = periodics(m.sun, sc_sun);
  const Periodics moon = periodics(m.moon, sc_moon);
  const double pe = sun.e + moon.e;
  const double pinc = sun.i + moon.i;
  const double pl = sun.l + moon.l;
  double pgh = sun.gh + moon.gh;
  double ph = sun.h + moon.h;

  inclp = inclp + pinc;
  ep = ep + pe;
  const double sinip = std::sin(inclp);
  const double cosip = std::cos(inclp);

  // The periodics go to the elements directly above 0.2 rad (11.46 deg) of
  // the perturbed inclination; below, through the Lyddane modification,
  // which avoids the division by sin i.
  if (inclp >= 0.2) {
    ph = ph / sinip;
    pgh = pgh - cosip * ph;
    argpp = argpp + pgh;
    nodep = nodep + ph;
    mp = mp + pl;
  } else {
    const double sinop = std::sin(nodep);
    const double cosop = std::cos(nodep);
    double alfdp = sinip * sinop;
    double betdp = sinip * cosop;
    const double dalf = ph * cosop + pinc * cosip * sinop;
    const double dbet = -ph * sinop + pinc * cosip * cosop;
    alfdp = alfdp + dalf;
    betdp = betdp + dbet;
    nodep = fmod_twopi(nodep);
    if (nodep < 0.0 && m.afspc) nodep = nodep + twopi;
    double xls = mp + argpp + cosip * nodep;
    const double dls = pl + pgh - pinc * nodep * sinip;
    xls = xls + dls;
    const double xnoh = nodep;
    nodep = std::atan2(alfdp, betdp);
    if (nodep < 0.0 && m.afspc) nodep = nodep + twopi;
    if (std::fabs(xnoh - nodep) > pi) {
      if (nodep < xnoh)
        nodep = nodep + twopi;
      else
        nodep = nodep - twopi;
    }
    mp = mp + pl;
    argpp = xls - mp - cosip * nodep;
  }
}

}  // namespace qeb2g::sgp4::detail
