// A satellite's footprints along its orbit: the position is the propagator's,
// turned into GSM; the footprints are the ends of the line through it; the
// batch equals one time at a time.
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "qeb2g/footprint.hpp"
#include "qeb2g/sgp4.hpp"

namespace qeb2g::field {
namespace {

// Two sets of one satellite (an elliptical orbit of 9.3 hours, perigee 1.9 RE
// from the centre, apogee 10.3 RE), a day apart.
tle::Timeline demo_sets() {
  const char* l[4] = {
      "1 90001U 26001A   26350.25000000  .00000123  00000-0  12345-4 0   101",
      "2 90001  28.5012 250.1123 6900000 171.2034  12.3456  2.57312345  1001",
      "1 90001U 26001A   26351.25000000  .00000123  00000-0  12345-4 0   113",
      "2 90001  28.5014 249.6632 6900000 171.6414 218.6712  2.57312345  1023"};
  return tle::Timeline({tle::parse_element_set(l[0], l[1]), tle::parse_element_set(l[2], l[3])});
}

double angle_deg(const Vec3& a, const Vec3& b) {
  const Vec3 c{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  return std::atan2(std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]),
                    a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) * 180 / 3.14159265358979323846;
}

TEST(SatelliteFootprints, PositionInGsmAndTheEndsOfItsLine) {
  const tle::Timeline sets = demo_sets();
  Model m;
  m.external = External::t89;
  m.level = 2;
  const trace::TraceOptions opt;
  const double t0 = tle::epoch_days1950(sets.sets()[0]);
  int closed = 0;
  for (double dt = 0; dt < 1.5; dt += 0.0625) {
    SCOPED_TRACE(dt);
    const SatelliteFootprint s = satellite_footprint(sets, t0 + dt, m, opt);
    ASSERT_EQ(s.error, 0);
    // The position: the propagator's TEME position as GEI, in GSM, RE.
    const sgp4::State st = sgp4::Satellite(*sets.choose(t0 + dt)).at(t0 + dt);
    const Field f = Field::at_days1950(m, t0 + dt);
    const Vec3 gsm = f.frames().convert(frames::Frame::gei, frames::Frame::gsm, st.position);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.gsm[i], gsm[i] / igrf::reference_radius_km);
    if (s.line.line.status != trace::LineStatus::closed) continue;
    ++closed;
    // The line through the north footprint reaches the south one.
    const Line back = trace_line(f, s.line.north.gsm, opt);
    ASSERT_EQ(back.line.status, trace::LineStatus::closed);
    EXPECT_LT(angle_deg(back.south.gsm, s.line.south.gsm), 0.01);
    EXPECT_GT(s.line.north.lat_deg, s.line.south.lat_deg);
  }
  EXPECT_GT(closed, 0);  // the orbit crosses closed field lines
}

TEST(SatelliteFootprints, BatchEqualsOneTimeAtATime) {
  const tle::Timeline sets = demo_sets();
  Model m;
  m.external = External::t96;
  m.t96 = {3.0f, -30.0f, 1.0f, -4.0f};
  trace::TraceOptions opt;
  opt.stop_at_magnetopause = true;
  const double t0 = tle::epoch_days1950(sets.sets()[0]);
  std::vector<double> days1950;
  for (int i = 0; i < 20; ++i) days1950.push_back(t0 + 0.05 * i);
  days1950.push_back(std::nan(""));
  std::vector<SatelliteFootprint> one;
  for (const double t : days1950) one.push_back(satellite_footprint(sets, t, m, opt));
  EXPECT_EQ(one.back().error, -1);  // a NaN time has no element set
  for (const int threads : {1, 8}) {
    std::vector<SatelliteFootprint> out(days1950.size());
    ASSERT_EQ(satellite_footprints(sets, days1950, m, opt, out, threads), 0);
    for (std::size_t i = 0; i < days1950.size(); ++i) {
      EXPECT_EQ(out[i].error, one[i].error) << i;
      EXPECT_EQ(std::memcmp(out[i].gsm.data(), one[i].gsm.data(), sizeof out[i].gsm), 0) << i;
      EXPECT_EQ(std::memcmp(out[i].line.north.gsm.data(), one[i].line.north.gsm.data(),
                            sizeof(Vec3)), 0) << i;
      EXPECT_EQ(std::memcmp(out[i].line.south.geo.data(), one[i].line.south.geo.data(),
                            sizeof(Vec3)), 0) << i;
      EXPECT_EQ(out[i].line.line.evaluations, one[i].line.line.evaluations) << i;
    }
  }
  // A model per time, each line stopped at the magnetopause of its own
  // pressure: the same as each time alone with its own options.
  std::vector<Model> models;
  for (std::size_t i = 0; i < days1950.size(); ++i) {
    ModelInputs in;
    in.external = "t96";
    in.stop = "model";
    in[Parameter::pdyn] = i % 2 ? 8.0 : 1.0;
    models.push_back(make_model(in));
  }
  std::vector<SatelliteFootprint> rows(days1950.size());
  ASSERT_EQ(satellite_footprints(sets, days1950, models, trace::TraceOptions{}, rows, 4), 0);
  bool differ = false;
  for (std::size_t i = 0; i < days1950.size(); ++i) {
    const SatelliteFootprint alone =
        satellite_footprint(sets, days1950[i], models[i], make_trace_options(models[i], {}));
    EXPECT_EQ(std::memcmp(rows[i].line.north.gsm.data(), alone.line.north.gsm.data(),
                          sizeof(Vec3)), 0) << i;
    EXPECT_EQ(rows[i].line.line.evaluations, alone.line.line.evaluations) << i;
    differ = differ || rows[i].line.line.evaluations != one[i].line.line.evaluations;
  }
  EXPECT_TRUE(differ);  // the pressures change the lines
  EXPECT_EQ(satellite_footprints(sets, days1950, std::span(models).first(2), {}, rows, 1), -1);
}

}  // namespace
}  // namespace qeb2g::field
