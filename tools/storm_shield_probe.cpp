// Probe of the storm-time models' shields (T01, TS05): a diagnostic, not part
// of the build.  Build and run from the worktree after `cmake --build build`:
//
//   g++ -O2 -std=c++20 -Iinclude -Isrc tools/storm_shield_probe.cpp \
//       build/libqeb2g_core.a -lsleef -o /tmp/storm_shield_probe
//   /tmp/storm_shield_probe [tilt]
//
// 1. On the model magnetopause (sigma = S0 of the 2001 model at pdyn 2, where
//    the pressure factor is 1) it prints the rms normal component of the
//    dipole, of the dipole plus its shield, and of each other shielded source,
//    beside the source's rms magnitude.  A working shield leaves a normal
//    component of a few per cent of the field.
// 2. From the boundary-layer rows of ../shared/t01_vectors.csv and
//    ts05_vectors.csv it recovers the reference's inside field (undoing the
//    blend), attributes the whole difference from this build to the dipole
//    shield (kappa^3 times a field of the scaled position) and prints the
//    dipole's normal component on the scaled magnetopause with this build's
//    shield and with the recovered one.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "t01/t01.hpp"
#include "ts05/ts05.hpp"
#include "t01/sources.hpp"
#include "t01/tables/t01.hpp"
#include "ts05/tables/ts05.hpp"

using namespace qeb2g;
using t01::V3;

namespace {

constexpr double s0 = 1.196, rh2 = -5.2;

double sigma(const t01::Tilt& t, const V3& p, double rh0, double kappa) {
  return t01::magnetopause_sigma(t, p, rh0, rh2, t01::tables::extall_a0_a / kappa,
                                 t01::tables::extall_a0_x0 / kappa).sigma;
}

V3 normal(const t01::Tilt& t, const V3& p, double rh0, double kappa) {
  const double h = 1e-5;
  auto d = [&](V3 a, V3 b) { return (sigma(t, a, rh0, kappa) - sigma(t, b, rh0, kappa)) / (2 * h); };
  V3 g{d({p.x + h, p.y, p.z}, {p.x - h, p.y, p.z}), d({p.x, p.y + h, p.z}, {p.x, p.y - h, p.z}),
       d({p.x, p.y, p.z + h}, {p.x, p.y, p.z - h})};
  const double n = std::sqrt(g.x * g.x + g.y * g.y + g.z * g.z);
  return {g.x / n, g.y / n, g.z / n};
}

double dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

void surface_check(double tilt) {
  const t01::Tilt t = t01::make_tilt(tilt);
  const double rh0 = t01::tables::t01_01_a[39];
  t01::Shape s;  // a moderate parameter set
  s.dxshift1 = 2.0; s.d = 2.2; s.deltady = 4.1; s.xkappa1 = 1.13; s.xkappa2 = 1.03;
  s.sc_sy = 1.0; s.sc_pr = 1.0; s.phi = 0.9; s.g = t01::tables::t01_01_a[40]; s.rh0 = rh0;
  const char* names[] = {"dipole", "dipole + shield", "tail mode 1", "tail mode 2",
                         "Region 1", "Region 2", "symmetric RC", "partial RC"};
  double bn2[8] = {}, b2[8] = {};
  int n = 0;
  for (double x = -14.0; x <= 10.5; x += 0.5) {
    for (double ph = 0.0; ph < 6.283; ph += 0.2618) {
      auto at = [&](double rho) { return V3{x, rho * std::cos(ph), rho * std::sin(ph)}; };
      if (sigma(t, at(0.0), rh0, 1.0) > s0) continue;
      double lo = 0.0, hi = 60.0;
      for (int it = 0; it < 80; ++it) {
        const double m = 0.5 * (lo + hi);
        (sigma(t, at(m), rh0, 1.0) < s0 ? lo : hi) = m;
      }
      const V3 p = at(lo), g = normal(t, p, rh0, 1.0);
      V3 b[8];
      b[0] = t01::dipole(t, p);
      b[1] = b[0] + t01::dipole_shield(t, p);
      t01::tail_modes(t, s, p, b[2], b[3]);
      V3 r12, r22;
      t01::birkeland(t, s, p, true, b[4], r12, b[5], r22);
      t01::ring_currents(t, s, p, b[6], b[7]);
      for (int j = 0; j < 8; ++j) {
        bn2[j] += dot(b[j], g) * dot(b[j], g);
        b2[j] += dot(b[j], b[j]);
      }
      ++n;
    }
  }
  std::printf("magnetopause at pdyn 2, tilt %g: %d points\n", tilt, n);
  for (int j = 0; j < 8; ++j)
    std::printf("  %-16s rms normal %8.4f nT   rms |B| %8.4f nT\n", names[j], std::sqrt(bn2[j] / n),
                std::sqrt(b2[j] / n));
}

struct Row {
  double x, y, z, tilt;
  std::vector<double> par;
  double b[3];
  std::string mp;
};

std::vector<Row> read(const std::string& path, int n_par) {
  std::ifstream in(path);
  std::vector<Row> rows;
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (header) { header = false; continue; }
    std::stringstream ss(line);
    std::vector<std::string> f;
    for (std::string c; std::getline(ss, c, ',');) f.push_back(c);
    Row r;
    int k = 0;
    r.x = std::stod(f[k++]); r.y = std::stod(f[k++]); r.z = std::stod(f[k++]); r.tilt = std::stod(f[k++]);
    for (int i = 0; i < n_par; ++i) r.par.push_back(std::stod(f[k++]));
    for (double& v : r.b) v = std::stod(f[k++]);
    r.mp = f[k + 1];
    rows.push_back(r);
  }
  return rows;
}

