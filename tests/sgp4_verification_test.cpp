// The revised SGP4/SDP4 against the standard verification set: every
// satellite and time of SGP4-VER.TLE against the published tcppver.out
// (produced with WGS-72 and opsmode 'i'), including the deep-space resonant
// orbits, and the error that ends each run cut short.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qeb2g/sgp4.hpp"
#include "sgp4_verification_data.hpp"

namespace qeb2g::sgp4 {
namespace {

const std::vector<test::Case>& cases() {
  static std::string error;
  static const std::vector<test::Case> loaded = test::load_cases(error);
  if (loaded.empty()) ADD_FAILURE() << error;
  return loaded;
}

// Runs that stop early: catalog number, the first time without output
// (minutes) and the error there.  The second set of 20413 (started at
// 1844000 minutes) is told from the first by its start.
struct Stop {
  long catalog;
  double start;
  double minutes;
  Error error;
  Error status;  // of the satellite itself
};
constexpr Stop stops[] = {
    {22312, 54.2028672, 494.2028672, Error::mean_elements, Error::none},
    {28350, 0, 1560, Error::mean_elements, Error::none},
    {28872, 0, 55, Error::decayed, Error::suborbital},  // perigee -51 km at epoch
    {29141, 0, 440, Error::decayed, Error::none},
    {33333, 0, 25, Error::semi_latus_rectum, Error::suborbital},
    {33334, 0, 0, Error::perturbed_eccentricity, Error::none},  // 1e-5 rev/day: lunar terms huge
    {20413, 1844000, 1844345, Error::decayed, Error::none},
};

const Stop* stop_of(const test::Case& c) {
  for (const Stop& s : stops)
    if (s.catalog == c.elements.catalog_number && std::fabs(s.start - c.start) < 1e-6) return &s;
  return nullptr;
}

TEST(Sgp4Verification, EveryPublishedStateToAMillimetre) {
  constexpr double tol_position = 1e-6;  // km
  constexpr double tol_velocity = 1e-6;  // km/s
  int deep = 0, resonant_12h = 0, resonant_24h = 0;
  for (const test::Case& c : cases()) {
    SCOPED_TRACE("satellite " + std::to_string(c.elements.catalog_number));
    const Satellite satellite(c.elements);
    const Stop* stop = stop_of(c);
    deep += satellite.deep_space();
    resonant_12h += satellite.resonance() == 2;
    resonant_24h += satellite.resonance() == 1;
    for (const test::Row& row : c.rows) {
      // The row at the epoch is printed even when the propagation fails
      // there; it then holds the previous satellite's state.
      if (stop && stop->minutes == row.minutes) continue;
      SCOPED_TRACE("minutes " + std::to_string(row.minutes));
      const State s = satellite.propagate(row.minutes);
      ASSERT_EQ(s.error, Error::none) << message(s.error);
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(s.position[k], row.r[k], tol_position);
        EXPECT_NEAR(s.velocity[k], row.v[k], tol_velocity);
      }
    }
  }
  // The set exercises every branch of the deep-space theory.
  EXPECT_GT(deep, 0);
  EXPECT_GT(resonant_12h, 0);
  EXPECT_GT(resonant_24h, 0);
}

TEST(Sgp4Verification, RunsCutShortEndWithTheirErrorCode) {
  std::map<const Stop*, int> seen;
  for (const test::Case& c : cases()) {
    SCOPED_TRACE("satellite " + std::to_string(c.elements.catalog_number));
    const Satellite satellite(c.elements);
    const Stop* stop = stop_of(c);
    const double last = c.rows.back().minutes;
    const bool complete = last == c.stop;
    EXPECT_EQ(complete, stop == nullptr) << "last published minute " << last;
    if (!stop) {
      EXPECT_EQ(satellite.status(), Error::none);
      continue;
    }
    ++seen[stop];
    EXPECT_EQ(satellite.status(), stop->status);
    const State s = satellite.propagate(stop->minutes);
    EXPECT_EQ(s.error, stop->error) << message(s.error);
    if (s.error == Error::decayed) {
      // The decayed state is computed: inside the Earth, finite.
      const double r = std::hypot(s.position[0], s.position[1], s.position[2]);
      EXPECT_LT(r, 6378.135);
    } else {
      EXPECT_TRUE(std::isnan(s.position[0]) && std::isnan(s.velocity[2]));
    }
  }
  EXPECT_EQ(seen.size(), std::size(stops));
}

TEST(Sgp4Verification, DecayingSetsGiveTheMaintainedImplementationsCodesAndStates) {
  // tests/data/sgp4_decaying_sets.txt (tools/gen_sgp4_decay.py): python3-sgp4's
  // error code and state of two sets that decay, on a grid through their
  // decay.  A state inside the Earth is returned with code 6 (decayed), not
  // refused; codes 1 to 4 come with no state.
  std::ifstream in(QEB2G_TEST_DATA_DIR "/sgp4_decaying_sets.txt");
  ASSERT_TRUE(in) << "cannot read sgp4_decaying_sets.txt";
  std::map<long, const test::Case*> sets;
  for (const test::Case& c : cases()) sets.emplace(c.elements.catalog_number, &c);
  std::map<int, int> codes_seen;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // Refused states are written as nan, which streams do not read.
    std::istringstream row(line);
    std::vector<double> f;
    for (std::string word; row >> word;) f.push_back(std::strtod(word.c_str(), nullptr));
    ASSERT_EQ(f.size(), 9U) << line;
    const auto catalog = static_cast<long>(f[0]);
    const double minutes = f[1];
    const int code = static_cast<int>(f[2]);
    const double r[3] = {f[3], f[4], f[5]}, v[3] = {f[6], f[7], f[8]};
    ASSERT_EQ(sets.count(catalog), 1U) << catalog;
    SCOPED_TRACE("satellite " + std::to_string(catalog) + " at " + std::to_string(minutes) +
                 " min");
    const State s = Satellite(sets[catalog]->elements).propagate(minutes);
    EXPECT_EQ(static_cast<int>(s.error), code) << message(s.error);
    ++codes_seen[code];
    if (code != 0 && code != 6) continue;
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(s.position[k], r[k], 1e-6);
      EXPECT_NEAR(s.velocity[k], v[k], 1e-9);
    }
  }
  // The grid holds states outside and inside the Earth and a refused one.
  EXPECT_GT(codes_seen[0], 0);
  EXPECT_GT(codes_seen[6], 0);
  EXPECT_GT(codes_seen[4], 0);
}

