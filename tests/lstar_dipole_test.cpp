// Radiation-belt coordinates in a centred dipole, where L* = Lm = L and the
// second invariant follows from the line r = L cos^2(lat) alone.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "qeb2g/lstar.hpp"

namespace {

using qeb2g::lstar::Vec3;
namespace lstar = qeb2g::lstar;
namespace field = qeb2g::field;

constexpr double kPi = std::numbers::pi;
constexpr double kM = 30000.0;  // nT RE^3

// |B| of the dipole on the line of L at latitude lat (radians).
double dipole_b(double L, double lat) {
  const double c = std::cos(lat), s = std::sin(lat);
  return kM / std::pow(L * c * c, 3) * std::sqrt(1 + 3 * s * s);
}

// I of the dipole line of L for mirror field bm: the integral of
// sqrt(1 - B/bm) ds, ds = L cos(lat) sqrt(1 + 3 sin^2 lat) dlat, between the
// mirror latitudes -+lm, with lat = lm sin(u) (smooth at the ends), by the
// composite Simpson rule on 20000 panels.
double dipole_i(double L, double bm) {
  double a = 0, b = kPi / 2 - 1e-9;
  for (int i = 0; i < 200; ++i) {
    const double m = 0.5 * (a + b);
    (dipole_b(L, m) < bm ? a : b) = m;
  }
  const double lm = a;
  if (lm == 0) return 0;
  auto f = [&](double u) {
    const double lat = lm * std::sin(u), s = std::sin(lat);
    const double g = std::max(0.0, 1 - dipole_b(L, lat) / bm);
    return std::sqrt(g) * L * std::cos(lat) * std::sqrt(1 + 3 * s * s) * lm * std::cos(u);
  };
  const int n = 20000;
  const double h = kPi / n;
  double sum = f(-kPi / 2) + f(kPi / 2);
  for (int i = 1; i < n; ++i) sum += f(-kPi / 2 + i * h) * (i % 2 ? 4 : 2);
  return sum * h / 3;
}

struct Dipole {
  field::Field f = field::Field::at_days1950({field::Internal::dipole, field::External::none}, 24000.3);
  lstar::Source src = lstar::Source::geo_axis_dipole(f, kM);
  Vec3 at(double L, double lat_deg, double lon_deg) const {
    const double lat = lat_deg * kPi / 180, lon = lon_deg * kPi / 180;
    const double r = L * std::cos(lat) * std::cos(lat);
    return src.geo_to_gsm({r * std::cos(lat) * std::cos(lon), r * std::cos(lat) * std::sin(lon),
                           r * std::sin(lat)});
  }
};

// The default options and tolerances 100 times tighter, with the error each
// must stay within.
struct Accuracy {
  const char* name;
  double trace_tolerance, root_tolerance;
  double bmin, i, lstar, mirror;  // relative errors allowed
};
constexpr Accuracy kAccuracies[] = {
    {"default", 5e-5, 2e-4, 3e-4, 2e-4, 3e-4, 1e-4},
    {"tight", 5e-7, 2e-6, 1e-6, 2e-6, 1e-5, 1e-6},
};

TEST(LstarDipole, InvariantsLmAndLstarAgainstTheClosedForms) {
  const Dipole d;
  for (const Accuracy& acc : kAccuracies) {
  lstar::Options opt;
  opt.trace_tolerance = acc.trace_tolerance;
  opt.root_tolerance = acc.root_tolerance;
  double worst_l = 0, worst_i = 0, worst_lm = 0;
  for (double L : {2.0, 3.0, 4.5, 6.0, 8.0}) {
    for (double lat : {0.0, 12.0, 30.0}) {
      for (double alpha : {30.0, 55.0, 90.0}) {
        const Vec3 x = d.at(L, lat, 37 * L);
        const lstar::Result r = lstar::compute(d.src, x, alpha, opt);
        const double bl = dipole_b(L, lat * kPi / 180);
        const double sa = std::sin(alpha * kPi / 180);
        const double bm = alpha == 90 ? bl : bl / (sa * sa);
        SCOPED_TRACE(testing::Message() << acc.name << " L " << L << " lat " << lat << " alpha " << alpha);
        EXPECT_NEAR(r.blocal, bl, 1e-12 * bl);
        EXPECT_NEAR(r.bmirror, bm, 1e-12 * bm);
        EXPECT_NEAR(r.bmin, kM / (L * L * L), acc.bmin * kM / (L * L * L));
        // The mirror latitude, where it lies below 100 km, puts the particle in the loss cone.
        if (bm > dipole_b(L, std::acos(std::sqrt((1 + 100 / 6371.2) / L)))) {
          EXPECT_EQ(r.status, lstar::Status::loss_cone);
          continue;
        }
        ASSERT_EQ(r.status, lstar::Status::ok) << lstar::name(r.status);
        const double i = dipole_i(L, bm);
        EXPECT_NEAR(r.i, i, acc.i * (1 + i));
        EXPECT_NEAR(r.k, i * std::sqrt(bm * 1e-5), acc.i * (1 + i));
        EXPECT_NEAR(r.lstar, L, acc.lstar * L);
        // Hilton's formula itself is good to a few 1e-4 (its fit).
        EXPECT_NEAR(r.lm, L, 5e-4 * L);
        EXPECT_NEAR(std::hypot(r.mirror_north[0], r.mirror_north[1], r.mirror_north[2]),
                    std::hypot(r.mirror_south[0], r.mirror_south[1], r.mirror_south[2]), acc.mirror * L);
        worst_l = std::max(worst_l, std::fabs(r.lstar / L - 1));
        worst_i = std::max(worst_i, std::fabs(r.i - i) / (1 + i));
        worst_lm = std::max(worst_lm, std::fabs(r.lm / L - 1));
      }
    }
  }
  std::printf("%s: worst |L*/L - 1| %.2e, |dI|/(1 + I) %.2e, |Lm/L - 1| %.2e\n", acc.name, worst_l,
              worst_i, worst_lm);
  }
}

}  // namespace
