// Behaviour of the 2001 and 2005 models beyond the reference values: the
// domain checks and flags, the batch's size check and its equality with the
// single point, the purity of the functions, and the sound forms that
// replace faults of the published routines.

#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model_vectors.hpp"
#include "qeb2g/t01.hpp"
#include "qeb2g/ts05.hpp"
#include "t01/sources.hpp"

namespace {

using qeb2g::t01::flag_inside_earth;
using qeb2g::t01::flag_not_converged;
using qeb2g::t01::flag_tailward;
using qeb2g::t01::status_invalid;

const qeb2g::t01::Params t01_storm{6.0, -150.0, 8.0, -15.0, 25.0, 30.0};
const qeb2g::ts05::Params ts05_storm{6.0, -150.0, 8.0, -15.0, {4.0, 6.0, 2.0, 12.0, 8.0, 30.0}};

int t01_at(const qeb2g::t01::Params& p, double tilt, std::array<double, 3> x, double b[3]) {
  return qeb2g::t01::t01_field(p, tilt, x.data(), b);
}
int ts05_at(const qeb2g::ts05::Params& p, double tilt, std::array<double, 3> x, double b[3]) {
  return qeb2g::ts05::ts05_field(p, tilt, x.data(), b);
}

// Inputs outside the domain: status_invalid and NaN, for both models (the
// published routines divide by zero at pdyn = 0).
TEST(StormModels, RefusesInputsOutsideTheDomain) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* label;
    double pdyn, dst, tilt;
    std::array<double, 3> x;
  } cases[] = {
      {"pdyn = 0", 0.0, -30.0, 0.1, {-6.0, 1.0, 2.0}},
      {"pdyn < 0", -1.0, -30.0, 0.1, {-6.0, 1.0, 2.0}},
      {"pdyn NaN", nan, -30.0, 0.1, {-6.0, 1.0, 2.0}},
      {"Dst infinite", 2.0, -inf, 0.1, {-6.0, 1.0, 2.0}},
      {"tilt NaN", 2.0, -30.0, nan, {-6.0, 1.0, 2.0}},
      {"position NaN", 2.0, -30.0, 0.1, {nan, 1.0, 2.0}},
      {"position infinite", 2.0, -30.0, 0.1, {-6.0, inf, 2.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    double b[3];
    qeb2g::t01::Params p = t01_storm;
    p.pdyn = c.pdyn;
    p.dst = c.dst;
    EXPECT_EQ(t01_at(p, c.tilt, c.x, b), status_invalid);
    for (double v : b) EXPECT_TRUE(std::isnan(v));
    qeb2g::ts05::Params q = ts05_storm;
    q.pdyn = c.pdyn;
    q.dst = c.dst;
    EXPECT_EQ(ts05_at(q, c.tilt, c.x, b), status_invalid);
    for (double v : b) EXPECT_TRUE(std::isnan(v));
  }
}

// Flags: tailward of x = -15 RE and inside the Earth, still computed.
TEST(StormModels, FlagsPointsOutsideTheStatedDomain) {
  struct Case {
    const char* label;
    std::array<double, 3> x;
    int flags;
  } cases[] = {
      {"geosynchronous", {-6.6, 0.0, 0.0}, 0},
      {"x = -15 exactly", {-15.0, 0.0, 1.0}, 0},
      {"tailward", {-15.5, 0.0, 0.0}, flag_tailward},
      {"inside the Earth", {0.5, 0.3, 0.2}, flag_inside_earth},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    double b[3];
    EXPECT_EQ(t01_at(t01_storm, 0.2, c.x, b), c.flags);
    EXPECT_EQ(ts05_at(ts05_storm, 0.2, c.x, b), c.flags);
  }
}

// The magnetopause frame's iteration converges (no flag) even at tilts of
// +-90 degrees, and its cap ends it.
TEST(StormModels, MagnetopauseIterationConvergesAtExtremeTilts) {
  for (double tilt : {-1.5707963267948966, -1.2, 0.0, 1.2, 1.5707963267948966}) {
    for (const std::array<double, 3>& x :
         {std::array<double, 3>{9.0, 0.0, 3.0}, {-5.0, 2.0, 12.0}, {2.0, -8.0, -9.0}}) {
      const qeb2g::t01::Tilt t = qeb2g::t01::make_tilt(tilt);
      const auto mp =
          qeb2g::t01::magnetopause_sigma(t, {x[0], x[1], x[2]}, 8.0, -5.2, 34.586, 3.4397);
      EXPECT_TRUE(mp.converged) << "tilt " << tilt;
      double b[3];
      EXPECT_EQ(t01_at(t01_storm, tilt, x, b) & flag_not_converged, 0);
    }
  }
}

// A result is a pure function of its inputs: the published DIPOLE keeps the
// last tilt's sine and cosine (results depended on the previous call by up
// to 1.3e-4 nT); here a call after any other gives the same bits.
TEST(StormModels, ResultsDoNotDependOnTheCallHistory) {
  const std::array<double, 3> x{9.9, 0.0, 0.0};  // boundary layer: uses the dipole
  double first[3], again[3], other[3];
  t01_at(t01_storm, 0.1, x, first);
  t01_at(t01_storm, 0.1 + 5e-6, x, other);
  t01_at(t01_storm, 0.1, x, again);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(first[i], again[i]);
}

// The batch gives each point's single-point bits and status, refuses
// mismatched sizes, and marks every point of an invalid parameter set.
TEST(StormModels, BatchEqualsSinglePointsAndChecksSizes) {
  const std::vector<qeb2g::t01::Vec3> pos = {
      {-6.6, 0.0, 0.0}, {-20.0, 3.0, -1.0}, {9.9, 0.0, 0.0}, {0.5, 0.0, 0.0}, {-6.5, 10.0, 23.0}};
  std::vector<qeb2g::t01::Vec3> b(pos.size());
  std::vector<int> status(pos.size());
  ASSERT_EQ(qeb2g::t01::t01_field(t01_storm, 0.2, pos, b, status), 0);
  for (std::size_t i = 0; i < pos.size(); ++i) {
    double one[3];
    EXPECT_EQ(status[i], t01_at(t01_storm, 0.2, pos[i], one));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(b[i][k], one[k]) << "point " << i;
  }
  ASSERT_EQ(qeb2g::ts05::ts05_field(ts05_storm, 0.2, pos, b, status), 0);
  for (std::size_t i = 0; i < pos.size(); ++i) {
    double one[3];
    EXPECT_EQ(status[i], ts05_at(ts05_storm, 0.2, pos[i], one));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(b[i][k], one[k]) << "point " << i;
  }
  std::vector<qeb2g::t01::Vec3> short_b(pos.size() - 1);
  std::vector<int> short_status(pos.size() - 1);
  EXPECT_EQ(qeb2g::t01::t01_field(t01_storm, 0.2, pos, short_b, status), -1);
  EXPECT_EQ(qeb2g::t01::t01_field(t01_storm, 0.2, pos, b, short_status), -1);
  EXPECT_EQ(qeb2g::ts05::ts05_field(ts05_storm, 0.2, pos, short_b, status), -1);
  qeb2g::t01::Params bad = t01_storm;
  bad.pdyn = 0.0;
  ASSERT_EQ(qeb2g::t01::t01_field(bad, 0.2, pos, b, status), 0);
  for (std::size_t i = 0; i < pos.size(); ++i) {
    EXPECT_EQ(status[i], status_invalid);
    EXPECT_TRUE(std::isnan(b[i][0]));
  }
}

// The batch takes the points inside the magnetopause four at a time through
// the shields (in the lanes of one AVX register where the CPU has it) and
// every other point alone: each point keeps the bits of the one-point call,
// whatever its neighbours.  The positions are every reference row's and a
// grid from the tail to the nose, points on the axes, with points outside,
// inside the Earth and non-finite ones interleaved (so the groups of four skip them and end with
// a remainder); the parameters and tilts those of every 16th reference row.
TEST(StormModels, BatchInGroupsOfFourKeepsEachPointsBits) {
  const std::string dir = QEB2G_SHARED_DIR;
  const auto t01_rows = model_vectors::read(dir + "/t01_vectors.csv", 6);
  const auto ts05_rows = model_vectors::read(dir + "/ts05_vectors.csv", 10);
  ASSERT_FALSE(t01_rows.empty());
  ASSERT_FALSE(ts05_rows.empty());
  std::vector<qeb2g::t01::Vec3> pos;
  for (const auto& r : t01_rows) pos.push_back(r.pos);
  for (const auto& r : ts05_rows) pos.push_back(r.pos);
  for (double x = -40.0; x <= 12.0; x += 6.5) {
    for (double y = -18.0; y <= 18.0; y += 9.0) {
      for (double z = -14.0; z <= 14.0; z += 7.0) pos.push_back({x, y, z});
    }
  }
  // On the axes, where the frames take their axis forms: a whole group of
  // four on the y axis, then mixed ones.
  for (const qeb2g::t01::Vec3& p : std::vector<qeb2g::t01::Vec3>{
           {0.0, 5.0, 0.0}, {0.0, -4.0, 0.0}, {0.0, 3.0, 0.0}, {0.0, 6.0, 0.0}, {0.0, 0.0, 4.0},
           {0.0, 0.0, -5.0}, {-3.0, 0.0, 0.0}, {0.0, 2.5, 0.0}, {4.0, 0.0, 0.0}}) {
    pos.push_back(p);
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  pos.push_back({nan, 1.0, 1.0});
  pos.push_back({0.3, 0.1, 0.0});
  pos.push_back({-7.0, 1.0, 2.0});
  std::vector<qeb2g::t01::Vec3> b(pos.size());
  std::vector<int> status(pos.size());
  auto expect_single_bits = [&](const char* model, const std::string& row, auto single) {
    int differing = 0;
    for (std::size_t i = 0; i < pos.size(); ++i) {
      double one[3];
      const int st = single(pos[i], one);
      bool same = st == status[i];
      for (int k = 0; k < 3; ++k) {
        same = same && (std::isnan(one[k]) ? std::isnan(b[i][k])
                                           : std::bit_cast<std::uint64_t>(one[k]) ==
                                                 std::bit_cast<std::uint64_t>(b[i][k]));
      }
      if (!same && ++differing <= 3) ADD_FAILURE() << model << " " << row << ", point " << i;
    }
    EXPECT_EQ(differing, 0) << model << " " << row;
  };
  for (std::size_t r = 0; r < t01_rows.size(); r += 16) {
    const auto& row = t01_rows[r];
    const qeb2g::t01::Params p{row.par[0], row.par[1], row.par[2], row.par[3], row.par[4], row.par[5]};
    ASSERT_EQ(qeb2g::t01::t01_field(p, row.tilt, pos, b, status), 0);
    expect_single_bits("T01", row.label, [&](const qeb2g::t01::Vec3& x, double* one) {
      return qeb2g::t01::t01_field(p, row.tilt, x.data(), one);
    });
  }
  for (std::size_t r = 0; r < ts05_rows.size(); r += 16) {
    const auto& row = ts05_rows[r];
    const qeb2g::ts05::Params p{row.par[0], row.par[1], row.par[2], row.par[3],
                                {row.par[4], row.par[5], row.par[6], row.par[7], row.par[8], row.par[9]}};
    ASSERT_EQ(qeb2g::ts05::ts05_field(p, row.tilt, pos, b, status), 0);
    expect_single_bits("TS05", row.label, [&](const qeb2g::t01::Vec3& x, double* one) {
      return qeb2g::ts05::ts05_field(p, row.tilt, x.data(), one);
    });
  }
}

// The conical Birkeland field near its axis.  The published forms of
// tan(theta/2) = sin/(1+cos) and cot(theta/2) = sin/(1-cos) give NaN within
// about 1e-8 rad of the axis (1 - cos is 0) and lose digits before that;
// from the half angle the field is finite and continuous up to the axis.
TEST(StormModels, ConicalFieldIsSmoothUpToTheAxis) {
  for (int mode : {1, 2}) {
    double bt_ref = 0.0, bp_ref = 0.0;
    qeb2g::t01::conical_field(3.0, 1e-5, 0.7, mode, 0.7, 0.06, bt_ref, bp_ref);
    for (double theta : {1e-7, 2e-8, 1e-8, 1e-9, 1e-12}) {
      double bt = 0.0, bp = 0.0;
      qeb2g::t01::conical_field(3.0, theta, 0.7, mode, 0.7, 0.06, bt, bp);
      ASSERT_TRUE(std::isfinite(bt) && std::isfinite(bp)) << "theta " << theta;
      // Mode m grows as theta^(m-1): mode 1 tends to its axis value.
      if (mode == 1) {
        EXPECT_NEAR(bt, bt_ref, 1e-8 * std::fabs(bt_ref)) << "theta " << theta;
        EXPECT_NEAR(bp, bp_ref, 1e-8 * std::fabs(bp_ref)) << "theta " << theta;
      } else {
        EXPECT_LE(std::fabs(bt), std::fabs(bt_ref)) << "theta " << theta;
      }
    }
  }
}

}  // namespace