TEST(Sgp4Verification, AfspcModeDiffersOnlyInTheLowInclinationNode) {
  // opsmode 'a' adds 2 pi to a negative node in the Lyddane periodics and
  // takes the sidereal time from its 1970 base.  Away from low inclinations
  // it gives the published output as well; at 23599 (6.9 deg, the node near
  // 0) its node jumps and positions differ by up to a kilometre.
  const Options afspc{Gravity::wgs72, OpsMode::afspc};
  double worst_elsewhere = 0, worst_23599 = 0;
  for (const test::Case& c : cases()) {
    const Satellite satellite(c.elements, afspc);
    const Stop* stop = stop_of(c);
    for (const test::Row& row : c.rows) {
      if (stop && stop->minutes == row.minutes) continue;
      const State s = satellite.propagate(row.minutes);
      const double d = std::hypot(s.position[0] - row.r[0], s.position[1] - row.r[1],
                                  s.position[2] - row.r[2]);
      double& worst = c.elements.catalog_number == 23599 ? worst_23599 : worst_elsewhere;
      worst = std::max(worst, d);
    }
  }
  EXPECT_LT(worst_elsewhere, 1e-5);
  EXPECT_GT(worst_23599, 0.5);
}

}  // namespace
}  // namespace qeb2g::sgp4
