// What cannot be computed is reported by a status, never by a number; and
// results depend on their inputs alone, one at a time or in batches.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "qeb2g/lstar.hpp"
#include "qeb2g/time.hpp"

namespace {

namespace lstar = qeb2g::lstar;
namespace field = qeb2g::field;
using lstar::Status;
using lstar::Vec3;

constexpr double kPi = std::numbers::pi;

// The T96 parameters are stored even when ext is none. The time is fixed at 12:00 on 20 March, so
// only the year varies between the fields made here.
field::Field make_field(field::External ext, qeb2g::t96::T96Params p = {2.0f, -20.0f, 2.0f, -3.0f},
                        int year = 2021) {
  field::Model m;
  m.external = ext;
  m.t96 = p;
  double jt[2];
  qeb2g::time::date_jtime(year, 3, 20, 12, 0, 0, jt);
  return field::Field(m, jt);
}

// On the SM equator at distance r and MLT mlt (h).
Vec3 sm_equator(const lstar::Source& s, double r, double mlt) {
  // One hour is 15 degrees, counted from noon on the +x axis: MLT 12 gives phi = 0, MLT 18 gives
  // +90 degrees (+y), and MLT 0 gives -180 degrees (-x).
  const double phi = (mlt - 12) * kPi / 12;
  return s.sm_to_gsm({r * std::cos(phi), r * std::sin(phi), 0});
}

// Each row changes what it needs to reach one status, and the loop then checks the status together
// with which of lm and lstar are finite. A new status needs a row here.
TEST(LstarStatus, EachCaseThatCannotBeComputedHasItsStatus) {
  const field::Field igrf = make_field(field::External::none);
  const field::Field quiet = make_field(field::External::t96);
  const field::Field storm = make_field(field::External::t96, {10.0f, -150.0f, 5.0f, -15.0f});
  // Only the first parameter, the pressure, differs from make_field's defaults, so the refusal can
  // be put down to it alone.
  const field::Field refused = make_field(field::External::t96, {-1.0f, -20.0f, 2.0f, -3.0f});
  // The empty braces only fill the place before the year; this field has no external part.
  const field::Field past = make_field(field::External::none, {}, 1850);
  const lstar::Source si(igrf), sq(quiet), ss(storm), sr(refused), sp(past);
  lstar::Options bad_lines;
  bad_lines.mlt_lines = 2;
  const lstar::Options def;
  // The quiet shell of 6 RE at midnight reaches 7 RE at noon.
  lstar::Options near_outer;
  near_outer.r_outer = 6.6;
  struct Case {
    const char* what;
    const lstar::Source* src;
    Vec3 x;
    double alpha;
    const lstar::Options* opt;
    Status want;
    // Whether lm is expected to be finite. The loss_cone, shell_open, shell_split and
    // drift_loss_cone rows expect one although lstar is not given; the invalid_input,
    // model_refused, mirror_below_surface and line_open rows expect none.
    bool lm_given;
  };
  // Positions are GSM in Earth radii. The row outside the IGRF's years takes its position from si,
  // so the point itself is good and the refusal comes from the field of sp. The two mirror rows
  // differ in how far the field must rise, by 1/sin² of the pitch angle: about 109 times the local
  // value at 5.5 degrees, about 3283 times at 1 degree.
  const Case cases[] = {
      {"NaN position", &si, {NAN, 0, 0}, 90, &def, Status::invalid_input, false},
      {"inside the Earth", &si, {0.5, 0, 0}, 90, &def, Status::invalid_input, false},
      {"pitch angle 0", &si, sm_equator(si, 4, 0), 0, &def, Status::invalid_input, false},
      {"pitch angle 180", &si, sm_equator(si, 4, 0), 180, &def, Status::invalid_input, false},
      {"NaN pitch angle", &si, sm_equator(si, 4, 0), NAN, &def, Status::invalid_input, false},
      {"geodetic latitude beyond 90", &si, si.geodetic_to_gsm(90.5, 0, 20000), 90, &def,
       Status::invalid_input, false},
      {"two MLT lines", &si, sm_equator(si, 4, 0), 90, &bad_lines, Status::invalid_input, false},
      {"negative pressure", &sr, sm_equator(sr, 4, 0), 90, &def, Status::model_refused, false},
      {"outside the IGRF's years", &sp, sm_equator(si, 4, 0), 90, &def, Status::model_refused, false},
      {"mirror at 75 km", &si, sm_equator(si, 4, 0), 5.5, &def, Status::loss_cone, true},
      {"mirror inside the Earth", &si, sm_equator(si, 6, 0), 1, &def,
       Status::mirror_below_surface, false},
      {"line beyond r_outer", &si, sm_equator(si, 35, 0), 90, &def, Status::line_open, false},
      {"tail line", &sq, {-25, 0, 3}, 90, &def, Status::line_open, false},
      {"dayside shell beyond r_outer", &sq, sm_equator(sq, 6, 0), 90, &near_outer,
       Status::shell_open, true},
      {"storm line through the magnetopause", &ss, {9, 0, 1}, 90, &def, Status::line_open, false},
      {"quiet shell at 8 RE across the dayside bifurcation", &sq, sm_equator(sq, 8, 0), 90, &def,
       Status::shell_split, true},
      {"low shell through the South Atlantic Anomaly", &si, si.geodetic_to_gsm(0, 150, 1200), 60,
       &def, Status::drift_loss_cone, true},
      {"quiet shell", &sq, sm_equator(sq, 5, 0), 60, &def, Status::ok, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const lstar::Result r = lstar::compute(*c.src, c.x, c.alpha, *c.opt);
    EXPECT_EQ(r.status, c.want) << lstar::name(r.status);
    // The isfinite tests run on failures too, so a number left in the result beside a failing
    // status is caught.
    EXPECT_EQ(std::isfinite(r.lm), c.lm_given);
    EXPECT_EQ(std::isfinite(r.lstar), c.want == Status::ok);
  }
}

// The first check is of length alone, which no rotation changes; the second compares components,
// so it also fixes the direction and the order latitude, longitude, altitude.
TEST(LstarStatus, GeodeticPositionsAreKilometresAboveTheEllipsoid) {
  const field::Field igrf = make_field(field::External::none);
  const lstar::Source s(igrf);
  // On the equator the ellipsoid's radius is 6378.137 km.
  const Vec3 x = s.geodetic_to_gsm(0, 40, 20000);
  // Lengths are in units of 6371.2 km, so this point lies at 26378.137 / 6371.2, about 4.1402.
  EXPECT_NEAR(std::hypot(x[0], x[1], x[2]), (6378.137 + 20000) / 6371.2, 1e-9);
  // The unit vector at longitude 40 degrees in GEO. On the equator the ellipsoid's normal is
  // radial, so scaling this vector by r gives the whole position.
  const Vec3 g = {std::cos(40 * kPi / 180), std::sin(40 * kPi / 180), 0};
  const Vec3 y = s.geo_to_gsm(g);
  const double r = (6378.137 + 20000) / 6371.2;
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(x[k], r * y[k], 1e-9);
}

TEST(LstarStatus, ShellLinesCarryTheParticlesLm) {
  const field::Field quiet = make_field(field::External::t96);
  const lstar::Source s(quiet);
  std::vector<lstar::ShellLine> shell;
  const lstar::Options opt;
  // The optional last argument receives the drift shell's lines.
  const lstar::Result r = lstar::compute(s, sm_equator(s, 5, 3), 90, opt, &shell);
  ASSERT_EQ(r.status, Status::ok);
  // Fatal, because the loop below would otherwise pass on an empty shell.
  ASSERT_EQ(static_cast<int>(shell.size()), opt.mlt_lines);
  for (std::size_t j = 0; j < shell.size(); ++j) {
    SCOPED_TRACE(j);
    // The lines are evenly spaced from midnight: six of them would stand at 0, 4, 8, 12, 16 and 20
    // h.
    EXPECT_DOUBLE_EQ(shell[j].mlt, 24.0 * j / opt.mlt_lines);
    EXPECT_NEAR(std::hypot(shell[j].foot_gsm[0], shell[j].foot_gsm[1], shell[j].foot_gsm[2]), 1,
                1e-12);
    // A line's MLT is that of its foot on the unit sphere, not of its minimum.
    EXPECT_NEAR(s.mlt(shell[j].foot_gsm), shell[j].mlt, 1e-9);
    // A 90-degree particle at the minimum drifts along the lines' minima at
    // its Bmirror (the search matches Lm to the root tolerance).
    EXPECT_NEAR(std::cbrt(s.moment() / shell[j].bmin), r.lm, 3 * opt.root_tolerance * r.lm);
  }
}

TEST(LstarBatch, BitIdenticalToOneAtATimeOnAnyNumberOfThreads) {
  const field::Field quiet = make_field(field::External::t96);
  const lstar::Source s(quiet);
  std::vector<Vec3> x;
  std::vector<double> alpha;
  for (int i = 0; i < 12; ++i) {
    // The twelve points run from 2.5 to 6.35 RE and from MLT 0 to 22, with pitch angles from 40 to
    // 95 degrees, so they differ in cost and pass through 90 degrees.
    x.push_back(sm_equator(s, 2.5 + 0.35 * i, 2.0 * i));
    alpha.push_back(40 + 5 * i);
  }
  lstar::Options opt;
  opt.mlt_lines = 6;  // the property does not depend on the resolution; keeps the test short
  std::vector<lstar::Result> one(x.size());
  // One at a time, in reverse order, after an unrelated computation.
  lstar::compute(s, sm_equator(s, 6.5, 12), 20, opt);
  // The index is unsigned, so it is tested before the decrement; a condition i >= 0 would never
  // become false.
  for (std::size_t i = x.size(); i-- > 0;) one[i] = lstar::compute(s, x[i], alpha[i], opt);
  for (int threads : {1, 3, 8}) {
    std::vector<lstar::Result> many(x.size());
    ASSERT_EQ(lstar::compute(s, x, alpha, opt, many, threads), 0);
    for (std::size_t i = 0; i < x.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "threads " << threads << " point " << i);
      EXPECT_EQ(one[i].status, many[i].status);
      // Comparing bytes lets identical NaNs match, which == would not, and tells 0.0 from -0.0.
      // Fields are compared one by one so that any padding in Result plays no part.
      EXPECT_EQ(std::memcmp(&one[i].lstar, &many[i].lstar, sizeof(double)), 0);
      EXPECT_EQ(std::memcmp(&one[i].lm, &many[i].lm, sizeof(double)), 0);
      EXPECT_EQ(std::memcmp(&one[i].i, &many[i].i, sizeof(double)), 0);
      // Equal evaluation counts show that both forms did the same amount of work, not just that
      // they reached the same numbers.
      EXPECT_EQ(one[i].evaluations, many[i].evaluations);
    }
  }
  std::vector<lstar::Result> wrong(3);
  // An output span of 3 for 12 points must be refused with -2.
  EXPECT_EQ(lstar::compute(s, x, alpha, opt, wrong, 2), -2);
}

}  // namespace
