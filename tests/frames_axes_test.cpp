// The frames of a time: orthonormal right-handed axes, exact round trips, the
// shared axes the definitions imply, the dipole tilt against spherical
// trigonometry and at the solstices and an equinox, velocities with the
// Earth's rotation.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "qeb2g/frames.hpp"
#include "qeb2g/igrf.hpp"
#include "qeb2g/solar.hpp"
#include "qeb2g/time.hpp"

namespace {

using namespace qeb2g::frames;
constexpr double deg = std::numbers::pi / 180;
constexpr Frame all[] = {Frame::gei, Frame::geo, Frame::mag, Frame::gse,
                         Frame::gsm, Frame::sm,  Frame::gsw};

double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double distance(const Vec3& a, const Vec3& b) {
  const Vec3 d = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return std::sqrt(dot(d, d));
}

// Random times 1900..2030 (days1950), with a non-radial wind for GSW.
std::vector<Frames> random_frames() {
  std::mt19937_64 rng(2030);
  std::uniform_real_distribution<double> t(-18262.0 + 60, 29220.0 - 1), w(-50, 50);
  std::vector<Frames> f;
  for (int i = 0; i < 200; ++i) f.push_back(Frames::at_days1950(t(rng), {-420.0, w(rng), w(rng)}));
  return f;
}

TEST(FramesAxes, OrthonormalAndRightHanded) {
  for (const Frames& f : random_frames()) {
    ASSERT_TRUE(f.valid()) << f.days1950();
    for (Frame fr : all) {
      const Matrix& a = f.axes(fr);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          EXPECT_NEAR(dot(a[i], a[j]), i == j ? 1.0 : 0.0, 1e-15) << name(fr) << " " << f.days1950();
      EXPECT_LT(distance(cross(a[0], a[1]), a[2]), 1e-15) << name(fr) << " " << f.days1950();
    }
  }
}

TEST(FramesAxes, RoundTripsBetweenAnyTwo) {
  const Vec3 v = {6778.137, -1234.5, 3210.0};
  const double size = std::sqrt(dot(v, v));
  for (const Frames& f : random_frames())
    for (Frame a : all)
      for (Frame b : all) {
        const Vec3 back = f.convert(b, a, f.convert(a, b, v));
        EXPECT_LT(distance(back, v), 1e-15 * size * 2) << name(a) << "->" << name(b);
        // rotation() is the same map as convert().
        const Matrix r = f.rotation(a, b);
        const Vec3 w = f.convert(a, b, v);
        const Vec3 rv = {dot(r[0], v), dot(r[1], v), dot(r[2], v)};
        EXPECT_LT(distance(rv, w), 1e-15 * size * 2) << name(a) << "->" << name(b);
      }
}

// Axes the definitions share, and the directions that fix them.
TEST(FramesAxes, SharedAxesAndDefiningDirections) {
  for (const Frames& f : random_frames()) {
    const auto& gsm = f.axes(Frame::gsm);
    const auto& gse = f.axes(Frame::gse);
    const auto& sm = f.axes(Frame::sm);
    const auto& mag = f.axes(Frame::mag);
    EXPECT_EQ(gsm[0], gse[0]);  // x to the Sun
    EXPECT_EQ(gsm[1], sm[1]);   // y perpendicular to the Sun line and the dipole
    EXPECT_EQ(mag[2], sm[2]);   // z the dipole
    // MAG z in GEO is the IGRF dipole of the time.
    const qeb2g::igrf::Igrf igrf(qeb2g::igrf::decimal_year(f.days1950()));
    EXPECT_LT(distance(f.convert(Frame::mag, Frame::geo, {0, 0, 1}), igrf.dipole_axis()), 1e-15);
    // MAG y is perpendicular to the geographic axis; the prime meridian holds the south pole.
    EXPECT_NEAR(f.convert(Frame::geo, Frame::mag, {0, 0, 1})[1], 0.0, 1e-15);
    EXPECT_GT(f.convert(Frame::geo, Frame::mag, {0, 0, -1})[0], 0.0);
    // GSE z at the obliquity from GEI z (in radians by the solar theory's
    // degree factor, as sun_vect turns the ecliptic); the Sun in the ecliptic.
    EXPECT_NEAR(gse[2][2], std::cos(f.obliquity_deg() * qeb2g::time::deg_rad), 1e-15);
    EXPECT_NEAR(gse[2][0], 0.0, 1e-15);
    // GEO is GEI turned by gha: Greenwich at hour angle gha of the equinox.
    EXPECT_NEAR(std::atan2(f.axes(Frame::geo)[0][1], f.axes(Frame::geo)[0][0]) / deg,
                std::remainder(f.gha_deg(), 360.0), 1e-12);
    // The dipole in the GSM x-z plane with z > 0; the Sun in the SM x-z plane with x > 0.
    EXPECT_NEAR(f.convert(Frame::sm, Frame::gsm, {0, 0, 1})[1], 0.0, 1e-15);
    EXPECT_GT(f.convert(Frame::sm, Frame::gsm, {0, 0, 1})[2], 0.0);
    EXPECT_GT(f.convert(Frame::gsm, Frame::sm, {1, 0, 0})[0], 0.0);
    // GSW x against the wind; the dipole in its x-z plane.
    EXPECT_NEAR(f.convert(Frame::sm, Frame::gsw, {0, 0, 1})[1], 0.0, 1e-15);
    // The tilt: sine and cosine of one angle, sin = dipole . x_GSM.
    EXPECT_NEAR(f.tilt().sin, std::sin(f.tilt().angle), 1e-15);
    EXPECT_NEAR(f.tilt().cos, std::cos(f.tilt().angle), 1e-15);
    EXPECT_NEAR(f.tilt().sin, dot(f.dipole_gei(), f.sun_gei()), 1e-15);
  }
}

TEST(FramesAxes, GswFollowsTheWind) {
  const double days1950 = 26000.3;
  const Frames radial = Frames::at_days1950(days1950);
  const Frames fast = Frames::at_days1950(days1950, {-800.0, 0.0, 0.0});
  for (const Frames* f : {&radial, &fast})
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(f->axes(Frame::gsw)[i], f->axes(Frame::gsm)[i]);
  EXPECT_EQ(radial.gsw_tilt().angle, radial.tilt().angle);
  // A wind of 400 km/s with +30 km/s in y (GSE): x_GSW = -v/|v|, 4.29 degrees from the Sun line.
  const Frames skew = Frames::at_days1950(days1950, {-400.0, 30.0, 0.0});
  const Vec3 xw = skew.convert(Frame::gsw, Frame::gse, {1, 0, 0});
  const double n = std::hypot(400.0, 30.0);
  EXPECT_LT(distance(xw, {400.0 / n, -30.0 / n, 0.0}), 1e-15);
  EXPECT_NE(skew.gsw_tilt().angle, skew.tilt().angle);
}

// The tilt against spherical trigonometry from the same inputs: with the
// dipole pole at geographic colatitude td, east longitude ld, the Sun at right
// ascension a and declination dl, sin(tilt) = sin td cos dl cos(ld + gha - a)
// + cos td sin dl.
TEST(FramesAxes, TiltBySphericalTrigonometry) {
  for (double days1950 : {25738.0, 25738.37, 25829.9, 26102.5, 10000.25, -15000.7}) {
    const Frames f = Frames::at_days1950(days1950);
    double jt[2];
    jtime_of_days1950(days1950, jt);
    double s[3];
    qeb2g::time::sun_vect(jt, s);
    const double a = std::atan2(s[1], s[0]), dl = std::atan2(s[2], std::hypot(s[0], s[1]));
    const Vec3 d = qeb2g::igrf::Igrf(qeb2g::igrf::decimal_year(days1950)).dipole_axis();
    const double td = std::acos(d[2]), ld = std::atan2(d[1], d[0]);
    const double gha = qeb2g::time::gha(jt) * deg;
    const double want = std::sin(td) * std::cos(dl) * std::cos(ld + gha - a) + std::cos(td) * std::sin(dl);
    EXPECT_NEAR(f.tilt().sin, want, 1e-14) << days1950;
  }
}

// Over a day the tilt swings between dl - td and dl + td (dl the Sun's
// declination, td the dipole's colatitude, 9.4 degrees in 2020): largest when
// the dipole's meridian (72.7 W) faces the Sun, which puts the pole, the
// dipole and the Sun on one great circle, so tilt = dl + td there.  At the
// June solstice that is about 16:52 UT (noon at 72.7 W, with an equation of
// time of -1.6 min); at the December solstice the tilt is most negative,
// dl - td, when that meridian faces away, about 04:50 UT.
TEST(FramesAxes, TiltAtSolsticesAndEquinox) {
  struct Case {
    const char* label;
    int y, mo, d;
    double sign;       // of the tilt at its largest size
    double peak_ut_h;  // hour of the largest size
  } cases[] = {
      {"June solstice 2020", 2020, 6, 20, +1, 16.87},
      {"December solstice 2020", 2020, 12, 21, -1, 4.82},
      {"March equinox 2020", 2020, 3, 20, +1, 16.97},  // equation of time -7.5 min
  };
  for (const Case& c : cases) {
    double jt[2];
    qeb2g::time::date_jtime(c.y, c.mo, c.d, 0, 0, 0, jt);
    double mjd0;
    qeb2g::time::mjd_jtime(jt, mjd0);
    const double td = std::acos(qeb2g::igrf::Igrf(2020.5).dipole_axis()[2]) / deg;
    auto declination = [](double days1950) {
      double t[2], s[3];
      jtime_of_days1950(days1950, t);
      qeb2g::time::sun_vect(t, s);
      return std::atan2(s[2], std::hypot(s[0], s[1])) / deg;
    };
    double lo = 1e9, hi = -1e9, t_lo = 0, t_hi = 0;
    for (int minute = 0; minute < 1440; ++minute) {
      const double days1950 = mjd0 + minute / 1440.0;
      const double t = Frames::at_days1950(days1950).tilt().angle / deg;
      if (t < lo) lo = t, t_lo = days1950;
      if (t > hi) hi = t, t_hi = days1950;
    }
    EXPECT_NEAR(hi, declination(t_hi) + td, 0.02) << c.label;
    EXPECT_NEAR(lo, declination(t_lo) - td, 0.02) << c.label;
    const double peak = c.sign > 0 ? t_hi : t_lo;
    EXPECT_NEAR((peak - mjd0) * 24, c.peak_ut_h, 0.1) << c.label;
    if (c.mo == 6) {
      EXPECT_GT(lo, 13.5) << c.label;  // positive all day in June
    } else if (c.mo == 12) {
      EXPECT_LT(hi, -13.5) << c.label;  // negative all day in December
    } else {
      EXPECT_NEAR(hi + lo, 0.0, 0.8) << c.label;  // symmetric at an equinox
    }
  }
}

TEST(FramesAxes, VelocitiesIncludeTheEarthsRotation) {
  const Frames f = Frames::at_days1950(27000.123);
  // A point at rest on the equator at longitude 0: in GEI it moves east at
  // omega times the radius, 0.4651 km/s.
  const Vec3 r_geo = {6378.137, 0, 0}, v_geo = {0, 0, 0};
  Vec3 r, v;
  f.convert_state(Frame::geo, Frame::gei, r_geo, v_geo, r, v);
  EXPECT_NEAR(std::sqrt(dot(v, v)), earth_rotation_rate * 6378.137, 1e-12);
  EXPECT_NEAR(dot(v, r), 0.0, 1e-9);
  EXPECT_GT(cross(r, v)[2], 0.0);  // eastward
  EXPECT_NEAR(earth_rotation_rate, 7.292115e-5, 1e-11);
  // Round trips through every frame.
  const Vec3 r0 = {-4000.0, 5000.0, 3000.0}, v0 = {1.2, -6.5, 2.0};
  for (Frame a : all)
    for (Frame b : all) {
      Vec3 r1, v1, r2, v2;
      f.convert_state(a, b, r0, v0, r1, v1);
      f.convert_state(b, a, r1, v1, r2, v2);
      EXPECT_LT(distance(r2, r0), 1e-11) << name(a) << "->" << name(b);
      EXPECT_LT(distance(v2, v0), 1e-14) << name(a) << "->" << name(b);
      EXPECT_LT(distance(r1, f.convert(a, b, r0)), 1e-11);
    }
  // MAG is Earth-fixed: a point at rest in GEO is at rest in MAG.
  Vec3 rm, vm;
  f.convert_state(Frame::geo, Frame::mag, r0, {0, 0, 0}, rm, vm);
  EXPECT_LT(std::sqrt(dot(vm, vm)), 1e-18);
}

TEST(FramesAxes, OutsideTheIgrfSpanTheMagneticFramesAreNaN) {
  for (double days1950 : {-18262.0 - 10, 29220.0 + 10}) {  // 1899, 2030
    const Frames f = Frames::at_days1950(days1950);
    EXPECT_FALSE(f.valid());
    EXPECT_TRUE(std::isnan(f.tilt().angle));
    EXPECT_TRUE(std::isnan(f.convert(Frame::gei, Frame::gsm, {1, 0, 0})[0]));
    EXPECT_TRUE(std::isfinite(f.convert(Frame::gei, Frame::geo, {1, 0, 0})[0]));
    EXPECT_TRUE(std::isfinite(f.convert(Frame::gei, Frame::gse, {1, 0, 0})[0]));
  }
}

TEST(FramesAxes, NamesAndTimes) {
  for (Frame fr : all) EXPECT_EQ(frame_named(name(fr)), fr);
  EXPECT_EQ(frame_named("GSM"), Frame::gsm);
  EXPECT_EQ(frame_named("gs"), std::nullopt);
  EXPECT_EQ(frame_named(""), std::nullopt);
  double jt[2];
  jtime_of_days1950(18262.75, jt);
  EXPECT_EQ(jt[0], 2451544.5);
  EXPECT_EQ(jt[1], 0.75);
  jtime_of_days1950(-0.25, jt);
  EXPECT_EQ(jt[0], 2433281.5);
  EXPECT_EQ(jt[1], 0.75);
}

TEST(FramesAxes, BatchIsBitIdentical) {
  const Frames f = Frames::at_days1950(25000.5);
  std::vector<Vec3> in, out(777);
  for (int i = 0; i < 777; ++i) in.push_back({1.0 * i, 2.0 - i, 0.5 * i});
  ASSERT_EQ(f.convert(Frame::geo, Frame::gsm, in, out, 3), 0);
  for (int i = 0; i < 777; ++i) EXPECT_EQ(out[i], f.convert(Frame::geo, Frame::gsm, in[i]));
}

}  // namespace
