// The combined field, and traces through it: the dipole of the time against
// the IGRF's first degree, and the convergence of footprints with tolerance.
#include <cmath>

#include <gtest/gtest.h>

#include "qeb2g/field.hpp"
#include "qeb2g/geodesy.hpp"
#include "qeb2g/time.hpp"
#include "qeb2g/t96.hpp"
#include "qeb2g/trace.hpp"

namespace qeb2g::field {
namespace {

constexpr double kPi = 3.14159265358979323846;

Field field_at(int year, int month, int day, const Model& m) {
  double jt[2];
  qeb2g::time::date_jtime(year, month, day, 12, 0, 0, jt);
  return Field(m, jt);
}

// The SM point at distance r, magnetic latitude lat and local time mlt (h), in GSM.
Vec3 sm_point(const Field& f, double r, double lat_deg, double mlt) {
  const double lat = lat_deg * kPi / 180, phi = (mlt - 12) * kPi / 12;
  return f.frames().convert(frames::Frame::sm, frames::Frame::gsm,
                            {r * std::cos(lat) * std::cos(phi), r * std::cos(lat) * std::sin(phi),
                             r * std::sin(lat)});
}

TEST(Field, DipoleOfTheTimeIsTheIgrfFirstDegreeInGsm) {
  Model m;
  m.internal = Internal::dipole;
  for (const int year : {1965, 2003, 2021, 2028}) {
    const Field f = field_at(year, 6, 21, m);
    ASSERT_TRUE(f.valid());
    const igrf::Igrf degree1(igrf::Model::igrf14(), f.igrf().year(), 1);
    const frames::Matrix to_gsm = f.frames().rotation(frames::Frame::geo, frames::Frame::gsm);
    const frames::Matrix to_geo = f.frames().rotation(frames::Frame::gsm, frames::Frame::geo);
    for (const Vec3& x : {Vec3{1.2, -0.3, 0.5}, Vec3{-6, 2, 1}, Vec3{0.1, 0.2, -3}}) {
      Vec3 geo{}, b_geo, b{};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) geo[i] += to_geo[i][j] * x[j] * igrf::reference_radius_km;
      b_geo = degree1.field_geo(geo);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) b[i] += to_gsm[i][j] * b_geo[j];
      const Vec3 d = f.gsm(x);
      const double mag = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(d[i], b[i], 1e-12 * mag) << year;
    }
  }
}

TEST(Field, ExternalPartIsThe1996ModelBitForBit) {
  // The parameters' and tilt's part, computed once per Field, gives the bits
  // of t96_field at every point; outside the model's domain NaN, as it does.
  Model m;
  m.external = External::t96;
  for (const t96::T96Params p : {t96::T96Params{2.0f, -20.0f, 2.0f, -3.0f},
                                 t96::T96Params{8.5f, -120.0f, -6.0f, 9.0f},
                                 t96::T96Params{0.0f, -20.0f, 2.0f, -3.0f}}) {
    m.t96 = p;
    const Field f = field_at(2021, 6, 21, m);
    const float tilt = static_cast<float>(f.tilt().angle);
    for (const Vec3& x : {Vec3{-6, 1, 0.5}, Vec3{1.1, 0.2, -0.4}, Vec3{-30, 5, 3}, Vec3{12, 0, 0},
                          Vec3{NAN, 0, 0}, Vec3{1e300, 0, 0}}) {
      SCOPED_TRACE(testing::Message() << "pdyn " << p.pdyn << " x " << x[0]);
      float e[3];
      t96::t96_field(p, tilt, static_cast<float>(x[0]), static_cast<float>(x[1]),
                     static_cast<float>(x[2]), e[0], e[1], e[2]);
      const Vec3 b = f.external_gsm(x);
      for (int i = 0; i < 3; ++i) {
        if (std::isnan(e[i])) {
          EXPECT_TRUE(std::isnan(b[i]));
        } else {
          EXPECT_EQ(b[i], static_cast<double>(e[i]));
        }
      }
    }
  }
}

