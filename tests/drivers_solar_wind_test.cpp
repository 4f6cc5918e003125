// Driving parameters from solar-wind series: the published W of the 2005
// model's example storm, the recursive sums against the direct ones, gap
// filling and restarts, averaging, the 2001 model's G, the Kp intervals.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "drivers/ts05_preparation.hpp"
#include "qeb2g/drivers.hpp"

namespace {

using qeb2g::drivers::Drivers;
using qeb2g::drivers::SolarWind;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kStep = 1.0 / 288.0;  // 5 minutes in days

// Days since 1950-01-01 of a civil date (proleptic Gregorian).
double days1950(int y, int m, int d, int hh, int mm, int ss) {
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long days_1970 = era * 146097L + doe - 719468L;
  return static_cast<double>(days_1970 + 7305) + (hh * 3600 + mm * 60 + ss) / 86400.0;
}

struct Published {
  std::vector<SolarWind> records;
  std::vector<double> pdyn, n, v;
  std::vector<std::array<double, 6>> w;
};

Published read_example() {
  std::ifstream in(std::string(QEB2G_SHARED_DIR) + "/ts05_inputs_example.csv");
  Published p;
  std::string line;
  bool header = false;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (!header) {
      header = true;
      continue;
    }
    int y, mo, d, h, mi, s;
    std::sscanf(line.c_str(), "%d-%d-%dT%d:%d:%d", &y, &mo, &d, &h, &mi, &s);
    std::stringstream ss(line.substr(line.find(',') + 1));
    std::vector<double> f;
    std::string cell;
    while (std::getline(ss, cell, ',')) f.push_back(std::stod(cell));
    // bx by bz vx vy vz n temp symh imfflag swflag tilt pdyn w1..w6
    SolarWind r;
    r.days1950 = days1950(y, mo, d, h, mi, s);
    r.by_gsm = f[1];
    r.bz_gsm = f[2];
    r.speed = std::sqrt(f[3] * f[3] + f[4] * f[4] + f[5] * f[5]);
    r.density = f[6];
    r.symh = f[8];
    p.records.push_back(r);
    p.pdyn.push_back(f[12]);
    p.n.push_back(f[6]);
    p.v.push_back(r.speed);
    p.w.push_back({f[13], f[14], f[15], f[16], f[17], f[18]});
  }
  return p;
}

// The authors' example storm: every W whose memory the 200 records cover
// (W2 in the last rows, W5, W6) equals the published value to its printed
// precision once spun up; earlier rows are flagged as not spun up.  The
// published pressure is 1.937e-6 N V^2 of the printed N and |V| within
// 0.65 % (it was formed from the unrounded values).
TEST(SolarWindDrivers, ReproduceThePublishedStormValues) {
  const Published p = read_example();
  ASSERT_EQ(p.records.size(), 200u);
  const std::vector<Drivers> d = qeb2g::drivers::solar_wind_drivers(p.records);
  ASSERT_EQ(d.size(), 200u);
  int compared = 0;
  for (std::size_t n = 0; n < d.size(); ++n) {
    EXPECT_NEAR(d[n].pdyn, p.pdyn[n], 0.0065 * p.pdyn[n]) << "row " << n;
    EXPECT_EQ(d[n].filled_records, 0);
    for (int i = 0; i < 6; ++i) {
      const bool spun = d[n].spun_up & (1u << i);
      const double memory_rows = qeb2g::drivers::w_memory_hours(i + 1) * 12.0;
      EXPECT_EQ(spun, n + 1 >= std::ceil(memory_rows)) << "row " << n << " W" << i + 1;
      if (spun) {
        EXPECT_NEAR(d[n].w[i], p.w[n][i], 0.01) << "row " << n << " W" << i + 1;
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, 15 + 96 + 58);  // W2, W5, W6
}

// Direct evaluation of W_i(n) and G over a grid series (NaN = missing, not
// filled): the sums since the last missing row.
double direct_w(const std::vector<SolarWind>& g, std::size_t n, int i) {
  using namespace qeb2g::drivers::detail;
  std::size_t start = 0;
  for (std::size_t k = 0; k <= n; ++k) {
    if (std::isnan(g[k].bz_gsm) || std::isnan(g[k].speed) || std::isnan(g[k].density)) start = k + 1;
  }
  if (start > n) return kNaN;
  const double r = decay_rate(i);
  double sum = 0;
  for (std::size_t k = n + 1; k-- > start;) {
    const double arg = r * 5.0 * static_cast<double>(n - k) / 60.0;
    if (!(arg < 10.0)) break;
    const SolarWind& x = g[k];
    if (x.bz_gsm < 0) {
      sum += std::pow(1.16 * x.density / 5, lambda(i)) * std::pow(x.speed / 400, beta(i)) *
             std::pow(-x.bz_gsm / 5, gamma(i)) * std::exp(-arg);
    }
  }
  return r / 60.0 * 5.0 * sum;
}

std::vector<SolarWind> synthetic(std::size_t rows) {
  std::vector<SolarWind> g(rows);
  for (std::size_t k = 0; k < rows; ++k) {
    const double t = static_cast<double>(k);
    g[k] = {20000.0 + t * kStep, 4.0 * std::sin(t / 37.0), 6.0 * std::cos(t / 23.0) - 1.5,
            420.0 + 80.0 * std::sin(t / 101.0), 6.0 + 3.0 * std::cos(t / 57.0), -30.0};
  }
  return g;
}

// Over two W3 memories with a long gap in between, the recursive sums equal
// the direct ones (to 1e-12 relative), restart after the gap and say when
// they have spun up.
TEST(SolarWindDrivers, RecursiveSumsEqualTheDirectOnes) {
  std::vector<SolarWind> g = synthetic(9000);
  for (std::size_t k = 4000; k < 4040; ++k) g[k].density = 999.99;  // 40 rows: 3 h 20 min
  const std::vector<Drivers> d = qeb2g::drivers::solar_wind_drivers(g);
  std::vector<SolarWind> truth = g;
  for (std::size_t k = 4000; k < 4040; ++k) truth[k].density = kNaN;
  ASSERT_EQ(d.size(), g.size());
  for (std::size_t n = 0; n < d.size(); n += 7) {
    for (int i = 1; i <= 6; ++i) {
      const double want = direct_w(truth, n, i);
      if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(d[n].w[i - 1])) << n;
      } else {
        EXPECT_NEAR(d[n].w[i - 1], want, 1e-12 * std::fabs(want) + 1e-300) << "row " << n << " W" << i;
      }
    }
  }
  // W5 (8.7 h, 105 rows) spins up again 105 rows after the gap, W3 3765 rows after it.
  EXPECT_FALSE(d[4040 + 103].spun_up & (1u << 4));
  EXPECT_TRUE(d[4040 + 104].spun_up & (1u << 4));
  EXPECT_FALSE(d[4040 + 3763].spun_up & (1u << 2));  // W3: 313.7 h, 3765 rows
  EXPECT_TRUE(d[4040 + 3764].spun_up & (1u << 2));
  EXPECT_TRUE(d[3999].spun_up & (1u << 2));
}

