// The revised SGP4 initialisation (initl and sgp4init of the 2006 revision):
// element set to model coefficients.
#include <cmath>

#include "qeb2g/sgp4.hpp"
#include "qeb2g/time.hpp"
#include "sgp4/constants.hpp"
#include "sgp4/deep_space.hpp"
#include "sgp4/init.hpp"

namespace qeb2g::sgp4::detail {
using namespace constants;

namespace {

// Turns one set of mean elements into the coefficients that Satellite::propagate later evaluates
// at a given time. The chosen gravity constants come first, then the mean motion and semi-major
// axis freed of the Kozai convention, and the drag and secular rates build on those. A long-period
// orbit is then handed to deep_space_init, while a near-Earth orbit with a high enough perigee
// gets higher-order drag polynomials instead. Results go into the caller's Model, and nothing is
// kept between calls.
EarthModel earth_model(Gravity gravity) {
  switch (gravity) {
    case Gravity::wgs72old:
      return {398600.79964, 6378.135, 0.0743669161, 0.001082616, -0.00000253881,
              -0.00000165597};
    case Gravity::wgs84: {
      const double mu = 398600.5, radius = 6378.137;
      // The square root is a time in seconds, so the 60 makes xke a rate per minute, with lengths
      // in Earth radii.
      return {mu, radius, 60.0 / std::sqrt(radius * radius * radius / mu), 0.00108262998905,
              -0.00000253215306, -0.00000161098761};
    }
    case Gravity::wgs72:
    // A value outside the enumeration also gets the WGS-72 constants.
    default: {
      const double mu = 398600.8, radius = 6378.135;
      return {mu, radius, 60.0 / std::sqrt(radius * radius * radius / mu), 0.001082616,
              -0.00000253881, -0.00000165597};
    }
  }
}

// gstime: Greenwich mean sidereal time (IAU-82), rad in [0, 2 pi).
//   jdut1  Julian date, UT1
double gstime(double jdut1) {
  const double tut1 = (jdut1 - time::j2000_jd) / 36525.0;
  double temp = -6.2e-6 * tut1 * tut1 * tut1 + 0.093104 * tut1 * tut1 +
                (876600.0 * 3600 + 8640184.812866) * tut1 + 67310.54841;  // seconds
  temp = std::fmod(temp * deg2rad / 240.0, twopi);  // 360 deg / 86400 s = 1 / 240
  // fmod keeps the sign of its argument, so dates before J2000 can come out negative and need one
  // turn added.
  if (temp < 0.0) temp += twopi;
  return temp;
}

// gst_1970: the sidereal time of the operational code, from a 1970 base.
//   epoch  days since 1949-12-31 00:00 UT
double gst_1970(double epoch) {
  // Day 7305 is 1969-12-31, which makes 1 January 1970 day 1.
  const double ts70 = epoch - 7305.0;
  // The 1e-8 day margin keeps an epoch rounded just below midnight from falling into the previous
  // day: 99.999999995 gives day 100 and a fraction of -5e-9.
  const double ds70 = std::floor(ts70 + 1.0e-8);
  const double tfrac = ts70 - ds70;
  const double c1 = 1.72027916940703639e-2;
  const double thgr70 = 1.7321343856509374;
  const double fk5r = 5.07551419432269442e-15;
  // Whole days add only c1 each because their full turns drop out, but a fraction of a day must
  // also carry its share of the turn.
  const double c1p2p = c1 + twopi;
  double gsto = std::fmod(thgr70 + c1 * ds70 + c1p2p * tfrac + ts70 * ts70 * fk5r, twopi);
  if (gsto < 0.0) gsto += twopi;
  return gsto;
}

}  // namespace

void init_model(const MeanElements& el, Options options, Model& m, bool& suborbital) {
  const EarthModel earth = earth_model(options.gravity);
  m.radius = earth.radius;
  m.xke = earth.xke;
  m.j2 = earth.j2;
  m.j3oj2 = earth.j3 / earth.j2;
  m.vkmpersec = earth.radius * earth.xke / 60.0;
  m.afspc = options.opsmode == OpsMode::afspc;
  m.bstar = el.bstar;
  m.ecco = el.ecco;
  m.argpo = el.argpo;
  m.inclo = el.inclo;
  m.mo = el.mo;
  m.nodeo = el.nodeo;
  const double j2 = m.j2, j4 = earth.j4, xke = m.xke, radius = m.radius;

  // initl: the un-Kozaied mean motion and semi-major axis.
  const double ecco = el.ecco;
  const double eccsq = ecco * ecco;
  const double omeosq = 1.0 - eccsq;
  const double rteosq = std::sqrt(omeosq);
  const double cosio = std::cos(el.inclo);
  const double cosio2 = cosio * cosio;
  // Kepler's third law in these units: the semi-major axis in Earth radii is (xke / n)^(2/3).
  const double ak = std::pow(xke / el.no_kozai, x2o3);
  const double d1 = 0.75 * j2 * (3.0 * cosio2 - 1.0) / (rteosq * omeosq);
  double del = d1 / (ak * ak);
  // The correction depends on the axis it corrects, so a series gives an improved axis first and
  // del is then evaluated again from it.
  const double adel = ak * (1.0 - del * del - del * (1.0 / 3.0 + 134.0 * del * del / 81.0));
  del = d1 / (adel * adel);
  const double no = el.no_kozai / (1.0 + del);
  m.no = no;
  const double ao = std::pow(xke / no, x2o3);
  m.ao = ao;
  const double sinio = std::sin(el.inclo);
  m.sinio = sinio;
  m.cosio = cosio;
  const double po = ao * omeosq;
  const double con42 = 1.0 - 5.0 * cosio2;
  // Equals 3 cos^2 i - 1, the same form propagate uses for a perturbed inclination.
  m.con41 = -con42 - cosio2 - cosio2;
  const double posq = po * po;
  const double rp = ao * (1.0 - ecco);
  m.gsto = m.afspc ? gst_1970(el.epoch) : gstime(el.epoch + 2433281.5);
  // Only reported, not acted on: the model is still completed, and propagate accepts a suborbital
  // status.
  suborbital = rp < 1.0;

  // sgp4init: drag and secular terms.
  const double ss = s_km / radius + 1.0;
  const double qzms2ttemp = (q0_km - s_km) / radius;
  const double qzms2t = qzms2ttemp * qzms2ttemp * qzms2ttemp * qzms2ttemp;
  // Perigee below 220 km: propagate then skips the higher-order drag terms, and their coefficients
  // are not computed here.
  m.isimp = rp < (220.0 / radius + 1.0);
  double sfour = ss;
  double qzms24 = qzms2t;
  const double perige = (rp - 1.0) * radius;
  // Below 156 km of perigee the density function's s is lowered (to 20 km
  // at most, below 98 km).
  if (perige < 156.0) {
    // From here sfour is in km, as the next difference from q0_km needs; the last line of this
    // block returns it to Earth radii above the centre.
    sfour = perige - s_km;
    if (perige < 98.0) sfour = 20.0;
    const double qzms24temp = (q0_km - sfour) / radius;
    qzms24 = qzms24temp * qzms24temp * qzms24temp * qzms24temp;
    sfour = sfour / radius + 1.0;
  }
  const double pinvsq = 1.0 / posq;
  const double tsi = 1.0 / (ao - sfour);
  m.eta = ao * ecco * tsi;
  const double etasq = m.eta * m.eta;
  const double eeta = ecco * m.eta;
  // The absolute value keeps the power 3.5 below real when eta exceeds 1.
  const double psisq = std::fabs(1.0 - etasq);
  const double coef = qzms24 * std::pow(tsi, 4.0);
  const double coef1 = coef / std::pow(psisq, 3.5);
  const double cc2 = coef1 * no *
                     (ao * (1.0 + 1.5 * etasq + eeta * (4.0 + etasq)) +
                      0.375 * j2 * tsi / psisq * m.con41 * (8.0 + 3.0 * etasq * (8.0 + etasq)));
  m.cc1 = m.bstar * cc2;
  double cc3 = 0.0;
  // Divides by the eccentricity, so near-circular orbits keep cc3 at zero, and with it omgcof.
  if (ecco > 1.0e-4) cc3 = -2.0 * coef * tsi * m.j3oj2 * no * sinio / ecco;
  m.x1mth2 = 1.0 - cosio2;
  m.cc4 = 2.0 * no * coef1 * ao * omeosq *
          (m.eta * (2.0 + 0.5 * etasq) + ecco * (0.5 + 2.0 * etasq) -
           j2 * tsi / (ao * psisq) *
               (-3.0 * m.con41 * (1.0 - 2.0 * eeta + etasq * (1.5 - 0.5 * eeta)) +
                0.75 * m.x1mth2 * (2.0 * etasq - eeta * (1.0 + etasq)) * std::cos(2.0 * el.argpo)));
  m.cc5 = 2.0 * coef1 * ao * omeosq * (1.0 + 2.75 * (etasq + eeta) + eeta * etasq);
  const double cosio4 = cosio2 * cosio2;
  // temp1 carries the first-order J2 rate, temp2 the J2 squared one and temp3 the J4 one; the
  // three secular rates below combine them.
  const double temp1 = 1.5 * j2 * pinvsq * no;
  const double temp2 = 0.5 * temp1 * j2 * pinvsq;
  const double temp3 = -0.46875 * j4 * pinvsq * pinvsq * no;
  m.mdot = no + 0.5 * temp1 * rteosq * m.con41 +
           0.0625 * temp2 * rteosq * (13.0 - 78.0 * cosio2 + 137.0 * cosio4);
  m.argpdot = -0.5 * temp1 * con42 + 0.0625 * temp2 * (7.0 - 114.0 * cosio2 + 395.0 * cosio4) +
              temp3 * (3.0 - 36.0 * cosio2 + 49.0 * cosio4);
  const double xhdot1 = -temp1 * cosio;
  m.nodedot = xhdot1 + (0.5 * temp2 * (4.0 - 19.0 * cosio2) + 2.0 * temp3 * (3.0 - 7.0 * cosio2)) * cosio;
  m.omgcof = m.bstar * cc3 * std::cos(el.argpo);
  m.xmcof = 0.0;
  // eeta holds the eccentricity squared, hence the same 1e-4 threshold as for cc3.
  if (ecco > 1.0e-4) m.xmcof = -x2o3 * coef * m.bstar / eeta;
  m.nodecf = 3.5 * omeosq * xhdot1 * m.cc1;
  // Drag scales the axis by tempa^2 and so the mean motion by tempa^-3, about 1 + 3 cc1 t; its
  // time integral gives 1.5 cc1 t^2.
  m.t2cof = 1.5 * m.cc1;
  // At 180 degrees of inclination 1 + cos i vanishes: its magnitude is held
  // at 1.5e-12.
  m.xlcof = -0.25 * m.j3oj2 * sinio * (3.0 + 5.0 * cosio) /
            (std::fabs(cosio + 1.0) > 1.5e-12 ? 1.0 + cosio : 1.5e-12);
  m.aycof = -0.5 * m.j3oj2 * sinio;
  const double delmotemp = 1.0 + m.eta * std::cos(el.mo);
  // Epoch value of the cubic that propagate evaluates at time t; subtracting it makes that drag
  // correction vanish at t = 0. sinmao does the same for the cc5 term.
  m.delmo = delmotemp * delmotemp * delmotemp;
  m.sinmao = std::sin(el.mo);
  m.x7thm1 = 7.0 * cosio2 - 1.0;

  // Periods of 225 minutes or more: SDP4.
  m.deep = twopi / no >= 225.0;
  if (m.deep) {
    // Set before the test below, so a deep-space orbit never gets the drag polynomials whatever
    // its perigee.
    m.isimp = true;
    // Must follow the secular rates and gsto above, which it reads from m.
    deep_space_init(el.epoch, m);
  }

  if (!m.isimp) {
    // These coefficients are written only here; propagate reads them under the same isimp test.
    const double cc1sq = m.cc1 * m.cc1;
    m.d2 = 4.0 * ao * tsi * cc1sq;
    const double temp = m.d2 * tsi * m.cc1 / 3.0;
    m.d3 = (17.0 * ao + sfour) * temp;
    m.d4 = 0.5 * temp * ao * tsi * (221.0 * ao + 31.0 * sfour) * m.cc1;
    // Next order of the integral behind t2cof: tempa^-3 has the t^2 coefficient 3 d2 + 6 cc1^2,
    // and integration divides it by 3.
    m.t3cof = m.d2 + 2.0 * cc1sq;
    m.t4cof = 0.25 * (3.0 * m.d3 + m.cc1 * (12.0 * m.d2 + 10.0 * cc1sq));
    m.t5cof = 0.2 * (3.0 * m.d4 + 12.0 * m.cc1 * m.d3 + 6.0 * m.d2 * m.d2 +
                     15.0 * cc1sq * (2.0 * m.d2 + cc1sq));
  }
}

}  // namespace qeb2g::sgp4::detail
