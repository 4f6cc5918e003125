// Reader of the reference vectors of the 2001 and 2005 models
// (../shared/t01_vectors.csv, ts05_vectors.csv): x, y, z, tilt, the model's
// n parameters, bx, by, bz, then zone, mp, sigma, note.
#pragma once

#include <array>
#include <cmath>
#include <cstdio>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace model_vectors {

struct Row {
  std::array<double, 3> pos{};
  double tilt = 0.0;
  std::vector<double> par;
  std::array<double, 3> b{};
  std::string zone, mp, label;
};

inline std::vector<Row> read(const std::string& path, int n_par) {
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  std::vector<Row> rows;
  std::string line;
  bool header = true;
  int lineno = 0;
  while (std::getline(in, line)) {
    ++lineno;
    if (line.empty() || line[0] == '#') continue;
    if (header) {
      header = false;
      continue;
    }
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, ',')) f.push_back(cell);
    Row r;
    int k = 0;
    for (int i = 0; i < 3; ++i) r.pos[i] = std::stod(f[k++]);
    r.tilt = std::stod(f[k++]);
    for (int i = 0; i < n_par; ++i) r.par.push_back(std::stod(f[k++]));
    for (int i = 0; i < 3; ++i) r.b[i] = std::stod(f[k++]);
    r.zone = f[k++];
    r.mp = f[k++];
    r.label = "line " + std::to_string(lineno) + " (" + r.zone + ", " + r.mp + "): " + line;
    rows.push_back(r);
  }
  return rows;
}

// Per component |d| <= 1e-6 |B| + 1e-4 nT; a disagreement is a test failure
// that prints want / got / difference.
inline void expect_within(const Row& r, const double got[3]) {
  const double mag = std::sqrt(r.b[0] * r.b[0] + r.b[1] * r.b[1] + r.b[2] * r.b[2]);
  const double tol = 1e-6 * mag + 1e-4;
  bool ok = true;
  for (int i = 0; i < 3; ++i) {
    const double d = got[i] - r.b[i];
    if (!(std::fabs(d) <= tol)) ok = false;
  }
  if (!ok) {
    ADD_FAILURE() << r.label << "\n  want " << r.b[0] << " " << r.b[1] << " " << r.b[2] << "\n  got  "
                  << got[0] << " " << got[1] << " " << got[2] << "\n  diff " << got[0] - r.b[0]
                  << " " << got[1] - r.b[1] << " " << got[2] - r.b[2] << "  tol " << tol;
  }
}

}  // namespace model_vectors
