// SGP4 initialisation and propagation: reference orbits of both drag branches,
// backwards propagation, a slow orbit without deep-space terms, the density
// branches, B* = 0 and circular orbits.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include <gtest/gtest.h>

#include "host_sgp4_transcription.hpp"
#include "qeb2g/orbit.hpp"

namespace qeb2g::orbit {
namespace {

// xndt2o, xndd6o, B*, inclination, node, eccentricity, perigee, mean anomaly, mean motion
constexpr relem low_drag_orbit{0.00073094, 0.00013844, 6.6816e-5, 72.8435, 115.9689,
                               0.0086731,  52.6988,    110.5714,  16.05824518};
constexpr relem station_orbit{0.00002182, 0, -1.1606e-5, 51.6416, 247.4627,
                              0.0006703,  130.536, 325.0288, 15.72125391};
constexpr relem slow_orbit{0, 0, 0, 90, 30, 0.8, 50, 100, 0.44};

struct PropagationCase {
  const char* label;
  relem elements;
  int simplified;
  double tsince;       // min
  double position[3];  // km
  double velocity[3];  // km/s
};

TEST(Sgp4, ReferenceOrbits) {
  // Printed to 1e-6 km and 1e-8 km/s.
  constexpr double tol_position = 1e-6, tol_velocity = 1e-8;
  const PropagationCase cases[] = {
      {"perigee below 220 km: simplified drag, at epoch", low_drag_orbit, 1, 0,
       {2328.974354, -5995.230232, 1719.973355}, {2.91207682, -0.98341685, -7.09082809}},
      {"simplified drag, one day on", low_drag_orbit, 1, 1440,
       {2742.558559, -6079.679460, -326.391651}, {1.94850020, 1.21107570, -7.35620460}},
      {"full drag model, at epoch", station_orbit, 0, 0,
       {4083.908865, -993.633557, 5243.611885}, {2.51284123, 7.25989991, -0.58377945}},
      {"full drag model, half a day backwards", station_orbit, 0, -720,
       {4166.325704, 4267.709511, 3103.223677}, {-2.07548604, 5.58958421, -4.88114141}},
      {"0.44 rev/day, near-Earth terms only", slow_orbit, 0, 0,
       {-81541.302738, -47077.893086, -62705.594404}, {-0.19845971, -0.11458076, -1.23923092}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    sgp_state state{};
    Sgp(c.elements, state);
    EXPECT_EQ(state.simplified, c.simplified);
    double position[3], velocity[3];
    EXPECT_EQ(Nsgp4(c.tsince, state, position, velocity), 0);
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(k == 0 ? "x" : k == 1 ? "y" : "z");
      EXPECT_NEAR(position[k], c.position[k], tol_position);
      EXPECT_NEAR(velocity[k], c.velocity[k], tol_velocity);
    }
  }
}

TEST(Sgp4, SameTimeTwiceGivesIdenticalResults) {
  sgp_state state{};
  Sgp(station_orbit, state);
  double p1[3], v1[3], p2[3], v2[3];
  Nsgp4(-720, state, p1, v1);
  Nsgp4(3000, state, p2, v2);  // the state is not changed by propagating
  Nsgp4(-720, state, p2, v2);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(p1[k], p2[k]);
    EXPECT_EQ(v1[k], v2[k]);
  }
}

TEST(Sgp4, WithoutDragOnlyGravityAndPeriodicsAct) {
  // B* = 0: a full-model orbit and its propagation at +-2 days equal those of
  // the same state with every drag coefficient cleared by hand.
  relem elements = station_orbit;
  elements.bstar = 0;
  sgp_state state{};
  Sgp(elements, state);
  ASSERT_EQ(state.simplified, 0);
  EXPECT_EQ(state.c1, 0.0);
  EXPECT_EQ(state.omgcof, 0.0);
  EXPECT_EQ(state.xmcof, 0.0);
  EXPECT_EQ(state.xnodcf, 0.0);
  sgp_state gravity_only = state;
  gravity_only.c4 = gravity_only.c5 = 0;
  gravity_only.simplified = 1;  // no D2-D4, t3-t5 terms
  for (double tsince : {-2880.0, 2880.0}) {
    double p[3], v[3], pg[3], vg[3];
    Nsgp4(tsince, state, p, v);
    Nsgp4(tsince, gravity_only, pg, vg);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(p[k], pg[k]) << "tsince " << tsince;
      EXPECT_EQ(v[k], vg[k]) << "tsince " << tsince;
    }
  }
}

// A circular orbit (e = 0, so eta = 0 and psi = 1) whose corrected perigee
// height is `perigee_km`, found by bisection on the mean motion.
sgp_state circular_state_at_perigee(double perigee_km) {
  double lo = 10, hi = 17;  // rev/day
  sgp_state state{};
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    Sgp(relem{0, 0, 1e-4, 45, 0, 0.0, 0, 0, mid}, state);
    const double perigee = (state.aodp - 1) * 6378.145;
    (perigee > perigee_km ? lo : hi) = mid;
  }
  return state;
}

