// The 1996 model against values of the author's own published routine
// (../shared/t96_reference.csv: T96_01, built with every constant a double),
// an evaluation independent of this code, at points of every zone: each
// Region-1 region, each Region-2 band, the boundary layer and beyond the
// magnetopause, dayside and nightside.
//
// Tolerance: the model's interface is single precision (positions, tilt,
// parameters and results are floats), which moves the field by up to a few
// 1e-6 of |B| against a double evaluation; every component agrees within
// 1e-5 |B| + 1e-4 nT (the worst measured: 3e-6 of |B| + 5 nT).
#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "qeb2g/t96.hpp"
#include "t96/driver.hpp"
#include "t96/region1.hpp"
#include "t96/region2.hpp"
#include "t96/tilt.hpp"

namespace qeb2g::t96 {
namespace {

struct Row {
  std::string tag;
  double x, y, z, tilt, pdyn, dst, by_imf, bz_imf;
  std::array<double, 3> b;
};

std::vector<Row> rows() {
  std::ifstream in(QEB2G_SHARED_DIR "/t96_reference.csv");
  std::vector<Row> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#' || line.rfind("tag,", 0) == 0) continue;
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream s(line);
    Row r;
    s >> r.tag >> r.x >> r.y >> r.z >> r.tilt >> r.pdyn >> r.dst >> r.by_imf >> r.bz_imf >> r.b[0] >> r.b[1] >>
        r.b[2];
    if (s) out.push_back(r);
  }
  return out;
}

// The zones the point is in, as this code places it.
std::set<std::string> zones_of(const Row& r, const float p[3], const T96Params& params) {
  std::set<std::string> z;
  z.insert(r.x > 0 ? "dayside" : "nightside");
  const DriverSetup s = driver_setup(params, static_cast<float>(r.tilt));
  const MagnetopauseZone mz = magnetopause_zone(magnetopause_sigma(p[0], p[1], p[2], s.k));
  if (mz == MagnetopauseZone::outside) {
    z.insert("outside");
    return z;
  }
  if (mz == MagnetopauseZone::boundary_layer) z.insert("boundary layer");
  const double sx = p[0] * s.k, sy = p[1] * s.k, sz = p[2] * s.k;
  const char* r1[] = {"R1 high latitude", "R1 plasma sheet", "R1 northern zone", "R1 southern zone"};
  z.insert(r1[static_cast<int>(region1_region(s.tilt.psi, sx, sy, sz))]);
  const double xs = sx * s.tilt.cps - sz * s.tilt.sps, zs = sz * s.tilt.cps + sx * s.tilt.sps;
  const char* r2[] = {"R2 outer", "R2 outer blend", "R2 sheet", "R2 inner blend", "R2 inner"};
  z.insert(r2[static_cast<int>(region2_weights(region2_xi(xs, sy, zs)).band)]);
  return z;
}

TEST(T96AuthorValues, EveryZoneWithinTheStatedTolerance) {
  const std::vector<Row> all = rows();
  ASSERT_GE(all.size(), 300u) << "../shared/t96_reference.csv not read";
  std::set<std::string> seen;
  double worst = 0;
  for (const Row& r : all) {
    const float p[3] = {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.z)};
    const T96Params params{static_cast<float>(r.pdyn), static_cast<float>(r.dst),
                           static_cast<float>(r.by_imf), static_cast<float>(r.bz_imf)};
    float b[3];
    std::thread([&] {  // a fresh thread: the host's caches at their load-time state
      t96_call(p, static_cast<float>(r.tilt), params.pdyn, params.dst, params.by_imf, params.bz_imf, b);
    }).join();
    const double mag = std::sqrt(r.b[0] * r.b[0] + r.b[1] * r.b[1] + r.b[2] * r.b[2]);
    const double tol = 1e-5 * mag + 1e-4;
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(b[k], r.b[k], tol) << r.tag << " at (" << r.x << ", " << r.y << ", " << r.z << ") component " << k;
      worst = std::max(worst, std::fabs(b[k] - r.b[k]) / (mag + 5.0));
    }
    for (const std::string& z : zones_of(r, p, params)) seen.insert(z);
  }
  for (const char* z : {"dayside", "nightside", "outside", "boundary layer", "R1 high latitude",
                        "R1 plasma sheet", "R1 northern zone", "R1 southern zone", "R2 outer",
                        "R2 outer blend", "R2 sheet", "R2 inner blend", "R2 inner"})
    EXPECT_TRUE(seen.count(z)) << "no reference point in the zone " << z;
  RecordProperty("worst_relative", std::to_string(worst));
}

}  // namespace
}  // namespace qeb2g::t96