// Traces follow trace_gsm: the IGRF's degrees that add at most the model's
// bound dropped, so within that bound of gsm(); a bound of 0 keeps gsm()'s bits.
TEST(Field, TracesDropIgrfDegreesWithinTheBound) {
  Model m;
  m.external = External::t96;
  m.t96 = {2.0f, -20.0f, 2.0f, -3.0f};
  Model exact = m;
  exact.igrf_trace_bound_nT = 0;
  const Field f = field_at(2021, 6, 21, m), e = field_at(2021, 6, 21, exact);
  const trace::FieldFn fn = f.fn();
  int differ = 0;
  for (const Vec3& x : {Vec3{1.1, 0.2, -0.4}, Vec3{-3, 1, 2}, Vec3{-8, 1, 0.5}, Vec3{20, 3, -9}}) {
    const Vec3 full = f.gsm(x), traced = f.trace_gsm(x);
    double b[3];
    fn.evaluate(fn.context, x.data(), b);
    const double d = std::hypot(traced[0] - full[0], traced[1] - full[1], traced[2] - full[2]);
    EXPECT_LE(d, m.igrf_trace_bound_nT + 1e-14 * std::hypot(full[0], full[1], full[2])) << x[0];
    differ += d > 0;
    const Vec3 kept = e.trace_gsm(x);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(b[i], traced[i]) << x[0];
      EXPECT_EQ(kept[i], full[i]) << x[0];
    }
  }
  EXPECT_GE(differ, 2);  // beyond a few RE degrees are dropped
}

TEST(Field, TimeOutsideTheIgrfGivesNaN) {
  const Field f = field_at(1890, 1, 1, Model{});
  EXPECT_FALSE(f.valid());
  EXPECT_TRUE(std::isnan(f.gsm({2, 0, 0})[2]));
  EXPECT_EQ(trace::trace_line(f.fn(), {2, 0, 0}, {}).status, trace::LineStatus::not_finite);
}

TEST(Field, FootprintsInGeoGeocentricAndGeodeticCoordinates) {
  const Field f = field_at(2021, 12, 21, Model{});
  for (const double lat : {-80.0, -45.0, 0.5, 62.0, 89.9}) {
    SCOPED_TRACE(lat);
    trace::TraceEnd end;
    end.reason = trace::EndReason::inner_sphere;
    end.x = sm_point(f, trace::default_r0, lat, 21);
    const Footprint p = footprint(f, end);
    EXPECT_EQ(p.reason, trace::EndReason::inner_sphere);
    // GEO back to GSM is the end point.
    const Vec3 back = f.frames().convert(frames::Frame::geo, frames::Frame::gsm, p.geo);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], end.x[i], 1e-15);
    EXPECT_NEAR(p.r, trace::default_r0, 1e-15);
    EXPECT_NEAR(std::sin(p.lat_deg * kPi / 180) * p.r, p.geo[2], 1e-15);
    EXPECT_NEAR(std::atan2(p.geo[1], p.geo[0]), p.lon_deg * kPi / 180, 1e-15);
    // The geodetic position is the same point.
    const Vec3 km = geodesy::geodetic_to_geo({p.geodetic_lat_deg, p.lon_deg, p.height_km});
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(km[i], p.geo[i] * igrf::reference_radius_km, 1e-6);
    // 100 km above the 6371.2 km sphere: 93.1 km above the ellipsoid at the
    // equator (a = 6378.137 km) to 114.4 km at the poles (b = 6356.752 km).
    EXPECT_GT(p.height_km, 93.06);
    EXPECT_LT(p.height_km, 114.45);
  }
}

// Lines through magnetic observatories near the dip equator, from the ground
// (WGS84 height 0 at their published geographic coordinates, degrees), IGRF
// of 2024-03-20 12:00 UT.  Their lines rise to at most 1.0164 RE, most of
// them not even to r0 (1.0157 RE): each end stops below r0 at once (going
// down) or at the line's top, or comes down on r0 (Bangui, whose line rises
// 0.0007 RE above r0); none is followed into the Earth.
TEST(TraceBelowR0, LinesOfDipEquatorObservatoriesEndAtOnceOrOnR0) {
  struct Observatory {
    const char* name;
    double lat_deg, lon_deg;
    bool reaches_r0;
  };
  const Observatory stations[] = {
      {"Huancayo (HUA)", -12.05, -75.33, false},  {"Addis Ababa (AAE)", 9.03, 38.77, false},
      {"Guam (GUA)", 13.59, 144.87, false},       {"Tatuoca (TTB)", -1.205, -48.513, false},
      {"Mbour (MBO)", 14.38, -16.97, false},      {"Bangui (BNG)", 4.33, 18.57, true},
  };
  double jt[2];
  qeb2g::time::date_jtime(2024, 3, 20, 12, 0, 0, jt);
  const Field f(Model{}, jt);
  const trace::TraceOptions opt;
  for (const Observatory& o : stations) {
    SCOPED_TRACE(o.name);
    const Vec3 km = geodesy::geodetic_to_geo({o.lat_deg, o.lon_deg, 0});
    const Vec3 geo{km[0] / igrf::reference_radius_km, km[1] / igrf::reference_radius_km,
                   km[2] / igrf::reference_radius_km};
    const Line l = trace_line(f, f.frames().convert(frames::Frame::geo, frames::Frame::gsm, geo), opt);
    EXPECT_EQ(l.line.status, trace::LineStatus::below_inner);
    int on_r0 = 0;
    for (const Footprint* e : {&l.north, &l.south}) {
      if (e->reason == trace::EndReason::inner_sphere) {
        ++on_r0;
        EXPECT_NEAR(e->r, opt.r0, 1e-12);
      } else {
        EXPECT_EQ(e->reason, trace::EndReason::below_inner);
        EXPECT_GT(e->r, 1.0);
        EXPECT_LT(e->r, opt.r0);
      }
    }
    EXPECT_EQ(on_r0, o.reaches_r0 ? 1 : 0);
    EXPECT_EQ(l.line.apex > opt.r0, o.reaches_r0) << l.line.apex;
    EXPECT_LT(l.line.evaluations, 100);
  }
}