void boundary_rows(bool ts05) {
  const std::string dir = "../shared/";
  const auto rows = read(dir + (ts05 ? "ts05_vectors.csv" : "t01_vectors.csv"), ts05 ? 10 : 6);
  const double kexp = ts05 ? ts05::tables::t04_s_a[22] : t01::tables::t01_01_a[38];
  const double rh0 = ts05 ? 7.5 : t01::tables::t01_01_a[39];
  const double dsig = ts05 ? ts05::tables::extern_dsig : t01::tables::extall_dsig;
  std::printf("%s boundary-layer rows: dipole normal component on the scaled magnetopause\n",
              ts05 ? "TS05" : "T01");
  for (const Row& r : rows) {
    if (r.mp != "boundary_layer") continue;
    const double pos[3] = {r.x, r.y, r.z};
    double b[3];
    if (ts05) {
      ts05::Params p{r.par[0], r.par[1], r.par[2], r.par[3], {}};
      for (int i = 0; i < 6; ++i) p.w[i] = r.par[4 + i];
      ts05::ts05_field(p, r.tilt, pos, b);
    } else {
      t01::t01_field({r.par[0], r.par[1], r.par[2], r.par[3], r.par[4], r.par[5]}, r.tilt, pos, b);
    }
    const double k = std::pow(r.par[0] / 2.0, kexp), k3 = k * k * k;
    const t01::Tilt t = t01::make_tilt(r.tilt);
    const V3 q{k * r.x, k * r.y, k * r.z};  // on the magnetopause of pdyn 2
    const double fint = 0.5 * (1.0 - (sigma(t, q, rh0, 1.0) - s0) / dsig);
    const V3 g = normal(t, q, rh0, 1.0);
    const V3 dip = t01::dipole(t, q), cf = t01::dipole_shield(t, q);
    const V3 diff{(r.b[0] - b[0]) / (fint * k3), (r.b[1] - b[1]) / (fint * k3), (r.b[2] - b[2]) / (fint * k3)};
    std::printf("  (%7.2f %6.2f %6.2f) tilt %5.2f inside weight %.2f: dipole %8.3f, + this shield %8.3f,"
                " + recovered shield %8.3f nT\n",
                r.x, r.y, r.z, r.tilt, fint, dot(dip, g), dot(dip + cf, g), dot(dip + cf + diff, g));
  }
}

}  // namespace

int main(int argc, char** argv) {
  surface_check(argc > 1 ? std::atof(argv[1]) : 0.0);
  boundary_rows(false);
  boundary_rows(true);
}