// Gaps up to the fill limit are interpolated linearly (intervals without a
// record count as missing), longer ones stay missing and restart the sums;
// the rows say what was filled.
TEST(SolarWindDrivers, FillsShortGapsAndRestartsAfterLongOnes) {
  std::vector<SolarWind> g = synthetic(400);
  // 24 missing rows (2 h) of speed: filled; 25 rows without records: not.
  for (std::size_t k = 100; k < 124; ++k) g[k].speed = -99999.9;
  g.erase(g.begin() + 250, g.begin() + 275);
  const std::vector<Drivers> d = qeb2g::drivers::solar_wind_drivers(g);
  ASSERT_EQ(d.size(), 400u);
  const double v0 = g[99].speed, v1 = g[124].speed;
  for (std::size_t k = 100; k < 124; ++k) {
    EXPECT_TRUE(d[k].filled);
    EXPECT_NEAR(d[k].pdyn, 1.937e-6 * g[k].density * std::pow(v0 + (v1 - v0) * (k - 99) / 25.0, 2), 1e-12);
  }
  EXPECT_EQ(d[130].filled_records, 24);
  for (std::size_t k = 250; k < 275; ++k) {
    EXPECT_FALSE(d[k].filled);
    EXPECT_TRUE(std::isnan(d[k].pdyn) && std::isnan(d[k].w[0]) && std::isnan(d[k].by_gsm));
  }
  EXPECT_EQ(d[275].spun_up & 0x3f, 0);
  EXPECT_NEAR(d[300].days1950 - d[0].days1950, 300 * kStep, 1e-9);
  // Fill limit 0: nothing is interpolated.
  const auto strict = qeb2g::drivers::solar_wind_drivers(g, {0.0});
  EXPECT_TRUE(std::isnan(strict[110].pdyn));
}

// G1 and G2: hour means of V h(B_perp) sin^3(theta/2) and 0.005 V Bs.
TEST(SolarWindDrivers, HourMeansOfTheG) {
  struct Case {
    double by, bz, v, g1, g2;
    const char* label;
  };
  const double h5 = (5.0 / 40) * (5.0 / 40) / (1 + 5.0 / 40);
  const Case cases[] = {
      {0, -5, 400, 400 * h5, 10, "due south: theta = pi"},
      {0, 5, 400, 0, 0, "due north: theta = 0"},
      {5, 0, 400, 400 * h5 * std::pow(std::sin(M_PI / 4), 3), 0, "By > 0: theta = pi/2"},
      {-5, 0, 400, 400 * h5 * std::pow(std::sin(3 * M_PI / 4), 3), 0, "By < 0: theta = 3 pi/2"},
      {0, 0, 400, 0, 0, "no IMF"},
  };
  for (const Case& c : cases) {
    std::vector<SolarWind> g(15);
    for (std::size_t k = 0; k < g.size(); ++k) g[k] = {k * kStep, c.by, c.bz, c.v, 5, 0};
    const auto d = qeb2g::drivers::solar_wind_drivers(g);
    EXPECT_NEAR(d[14].g1, c.g1, 1e-12) << c.label;
    EXPECT_NEAR(d[14].g2, c.g2, 1e-12) << c.label;
    EXPECT_FALSE(d[10].spun_up & qeb2g::drivers::spun_up_g) << c.label;
    EXPECT_TRUE(d[11].spun_up & qeb2g::drivers::spun_up_g) << c.label;
  }
  // The mean is over the last 12 rows: a step in V shows with weight k/12.
  std::vector<SolarWind> g(30);
  for (std::size_t k = 0; k < g.size(); ++k) g[k] = {k * kStep, 0, -5, k < 20 ? 400.0 : 600.0, 5, 0};
  const auto d = qeb2g::drivers::solar_wind_drivers(g);
  EXPECT_NEAR(d[22].g2, (9 * 10.0 + 3 * 15.0) / 12, 1e-12);
}