// Great-circle angle between two footprints, degrees.
double angle_deg(const Vec3& a, const Vec3& b) {
  const Vec3 c{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  return std::atan2(std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]),
                    a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) *
         180 / kPi;
}

TEST(TraceConvergence, DefaultToleranceFootprintsWithinAHundredthOfADegree) {
  // IGRF + the 1996 model at typical parameters, near a solstice (large tilt)
  // and an equinox; starts on r0 from 50 to 75 degrees magnetic latitude in
  // both hemispheres, every three hours of magnetic local time.
  Model m;
  m.external = External::t96;
  m.t96 = {2.0f, -20.0f, 2.0f, -3.0f};
  const trace::TraceOptions loose;
  trace::TraceOptions tight;
  tight.tolerance = loose.tolerance / 100;
  for (const Field& f : {field_at(2021, 6, 21, m), field_at(2019, 3, 20, m)}) {
    for (const double lat : {50.0, 55.0, 60.0, 65.0, 70.0, 75.0})
      for (const double hemisphere : {1.0, -1.0})
        for (double mlt = 0; mlt < 24; mlt += 3) {
          SCOPED_TRACE(testing::Message() << "lat " << hemisphere * lat << " mlt " << mlt);
          const Vec3 start = sm_point(f, trace::default_r0, hemisphere * lat, mlt);
          const trace::FieldLine a = trace::trace_line(f.fn(), start, loose);
          const trace::FieldLine b = trace::trace_line(f.fn(), start, tight);
          if (lat <= 65) {
            ASSERT_EQ(a.status, trace::LineStatus::closed);
          }
          if (a.status != trace::LineStatus::closed) continue;
          ASSERT_EQ(b.status, trace::LineStatus::closed);
          const trace::TraceEnd& ca = hemisphere > 0 ? a.south : a.north;
          const trace::TraceEnd& cb = hemisphere > 0 ? b.south : b.north;
          EXPECT_LT(angle_deg(ca.x, cb.x), 0.01);
          // The start's own end is the start.
          const trace::TraceEnd& own = hemisphere > 0 ? a.north : a.south;
          EXPECT_EQ(own.length, 0);
        }
  }
}

TEST(TraceConvergence, CrossingSearchStopsAtTheRoundingOfTheField) {
  // The 1996 model rounds |B| to about 1e-7 of itself, which hides the flat
  // minimum over 1e-4 to 1e-3 RE: the search that stops there finds the same
  // least |B|, to that rounding, and a point within that reach of the one a
  // search to 1e-6 RE finds.
  Model m;
  m.external = External::t96;
  m.t96 = {2.0f, -20.0f, 2.0f, -3.0f};
  const Field f = field_at(2021, 3, 20, m);
  trace::FieldFn exact = f.fn();
  EXPECT_EQ(exact.precision, 1e-7);
  exact.precision = 0;
  for (const double lat : {55.0, 60.0, 65.0})
    for (double mlt = 0; mlt < 24; mlt += 6) {
      SCOPED_TRACE(testing::Message() << "lat " << lat << " mlt " << mlt);
      const Vec3 start = sm_point(f, trace::default_r0, lat, mlt);
      const trace::FieldLine a = trace::trace_line(f.fn(), start, {});
      const trace::FieldLine b = trace::trace_line(exact, start, {});
      ASSERT_TRUE(a.has_equator && b.has_equator);
      EXPECT_NEAR(a.b_equator, b.b_equator, 3e-7 * b.b_equator);
      double d2 = 0;
      for (int i = 0; i < 3; ++i) d2 += (a.equator[i] - b.equator[i]) * (a.equator[i] - b.equator[i]);
      EXPECT_LT(std::sqrt(d2), 3e-3);
      EXPECT_LT(a.evaluations, b.evaluations);
    }
}

}  // namespace
}  // namespace qeb2g::field
