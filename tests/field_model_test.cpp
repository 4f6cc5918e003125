// The one builder of field models: what it refuses, with which message, and
// that what it builds is the field the front ends computed before.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>

#include "qeb2g/field.hpp"

namespace qeb2g::field {
namespace {

using P = Parameter;
using Kind = ModelError::Kind;

// Only the parameters listed in `given` are set; the rest stay unset, so make_model applies its
// defaults or ignores them. The stop defaults to "none", which keeps the stop out of cases that
// are not about it.
ModelInputs inputs(std::string_view external, std::initializer_list<std::pair<P, double>> given,
                   std::string_view stop = "none") {
  ModelInputs in;
  in.external = external;
  in.stop = stop;
  for (const auto& [p, v] : given) in[p] = v;
  return in;
}

// Each case compares the error's kind, the parameter it blames and the full message, so changing a
// word or a bound in the builder means changing the table too.
TEST(FieldModel, RefusesEveryBadInputWithItsMessage) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    ModelInputs in;
    Kind kind;
    const char* parameter;
    const char* message;
  };
  ModelInputs bad_internal;
  bad_internal.internal = "igrf13";
  // Some rows pin a boundary or the choice between two errors. A pdyn of 0 is refused because the
  // bound is exclusive. A tilt of 20 is read as radians, so it exceeds pi/2. 1e39 is finite as a
  // double but above the largest float, about 3.4e38. In the last row the model is none, yet pdyn
  // is taken because of the shue98 stop, so -2 fails on its range and not as not_taken.
  const Case cases[] = {
      {bad_internal, Kind::unknown_name, "internal",
       "unknown internal field 'igrf13' (igrf, dipole or none)"},
      {inputs("t02", {}), Kind::unknown_name, "external",
       "unknown external model 't02' (none, t87, t89, t96, t01 or ts05)"},
      {inputs("t96", {}, "sphere"), Kind::unknown_name, "stop",
       "unknown stop 'sphere' (none, model, t96 or shue98)"},
      {inputs("t89", {{P::level, 9}}), Kind::out_of_range, "level",
       "level must lie in [0, 5], not 9"},
      {inputs("t87", {{P::level, -0.5}}), Kind::out_of_range, "level",
       "level must lie in [0, 5], not -0.5"},
      {inputs("t96", {{P::pdyn, -1}}), Kind::out_of_range, "pdyn",
       "pdyn must be above 0 nPa, not -1"},
      {inputs("ts05", {{P::pdyn, 0}}), Kind::out_of_range, "pdyn",
       "pdyn must be above 0 nPa, not 0"},
      {inputs("t89", {{P::level, 2}, {P::tilt, 20}}), Kind::out_of_range, "tilt",
       "tilt must lie within 90 deg (1.570796327 rad) of 0, not 20 rad"},
      {inputs("t96", {{P::dst, nan}}), Kind::not_finite, "dst", "dst must be finite, not nan"},
      {inputs("t01", {{P::g2, inf}}), Kind::not_finite, "g2", "g2 must be finite, not inf"},
      {inputs("t96", {{P::level, 2}}), Kind::not_taken, "level",
       "t96 takes no level (t87 and t89 do)"},
      {inputs("t89", {{P::pdyn, 2}}), Kind::not_taken, "pdyn",
       "t89 takes no pdyn (t96, t01 and ts05 do, and so does a shue98 stop)"},
      {inputs("none", {{P::dst, -20}}, "shue98"), Kind::not_taken, "dst",
       "none takes no dst (t96, t01 and ts05 do)"},
      {inputs("t96", {{P::g1, 1}}), Kind::not_taken, "g1", "t96 takes no g1 (t01 does)"},
      {inputs("t01", {{P::w3, 1}}), Kind::not_taken, "w3", "t01 takes no w3 (ts05 does)"},
      {inputs("t96", {{P::pdyn, 1e39}}), Kind::out_of_range, "pdyn",
       "pdyn 1e+39 is beyond single precision (the 1996 model takes floats)"},
      {inputs("t01", {}, "model"), Kind::not_taken, "stop",
       "stop model: t01 has no magnetopause to stop on here (stop shue98 takes any model)"},
      {inputs("none", {{P::pdyn, -2}}, "shue98"), Kind::out_of_range, "pdyn",
       "pdyn must be above 0 nPa, not -2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      make_model(c.in);
      // Reached only if make_model returned. The failure is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << "accepted";
    } catch (const ModelError& e) {
      EXPECT_EQ(e.kind(), c.kind);
      EXPECT_EQ(e.parameter(), c.parameter);
      // what() returns a C string, so the text has to be compared with STREQ; EXPECT_EQ would
      // compare addresses.
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(FieldModel, TimeOutsideTheIgrfIsRefused) {
  EXPECT_NO_THROW(check_time(0.0));
  // Days count from 1950-01-01. The span starts at -18262 (50 years of 365 days plus 12 leap
  // days), so -18263 is one day early; 29220 (80 years plus 20 leap days) is its end, and the
  // second value lies a year past it. NaN compares false with both bounds, so it needs refusing
  // too.
  for (const double days : {-18263.0, 29220.0 + 365, std::nan("")}) {
    try {
      check_time(days);
      ADD_FAILURE() << days;
    } catch (const ModelError& e) {
      EXPECT_EQ(e.kind(), Kind::time);
      EXPECT_STREQ(e.what(), "the time lies outside the IGRF's span (1900-01-01 to 2030-01-01)");
    }
  }
}

// Inside the Earth the models describe nothing; between the surface and the
// inner sphere a line is traced (below_inner going down).
TEST(FieldModel, StartInsideTheEarthIsRefused) {
  // 0.995 lies just above the limit of 0.994593 RE and 1.01 lies below r0; both must be accepted.
  for (const double r : {1.01, 0.995, trace::default_r0})
    EXPECT_NO_THROW(check_start({0, 0, r})) << r;
  for (const double r : {0.5, 0.99, 0.0}) {
    try {
      check_start({r, 0, 0});
      ADD_FAILURE() << r;
    } catch (const ModelError& e) {
      EXPECT_EQ(e.parameter(), "start");
    }
  }
  // Checks only the wording. The loop above already fails if 0.5 is accepted, so this block needs
  // no failure of its own.
  try {
    check_start({0.5, 0, 0});
  } catch (const ModelError& e) {
    EXPECT_STREQ(e.what(),
                 "start point at 0.500000 RE lies inside the Earth (more than 20 km below its "
                 "surface, r < 0.994593 RE): no field line starts there");
  }
}

// Defaults, aliases and the values the builder stores.
TEST(FieldModel, BuildsWhatItIsGiven) {
  // The stop name "t96" is stored as Stop::model, and the trace options then take their
  // magnetopause and its Bz from the model's own parameters.
  const Model t96 = make_model(inputs("t96", {{P::dst, -20}, {P::bz_imf, -3}}, "t96"));
  EXPECT_EQ(t96.external, External::t96);
  EXPECT_EQ(t96.t96.pdyn, 2.0f);  // the default
  EXPECT_EQ(t96.t96.dst, -20.0f);
  EXPECT_EQ(t96.t96.bz_imf, -3.0f);
  EXPECT_EQ(t96.stop, Stop::model);
  const trace::TraceOptions opt = make_trace_options(t96, {});
  EXPECT_TRUE(opt.stop_at_magnetopause);
  EXPECT_EQ(opt.magnetopause, trace::Magnetopause::t96);
  EXPECT_EQ(opt.magnetopause_bz, -3.0);

  // The t89 model itself takes no pdyn; the shue98 stop makes it valid, and the value 4 goes to
  // the trace options.
  const Model shue = make_model(inputs("t89", {{P::level, 3}, {P::pdyn, 4}}, "shue98"));
  EXPECT_EQ(shue.level, 3);
  EXPECT_EQ(make_trace_options(shue, {}).magnetopause_pdyn, 4.0);

  // Names count from 1 and the array from 0, so w1 lands in w[0] and w6 in w[5].
  const Model ts05 = make_model(inputs("ts05", {{P::w1, 1}, {P::w6, 6}, {P::tilt, -0.2}}));
  EXPECT_EQ(ts05.storm.w[0], 1);
  EXPECT_EQ(ts05.storm.w[5], 6);
  EXPECT_TRUE(ts05.tilt_given);
  EXPECT_EQ(ts05.tilt, -0.2);

  EXPECT_EQ(make_model(inputs("dipole", {})).external, External::none);  // older name
  // Comparing addresses shows that an alias resolves to the very entry info() returns, not to a
  // copy; an unknown name gives null.
  EXPECT_EQ(find_parameter("imf_by"), &info(P::by_imf));
  EXPECT_EQ(find_parameter("by"), &info(P::by_imf));
  EXPECT_EQ(find_parameter("w4"), &info(P::w4));
  EXPECT_EQ(find_parameter("bx"), nullptr);
}

// A model built by make_model gives the bits of the same model assembled by
// hand (as every front end did before).
TEST(FieldModel, SameFieldAsAModelByHand) {
  Model hand;
  hand.external = External::t96;
  hand.t96 = {2.5f, -30.0f, 1.0f, -4.0f};
  const Model built =
      make_model(inputs("t96", {{P::pdyn, 2.5}, {P::dst, -30}, {P::by_imf, 1}, {P::bz_imf, -4}}));
  // Equality of the models comes first, so a difference in the stored inputs shows up apart from
  // one in the computed field.
  EXPECT_TRUE(built == hand);
  const double jt[2] = {2455000.5, 0.25};
  const Vec3 x{-6, 1, 2};
  const Vec3 a = Field(hand, jt).gsm(x), b = Field(built, jt).gsm(x);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(a[k], b[k]);
}

// The storm models through Field: finite, flagged tailward of -15 RE, and a
// given tilt reaches the external model only.
TEST(FieldModel, StormModelsThroughTheField) {
  const double jt[2] = {2454083.5, 0.0};
  for (const char* name : {"t01", "ts05"}) {
    SCOPED_TRACE(name);
    const Field f(make_model(inputs(name, {{P::pdyn, 3}, {P::dst, -50}, {P::bz_imf, -5}})), jt);
    // Starts at -1 so that the 0 expected below proves external_gsm wrote the flags.
    int flags = -1;
    const Vec3 near = f.external_gsm({-5, 1, 1}, flags);
    EXPECT_TRUE(std::isfinite(near[0]) && std::isfinite(near[2]));
    EXPECT_EQ(flags, 0);
    // x = -20 is tailward of the -15 RE limit, while the point at -5 above was not.
    f.gsm({-20, 0, 1}, flags);
    EXPECT_EQ(flags & flag_tailward, flag_tailward);
  }
  const Model given = make_model(inputs("t89", {{P::level, 2}, {P::tilt, 0.3}}));
  const Field f(given, jt);
  // model_tilt() is the given angle in radians; tilt() still holds the one that follows from the
  // time.
  EXPECT_EQ(f.model_tilt(), 0.3);
  EXPECT_NE(f.tilt().angle, 0.3);
}

// The internal field from an SHC file: the published IGRF-14 file gives the
// built-in model's bits; a file of another span bounds the times; a file
// that cannot be read is refused.
TEST(FieldModel, InternalFieldFromAnShcFile) {
  // The same inputs are reused to the end of the test with only the file or the internal field
  // changed, so the order of these steps matters.
  ModelInputs in = inputs("t89", {{P::level, 2}});
  const Model builtin = make_model(in);
  const std::string published = std::string(QEB2G_SHARED_DIR) + "/igrf14.shc";
  in.igrf_file = published;
  const Model file = make_model(in);
  ASSERT_TRUE(file.igrf_model);
  const double jt[2] = {2458849.5, 0.3};
  const Vec3 x{-4, 1, 2};
  const Vec3 a = Field(builtin, jt).gsm(x), b = Field(file, jt).gsm(x);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(a[k], b[k]);

  const std::string dipole_only = ::testing::TempDir() + "field_model_dipole.shc";
  {
    std::FILE* f = std::fopen(dipole_only.c_str(), "w");
    ASSERT_TRUE(f);
    // The header line gives degrees 1 to 1, two epochs, spline order 2 (linear) and one step. Each
    // later row is n, m and the value in nT at 2000 and at 2005; a negative m marks the sine
    // coefficient.
    std::fputs("# a dipole of 2000 to 2005\n1 1 2 2 1\n2000.0 2005.0\n1 0 -29600 -29500\n"
               "1 1 -1700 -1600\n1 -1 5200 5100\n", f);
    // Closing flushes the text to disk before make_model reads it.
    std::fclose(f);
  }
  in.igrf_file = dipole_only;
  const Model small = make_model(in);
  // 52 years of 365.25 days after 1950 fall inside the file's 2000 to 2005; the 60 years below
  // fall outside.
  EXPECT_NO_THROW(check_time(365.25 * 52, small));  // 2002
  try {
    check_time(365.25 * 60, small);  // 2010
    ADD_FAILURE();
  } catch (const ModelError& e) {
    EXPECT_EQ(e.kind(), Kind::time);
    EXPECT_STREQ(e.what(), "the time lies outside the span of the SHC file's model (2000 to 2005)");
  }
  // Without a model argument the same time passes, so the narrower span belongs to the model and
  // does not leak into the default.
  EXPECT_NO_THROW(check_time(365.25 * 60));  // the IGRF-14's span
  std::remove(dipole_only.c_str());

  in.igrf_file = "/nonexistent/igrf.shc";
  try {
    make_model(in);
    ADD_FAILURE();
  } catch (const ModelError& e) {
    EXPECT_EQ(e.kind(), Kind::file);
    EXPECT_EQ(e.parameter(), "igrf_file");
  }
  in.internal = "none";
  // Back to the file that loaded above, so the throw comes from pairing a file with no internal
  // field and not from a failed read.
  in.igrf_file = published;
  EXPECT_THROW(make_model(in), ModelError);
}

}  // namespace
}  // namespace qeb2g::field