TEST(Sgp4, DensityBranchesOnPerigeeHeight) {
  // With e = 0, C5 = 2 coef1 a0'' with coef1 = ((120 - s*)/6378.145)^4 xi^4,
  // xi = 1 / (a0'' - s), s = s*/6378.145 + 1: it shows which s* was taken.
  struct Case {
    const char* label;
    double perigee_km;
    double sstar_km;
  };
  const Case cases[] = {
      {"300 km: the default s* = 78", 300, 78},
      {"120 km: s* = perigee - 78", 120, 42},
      {"60 km: s* = 20", 60, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const sgp_state state = circular_state_at_perigee(c.perigee_km);
    ASSERT_NEAR((state.aodp - 1) * 6378.145, c.perigee_km, 1e-9);
    const double xi = 1 / (state.aodp - (c.sstar_km / 6378.145 + 1));
    const double coef1 = std::pow((120 - c.sstar_km) / 6378.145, 4.0) * std::pow(xi, 4.0);
    EXPECT_NEAR(state.c5, 2 * coef1 * state.aodp, 1e-9 * state.c5);
  }
  // Both ends of the lowered branch join the neighbouring rule continuously.
  for (double edge : {156.0, 98.0}) {
    SCOPED_TRACE(edge);
    const double below = circular_state_at_perigee(edge - 1e-6).c5;
    const double above = circular_state_at_perigee(edge + 1e-6).c5;
    EXPECT_NEAR(below, above, 1e-6 * above);
  }
}

TEST(Sgp4, CircularOrbitTakesTheZeroEccentricityLimit) {
  // Perigee well above 220 km (full model), eccentricity exactly 0 and -0.
  for (double eo : {0.0, -0.0}) {
    SCOPED_TRACE(std::signbit(eo) ? "e = -0" : "e = +0");
    relem elements = station_orbit;
    elements.eo = eo;
    sgp_state state{};
    Sgp(elements, state);
    ASSERT_EQ(state.simplified, 0);
    EXPECT_EQ(state.omgcof, 0.0);
    EXPECT_EQ(state.xmcof, 0.0);
    double p[3], v[3];
    Nsgp4(1440, state, p, v);
    for (int k = 0; k < 3; ++k) {
      EXPECT_TRUE(std::isfinite(p[k]));
      EXPECT_TRUE(std::isfinite(v[k]));
    }
    // A circular orbit at about 6730 km radius, 7.7 km/s.
    EXPECT_NEAR(std::hypot(p[0], p[1], p[2]), 6730, 30);
    EXPECT_NEAR(std::hypot(v[0], v[1], v[2]), 7.7, 0.1);
  }
}

TEST(Sgp4, OutsideTheDomainGivesNonFiniteResults) {
  struct Case {
    const char* label;
    relem elements;
  };
  relem zero_motion = station_orbit;
  zero_motion.xno = 0;
  relem parabolic = station_orbit;
  parabolic.eo = 1.0;
  const Case cases[] = {{"mean motion 0", zero_motion}, {"eccentricity 1", parabolic}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    sgp_state state{};
    Sgp(c.elements, state);
    double p[3], v[3];
    EXPECT_EQ(Nsgp4(10, state, p, v), 0);
    EXPECT_FALSE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]) &&
                 std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]));
  }
}

TEST(Sgp4, AgreesWithThePlainTranscription) {
  // The propagator's shortcuts (paired and rotated sines and cosines, a cube
  // for the third power) move results by rounding only: random near-Earth
  // orbits of both drag branches, prograde and retrograde, circular to
  // e = 0.7, over +-3 days, against the transcription with the C library.
  std::mt19937_64 rng(20261221);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  double worst_position = 0, worst_velocity = 0;
  int simplified = 0;
  for (int i = 0; i < 4000; ++i) {
    relem el{0, 0, 0, 0, 0, 0, 0, 0, 0};
    el.xno = 11.0 + 5.5 * unit(rng);                 // rev/day
    el.eo = i % 10 == 0 ? 0.0 : 0.7 * unit(rng) * unit(rng);
    el.xincl = i % 97 == 0 ? 0.0 : 180.0 * unit(rng);
    el.xnodeo = 360.0 * unit(rng);
    el.omegao = 360.0 * unit(rng);
    el.xmo = 360.0 * unit(rng);
    el.bstar = 2e-4 * (unit(rng) - 0.5);
    sgp_state state{};
    Sgp(el, state);
    if ((state.aodp * (1 - state.eo) - 1) * 6378.145 < 100) continue;  // perigee below 100 km
    simplified += state.simplified;
    const double tsince = 8640.0 * (unit(rng) - 0.5);
    double p[3], v[3], pr[3], vr[3];
    Nsgp4(tsince, state, p, v);
    reference::plain_Nsgp4(tsince, state, pr, vr);
    if (!std::isfinite(pr[0])) continue;
    for (int k = 0; k < 3; ++k) {
      worst_position = std::max(worst_position, std::fabs(p[k] - pr[k]));
      worst_velocity = std::max(worst_velocity, std::fabs(v[k] - vr[k]));
    }
  }
  EXPECT_GT(simplified, 50);
  std::printf("largest difference: %.2e km, %.2e km/s\n", worst_position, worst_velocity);
  EXPECT_LT(worst_position, 1e-10);  // km
  EXPECT_LT(worst_velocity, 1e-13);  // km/s
}

}  // namespace
}  // namespace qeb2g::orbit