// One-minute records onto the 5-minute grid: means of the valid values.
TEST(SolarWindDrivers, AveragesOneMinuteRecords) {
  std::vector<SolarWind> m;
  for (int k = 0; k < 10; ++k) {
    m.push_back({1000.0 + k / 1440.0, double(k), -double(k), 400.0 + k, k == 2 ? 999.99 : 5.0, 99999.0});
  }
  const auto five = qeb2g::drivers::to_five_minute(m);
  ASSERT_EQ(five.size(), 2u);
  EXPECT_DOUBLE_EQ(five[0].days1950, 1000.0);
  EXPECT_DOUBLE_EQ(five[0].by_gsm, 2.0);
  EXPECT_DOUBLE_EQ(five[1].speed, 407.0);
  EXPECT_DOUBLE_EQ(five[0].density, 5.0);  // the fill value left out
  EXPECT_TRUE(std::isnan(five[0].symh));
  // Records on the grid come back as they are.
  const auto again = qeb2g::drivers::to_five_minute(five);
  EXPECT_EQ(again[1].speed, five[1].speed);
}

TEST(SolarWindDrivers, RefusesTimesOutOfOrder) {
  std::vector<SolarWind> g = synthetic(5);
  std::swap(g[1], g[2]);
  EXPECT_THROW(qeb2g::drivers::solar_wind_drivers(g), std::invalid_argument);
  EXPECT_THROW(qeb2g::drivers::to_five_minute(g), std::invalid_argument);
  g = synthetic(5);
  g[2].days1950 = g[1].days1950 + 1.0 / 1440.0;  // same interval as row 1
  EXPECT_THROW(qeb2g::drivers::solar_wind_drivers(g), std::invalid_argument);
  g[2].days1950 = kNaN;
  EXPECT_THROW(qeb2g::drivers::solar_wind_drivers(g), std::invalid_argument);
  EXPECT_TRUE(qeb2g::drivers::solar_wind_drivers({}).empty());
}

TEST(SolarWindDrivers, FillValues) {
  for (double v : {99.0, 999.9, 9999.99, -9999.99, 99999.9, 999999.99, 9999999.0, kNaN}) {
    EXPECT_TRUE(qeb2g::drivers::is_fill_value(v)) << v;
  }
  for (double v : {9.99, 98.0, 999.8, 1000.0, 0.0, -5.0, 400.0, 9999.98}) {
    EXPECT_FALSE(qeb2g::drivers::is_fill_value(v)) << v;
  }
  // A velocity with a missing component has no speed.
  EXPECT_EQ(qeb2g::drivers::speed_of_velocity(-300, 400, 0), 500.0);
  EXPECT_TRUE(std::isnan(qeb2g::drivers::speed_of_velocity(-400, 99999.9, 0)));
  EXPECT_TRUE(std::isnan(qeb2g::drivers::speed_of_velocity(-400, 0, kNaN)));
}

// Kp to the 1989 model's intervals and this library's levels: every edge.
TEST(SolarWindDrivers, KpToThe1989ModelsLevel) {
  struct Case {
    double kp;
    int index;
    double level;
  };
  const Case cases[] = {{0, 1, 0},     {0.3, 1, 0},   {2.0 / 3, 2, 1}, {0.7, 2, 1},  {1.3, 2, 1},
                        {1.7, 3, 2},   {2.3, 3, 2},   {2.7, 4, 3},     {4.3, 5, 4},  {4.7, 6, 5},
                        {5.3, 6, 5},   {5.7, 7, 5},   {9, 7, 5},       {-0.1, 0, kNaN}, {9.1, 0, kNaN},
                        {kNaN, 0, kNaN}};
  for (const Case& c : cases) {
    EXPECT_EQ(qeb2g::drivers::t89_kp_index(c.kp), c.index) << c.kp;
    const double level = qeb2g::drivers::t89_level_from_kp(c.kp);
    if (std::isnan(c.level)) {
      EXPECT_TRUE(std::isnan(level)) << c.kp;
    } else {
      EXPECT_EQ(level, c.level) << c.kp;
    }
  }
}

}  // namespace
