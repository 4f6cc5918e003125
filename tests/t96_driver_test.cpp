// The 1996 model's driver: whole-model worked values, the outside field, the
// magnetopause and its boundary layer, the IMF clock angle, the dipole cache,
// calls outside the domain, and threads.

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "qeb2g/t96.hpp"
#include "t96/driver.hpp"
#include "t96_expect.hpp"

namespace {

using namespace qeb2g::t96;
using t96_expect::expect_vec_near;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

template <class Body>
void on_fresh_thread(Body body) {
  std::thread t(body);
  t.join();
}

struct Inputs {
  float pos[3];
  float tilt, pdyn, dst, by, bz;
};

struct Field {
  float b[3];
  bool operator==(const Field& o) const {
    return b[0] == o.b[0] && b[1] == o.b[1] && b[2] == o.b[2];
  }
};

Field model(const Inputs& in) {
  Field f;
  t96_call(in.pos, in.tilt, in.pdyn, in.dst, in.by, in.bz, f.b);
  return f;
}

Vec3 widen(const Field& f) { return {f.b[0], f.b[1], f.b[2]}; }

Field dipole(float tilt, float x, float y, float z) {
  Field f;
  dipole_field(tilt, x, y, z, f.b[0], f.b[1], f.b[2]);
  return f;
}

TEST(T96Model, WorkedValues) {
  struct Case {
    const char* label;
    Inputs in;
    Vec3 want;
  };
  const Case cases[] = {
      {"near tail, tilt 0.3, southward IMF", {{-5, 1, 2}, 0.3f, 2, -20, 1, -2},
       {-2.005, -1.467, -59.60}},
      {"tail, tilt -0.2, higher pressure, northward IMF", {{-10, 3, -1}, -0.2f, 3.5f, -50, -3, 4},
       {13.06, -4.950, -10.70}},
      {"outside, sunward of the nose", {{12, 0, 0}, 0, 2, 0, 0, 5}, {0, 0, -10.54}},
  };
  for (const auto& c : cases) expect_vec_near(c.want, widen(model(c.in)), c.label);
}

TEST(T96Model, OutsideIsTheDampedImfMinusTheDipole) {
  // Outside the magnetopause, result + dipole = (0, 0.785 by fimf, 0.785 bz fimf)
  // with fimf = exp(x / 20 - (ys / 10)^2), ys the IMF-rotated y.
  struct Case {
    const char* label;
    Inputs in;
  };
  const Case cases[] = {
      {"dayside, oblique IMF", {{12, 3, -2}, 0.1f, 2, -10, 2, -3}},
      {"flank, high pressure", {{0, 25, 5}, -0.3f, 8, -40, -4, 1}},
      {"far tail beyond the cylinder", {{-80, 10, 30}, 0.2f, 1.5f, 0, 3, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Inputs& in = c.in;
    const Field got = model(in);
    const Field q = dipole(in.tilt, in.pos[0], in.pos[1], in.pos[2]);
    const double theta = imf_clock_angle(in.by, in.bz);
    const double ys = in.pos[1] * std::cos(theta) - in.pos[2] * std::sin(theta);
    const double fimf = std::exp(in.pos[0] / 20.0 - (ys / 10.0) * (ys / 10.0));
    const double want[3] = {0.0, 0.785f * in.by * fimf, 0.785f * in.bz * fimf};
    for (int i = 0; i < 3; ++i) {
      const double tol = 1e-6 * (std::fabs(want[i]) + std::fabs(q.b[i]));
      EXPECT_NEAR(double(got.b[i]) + q.b[i], want[i], tol) << "component " << i;
    }
  }
}

TEST(Magnetopause, OnTheXAxisAtTheReferencePressure) {
  // pdyn = 2 nPa: k = 1, nose at 11.08 RE, boundary layer 10.73 <= x < 11.43.
  struct Case {
    const char* label;
    double x;
    MagnetopauseZone want;
  };
  const Case cases[] = {
      {"x = 10: inside", 10.0, MagnetopauseZone::inside},
      {"x = 11: boundary layer", 11.0, MagnetopauseZone::boundary_layer},
      {"x = 12: outside", 12.0, MagnetopauseZone::outside},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(static_cast<int>(magnetopause_zone(magnetopause_sigma(c.x, 0, 0, 1.0))),
              static_cast<int>(c.want));
  }
}

TEST(Magnetopause, SigmaOfTheModelSurface) {
  struct Case {
    const char* label;
    double x, y, z, k, want;
  };
  const double tail_radius = 70.0 * std::sqrt(1.08 * 1.08 - 1.0);  // about 28.55 RE
  const Case cases[] = {
      {"nose at 11.08 RE", 11.08, 0, 0, 1.0, 1.08},
      {"inner edge of the layer, 10.73 RE", 10.73, 0, 0, 1.0, 1.075},
      {"outer edge of the layer, 11.43 RE", 11.43, 0, 0, 1.0, 1.085},
      {"tail cylinder", -100, 0, tail_radius, 1.0, 1.08},
      {"tail cylinder, scaled by k = 1.2", -100, tail_radius / 1.2, 0, 1.2, 1.08},
      {"nose scaled by k = 1.2", 11.08 / 1.2, 0, 0, 1.2, 1.08},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_NEAR(magnetopause_sigma(c.x, c.y, c.z, c.k), c.want, 1e-12);
  }
}

TEST(Magnetopause, BoundaryLayerEdgesAndWeights) {
  struct Case {
    const char* label;
    double sigma;
    MagnetopauseZone zone;
    double fint, fext;
  };
  const Case cases[] = {
      {"just inside", std::nextafter(1.075, 0.0), MagnetopauseZone::inside, 1, 0},
      {"1.075: boundary-layer formula with fint = 1", 1.075, MagnetopauseZone::boundary_layer,
       1, 0},
      {"1.08: half and half", 1.08, MagnetopauseZone::boundary_layer, 0.5, 0.5},
      {"just below 1.085", std::nextafter(1.085, 0.0), MagnetopauseZone::boundary_layer, 0, 1},
      {"1.085: outside", 1.085, MagnetopauseZone::outside, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(static_cast<int>(magnetopause_zone(c.sigma)), static_cast<int>(c.zone));
    const BoundaryWeights w = boundary_weights(c.sigma);
    EXPECT_NEAR(w.fint, c.fint, 1e-12);
    EXPECT_NEAR(w.fext, c.fext, 1e-12);
  }
}

TEST(T96Model, ContinuousAcrossTheBoundaryLayer) {
  // On the x axis at pdyn = 2 the layer spans 10.73 <= x < 11.43: the field
  // joins the inside sum at the inner edge and the outside field at the outer
  // edge (adjacent floats on either side).
  for (float edge : {10.73f, 11.43f}) {
    SCOPED_TRACE(edge);
    const Inputs below{{std::nextafter(edge, 0.0f), 0, 0}, 0.1f, 2, -20, 1, -2};
    const Inputs above{{std::nextafter(edge, 20.0f), 0, 0}, 0.1f, 2, -20, 1, -2};
    const Field a = model(below), b = model(above);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(b.b[i], a.b[i], 1e-3) << "component " << i;
  }
}

TEST(ImfClockAngle, Cases) {
  struct Case {
    const char* label;
    double by, bz, want;
  };
  const Case cases[] = {
      {"zero IMF: 0", 0, 0, 0},
      {"by = 0, bz > 0: atan2 gives 0, lifted to 6.2831853", 0, 5, 6.2831853},
      {"by = 0, bz < 0: pi, no offset", 0, -5, 3.141592653589793},
      {"positive by, northward", 3, 4, std::atan2(3.0, 4.0)},
      {"negative by, northward: lifted", -3, 4, std::atan2(-3.0, 4.0) + 6.2831853},
      {"negative by, southward: lifted", -3, -4, std::atan2(-3.0, -4.0) + 6.2831853},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const double theta = imf_clock_angle(c.by, c.bz);
    EXPECT_EQ(theta, c.want);
    if (c.by < 0) {
      EXPECT_GT(theta, 3.141592653589793);
      EXPECT_LE(theta, 6.2831853);
    }
  }
  // The stored offset leaves half-angle sine 3.6e-9, not 0, for by = 0, bz > 0.
  EXPECT_NEAR(std::sin(imf_clock_angle(0, 5) / 2), 3.6e-9, 0.05e-9);
}

TEST(T96Model, ZeroImfHasNoOutsideField) {
  // by = bz = 0: the damped interplanetary field vanishes, so outside the
  // result is minus the dipole field.
  const Inputs in{{12, 1, -1}, 0.2f, 2, -10, 0, 0};
  const Field got = model(in);
  const Field q = dipole(in.tilt, in.pos[0], in.pos[1], in.pos[2]);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(got.b[i], -q.b[i]) << "component " << i;
}

TEST(DipoleField, TiltsWithin1e5ShareTheCachedSineAndCosine) {
  const float t0 = 0.2f, x = 3, y = -1, z = 2;
  Field first, close, fresh_close;
  on_fresh_thread([&] {
    first = dipole(t0, x, y, z);
    close = dipole(t0 + 1e-6f, x, y, z);
  });
  on_fresh_thread([&] { fresh_close = dipole(t0 + 1e-6f, x, y, z); });
  EXPECT_TRUE(close == first);
  EXPECT_FALSE(fresh_close == first);  // the two tilts do give different fields
}

TEST(DipoleField, SlowDriftKeepsTheFirstTiltUntil1e5Accumulates) {
  // Steps of 4e-6: the cached tilt stays t0 for t0 + 4e-6 and t0 + 8e-6, is
  // replaced at t0 + 1.2e-5, and that one is kept for t0 + 1.6e-5.
  const float x = 3, y = -1, z = 2;
  float tilts[5];
  for (int i = 0; i < 5; ++i) tilts[i] = 0.2f + 4e-6f * i;
  Field drift[5], fresh[5];
  on_fresh_thread([&] {
    for (int i = 0; i < 5; ++i) drift[i] = dipole(tilts[i], x, y, z);
  });
  for (int i = 0; i < 5; ++i) {
    on_fresh_thread([&] { fresh[i] = dipole(tilts[i], x, y, z); });
  }
  EXPECT_TRUE(drift[1] == fresh[0]);
  EXPECT_TRUE(drift[2] == fresh[0]);
  EXPECT_TRUE(drift[3] == fresh[3]);
  EXPECT_TRUE(drift[4] == fresh[3]);
  EXPECT_FALSE(drift[4] == fresh[4]);
}

TEST(T96Model, OutsideTheDomainGivesNaNAndLeavesTheCachesAlone) {
  // Each bad call sits between two good calls whose tilts are 4e-6 apart;
  // the second good call must still reuse the first's dipole sine and
  // cosine, exactly as without the bad call.  The point is in the boundary
  // layer, where the dipole field enters.
  const Inputs good{{11, 0.5f, 0.5f}, 0.2f, 2, -20, 1, -2};
  Inputs next = good;
  next.tilt = 0.2f + 4e-6f;
  Field want;
  on_fresh_thread([&] {
    model(good);
    want = model(next);
  });
  struct Bad {
    const char* label;
    Inputs in;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Bad bads[] = {
      {"NaN tilt", {{11, 0.5f, 0.5f}, kNaN, 2, -20, 1, -2}},
      {"pdyn = 0", {{11, 0.5f, 0.5f}, 0.5f, 0, -20, 1, -2}},
      {"negative pdyn", {{11, 0.5f, 0.5f}, 0.5f, -1, -20, 1, -2}},
      {"NaN pdyn", {{11, 0.5f, 0.5f}, 0.5f, kNaN, -20, 1, -2}},
      {"infinite x", {{inf, 0.5f, 0.5f}, 0.5f, 2, -20, 1, -2}},
      {"NaN z", {{11, 0.5f, kNaN}, 0.5f, 2, -20, 1, -2}},
      {"infinite dst", {{11, 0.5f, 0.5f}, 0.5f, 2, -inf, 1, -2}},
      {"NaN by", {{11, 0.5f, 0.5f}, 0.5f, 2, -20, kNaN, -2}},
      {"NaN bz", {{11, 0.5f, 0.5f}, 0.5f, 2, -20, 1, kNaN}},
  };
  for (const auto& bad : bads) {
    SCOPED_TRACE(bad.label);
    Field nan, got;
    on_fresh_thread([&] {
      model(good);
      nan = model(bad.in);
      got = model(next);
    });
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isnan(nan.b[i])) << "component " << i;
    EXPECT_TRUE(got == want);
  }
}

TEST(T96Model, TheOriginReturns) {
  // Undefined there: whatever the arithmetic gives, without undefined
  // behaviour (this test is what a sanitizer build exercises).
  for (float tilt : {0.0f, 0.3f}) {
    const Inputs in{{0, 0, 0}, tilt, 2, -20, 1, -2};
    Field f;
    EXPECT_EQ(t96_call(in.pos, in.tilt, in.pdyn, in.dst, in.by, in.bz, f.b), 0);
  }
}

// The sheet's bend sine is sin(tilt) f(r) / f(1) at the scaled distance r,
// f(r) = (sqrt((r + 9)^2 + 16) - sqrt((r - 9)^2 + 16)) / r, and f(r) / f(1)
// rises to 1.00086 as r goes to 0: near the Earth at a low pressure (scale
// factor below 1) a tilt above about 1.53 rad leaves the bend undefined.  Up
// to 1.5 rad every point from 1 RE outwards is finite at every pressure
// down to 0.1 nPa; 1.55 rad is not.
TEST(T96Model, FiniteUpTo1Point5RadTiltNearTheEarth) {
  auto non_finite = [](float tilt) {
    int bad = 0;
    for (float pdyn : {0.1f, 2.0f}) {
      for (int i = 0; i < 400; ++i) {
        const double c = 1.0 - (i + 0.5) / 200.0, s = std::sqrt(1.0 - c * c), ph = 2.39996 * i;
        const double r = 1.0 + 0.02 * (i % 10);
        const Inputs in{{static_cast<float>(r * s * std::cos(ph)), static_cast<float>(r * s * std::sin(ph)),
                         static_cast<float>(r * c)},
                        tilt, pdyn, -20, 1, -2};
        const Field f = model(in);
        bad += !(std::isfinite(f.b[0]) && std::isfinite(f.b[1]) && std::isfinite(f.b[2]));
      }
    }
    return bad;
  };
  EXPECT_EQ(non_finite(1.5f), 0);
  EXPECT_EQ(non_finite(-1.5f), 0);
  EXPECT_GT(non_finite(1.55f), 0);  // the reason for the stated domain
}

// A run of evaluations whose tilt drifts and whose points walk along a line,
// so that every cache is filled, kept and replaced along the way.
std::vector<Field> run(int seed) {
  std::vector<Field> out;
  for (int i = 0; i < 60; ++i) {
    const float s = static_cast<float>(seed);
    const Inputs in{{-12.0f + 0.4f * i, 4.0f - 0.5f * s, 1.0f - 0.05f * i},
                    -0.3f + 0.08f * s + 3e-6f * i, 1.0f + 0.6f * s, -60.0f + 7.0f * s,
                    -4.0f + s, 3.0f - 0.9f * s};
    out.push_back(model(in));
  }
  return out;
}

TEST(T96Model, ThreadsEvaluateIndependently) {
  constexpr int kThreads = 8;
  std::vector<std::vector<Field>> alone(kThreads), together(kThreads);
  for (int k = 0; k < kThreads; ++k) on_fresh_thread([&] { alone[k] = run(k); });
  std::vector<std::thread> threads;
  for (int k = 0; k < kThreads; ++k) threads.emplace_back([&, k] { together[k] = run(k); });
  for (auto& t : threads) t.join();
  for (int k = 0; k < kThreads; ++k) {
    for (size_t i = 0; i < alone[k].size(); ++i) {
      SCOPED_TRACE("thread " + std::to_string(k) + ", call " + std::to_string(i));
      for (int c = 0; c < 3; ++c) EXPECT_EQ(together[k][i].b[c], alone[k][i].b[c]);
    }
  }
}

}  // namespace
