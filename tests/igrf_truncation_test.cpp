// Dropping the IGRF's high degrees far from the Earth: the bound on the
// omitted field holds at sampled points and is sharp, the radii are the
// bound's, and the truncated evaluation keeps the fewest degrees within it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "qeb2g/igrf.hpp"

namespace {

using namespace qeb2g::igrf;
constexpr double a = reference_radius_km;
constexpr double inf = std::numeric_limits<double>::infinity();

double norm(const Vec3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
double distance(const Vec3& p, const Vec3& q) {
  return norm({p[0] - q[0], p[1] - q[1], p[2] - q[2]});
}

// A random direction times r (km).
Vec3 point(std::mt19937_64& rng, double r) {
  std::uniform_real_distribution<double> u(0, 1);
  const double z = 1 - 2 * u(rng), phi = 2 * M_PI * u(rng), s = std::sqrt(1 - z * z);
  return {r * s * std::cos(phi), r * s * std::sin(phi), r * z};
}

// A one-epoch SHC model of degree `degree` whose only nonzero coefficient is
// g_n^m = value (m >= 0) or h_n^|m| = value (m < 0).
Model single_term(int degree, int n, int m, double value) {
  std::string text = "1 " + std::to_string(degree) + " 1 1 1\n2020.0\n";
  for (int k = 1; k <= degree; ++k)
    for (int j = -k; j <= k; ++j)
      text += std::to_string(k) + " " + std::to_string(j) + " " +
              (k == n && j == m ? std::to_string(value) : "0") + "\n";
  return Model::parse_shc(text, "single term");
}

// |B_full - B_N| is within truncation_bound(N, r) at random points, years and
// radii (inside the reference sphere to 60 RE), for every N; and the bound is
// not loose for the real coefficients (their omitted fields come within a
// fair fraction of it somewhere).
TEST(IgrfTruncation, BoundOnTheOmittedDegreesHoldsAtSampledPoints) {
  std::mt19937_64 rng(27);
  std::uniform_real_distribution<double> u(0, 1);
  double closest[14] = {};  // the largest ratio of omitted field to bound, per N
  for (const double year : {1900.0, 1965.2, 2000.0, 2021.2, 2030.0}) {
    const Igrf full(year);
    for (int N = 1; N < full.degree(); ++N) {
      const Igrf part(Model::igrf14(), year, N);
      for (int i = 0; i < 400; ++i) {
        const double r = a * 0.8 * std::pow(75.0, u(rng));  // 0.8 to 60 RE, log-uniform
        const Vec3 x = point(rng, r);
        const Vec3 bf = full.field_geo(x);
        const double omitted = distance(bf, part.field_geo(x));
        const double bound = full.truncation_bound(N, norm(x));
        // The two double sums round by some 1e-16 of |B| each.
        EXPECT_LE(omitted, bound + 1e-14 * norm(bf))
            << "year " << year << " N " << N << " r " << r / a << " RE";
        if (bound > 1e-9 * norm(bf)) closest[N] = std::fmax(closest[N], omitted / bound);
      }
    }
  }
  for (int N = 1; N < 13; ++N) EXPECT_GT(closest[N], 0.4) << "N " << N;
}

// The constant (n+1) is sharp: a zonal term reaches the bound on the axis,
// and every other order of the degree stays within it everywhere.
TEST(IgrfTruncation, BoundIsSharpForAZonalTermOnTheAxis) {
  std::mt19937_64 rng(5);
  for (const int n : {1, 2, 5, 9, 13}) {
    const double r = 1.7 * a;
    const Igrf zonal(single_term(13, n, 0, 1000.0), 2020.0);
    const double bound = zonal.truncation_bound(n - 1, r);
    EXPECT_NEAR(bound, (n + 1) * std::pow(a / r, n + 2) * 1000.0, 1e-12 * bound);
    EXPECT_EQ(zonal.truncation_bound(n, r), 0.0);
    for (const double z : {r, -r})
      EXPECT_NEAR(norm(zonal.field_geo({0, 0, z})), bound, 1e-12 * bound) << "n " << n;
    for (const int m : {1, -1, n, -n}) {
      const Igrf one(single_term(13, n, m, 1000.0), 2020.0);
      double most = 0;
      for (int i = 0; i < 2000; ++i) most = std::fmax(most, norm(one.field_geo(point(rng, r))));
      EXPECT_LE(most, bound * (1 + 1e-12)) << "n " << n << " m " << m;
    }
  }
}

// The radii are where the bound reaches its value: from a radius on the
// degrees above n add no more than the bound, and 1 % inside it more.
TEST(IgrfTruncation, RadiiAreWhereTheBoundIsReached) {
  for (const double year : {1900.0, 1987.5, 2024.0, 2030.0}) {
    const Igrf f(year);
    for (const double bound : {1e-9, default_trace_bound_nT, 1e-3, 10.0, 1e4, 1e6}) {
      const Truncation t = f.truncation(bound);
      EXPECT_EQ(t.bound_nT(), bound);
      for (int n = 1; n < f.degree(); ++n) {
        SCOPED_TRACE(testing::Message() << year << " bound " << bound << " n " << n);
        const double r = std::sqrt(t.min_r2_km2(n));
        EXPECT_LE(f.truncation_bound(n, r), bound);
        if (f.truncation_bound(n, a) > 0) {
          EXPECT_GT(f.truncation_bound(n, r * 0.99), bound);
        } else {
          EXPECT_EQ(r, 0.0);  // degrees 11-13 of the models before 2000 are zero
        }
        EXPECT_GE(t.min_r2_km2(n), t.min_r2_km2(n + 1));
      }
      EXPECT_EQ(t.min_r2_km2(f.degree()), 0.0);
    }
  }
  const Igrf f(2024.0);
  // The figures of 2024 at 1e-3 nT: degree 13 kept at 2 RE, degree 7 enough at 4 RE.
  const Truncation t = f.truncation(1e-3);
  EXPECT_EQ(f.degree_at({2 * a, 0, 0}, t), 13);
  EXPECT_EQ(f.degree_at({0, 4 * a, 0}, t), 7);
}

// The truncated evaluation keeps the fewest degrees whose omitted field is
// within the bound, and is within the bound of the full one.
TEST(IgrfTruncation, KeepsTheFewestDegreesWithinTheBound) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> u(0, 1);
  int dropped = 0;
  for (const double bound : {default_trace_bound_nT, 1e-3, 1.0}) {
    for (const double year : {1910.0, 2024.0}) {
      const Igrf f(year);
      const Truncation t = f.truncation(bound);
      for (int i = 0; i < 500; ++i) {
        const Vec3 x = point(rng, a * std::pow(60.0, u(rng)));  // 1 to 60 RE
        const double r = norm(x);
        const int N = f.degree_at(x, t);
        ASSERT_GE(N, 1);
        ASSERT_LE(N, f.degree());
        EXPECT_LE(f.truncation_bound(N, r), bound * (1 + 1e-9)) << r / a;
        if (N > 1) {  // the radii lie up to 1 % outside the bound's
          EXPECT_GT(f.truncation_bound(N - 1, r * 0.99), bound) << r / a;
        }
        const Vec3 full = f.field_geo(x), part = f.field_geo(x, t);
        EXPECT_LE(distance(full, part), bound + 1e-14 * norm(full)) << r / a;
        const Vec3 same = Igrf(Model::igrf14(), year, N).field_geo(x);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(part[k], same[k]);
        dropped += N < f.degree();
      }
    }
  }
  EXPECT_GT(dropped, 1000);
}

// What drops nothing, and what drops all but the dipole.
TEST(IgrfTruncation, EdgesOfTheBoundAndOfTheModel) {
  const Igrf f(2024.0);
  const Vec3 far{0, 0, 60 * a}, near{7000, 0, 0};
  struct Case {
    const char* label;
    double bound;
    int degree_far;  // kept at 60 RE
  } cases[] = {{"zero: every degree", 0.0, 13},
               {"negative", -1.0, 13},
               {"NaN", std::nan(""), 13},
               {"infinite: the dipole alone", inf, 1},
               {"huge", 1e300, 1}};
  for (const Case& c : cases) {
    const Truncation t = f.truncation(c.bound);
    EXPECT_EQ(f.degree_at(far, t), c.degree_far) << c.label;
    const Vec3 b = f.field_geo(far, t), whole = f.field_geo(far);
    if (c.degree_far == 13) {
      for (int k = 0; k < 3; ++k) EXPECT_EQ(b[k], whole[k]) << c.label;
    }
  }
  // A Truncation not made by an Igrf drops nothing.
  EXPECT_EQ(f.degree_at(far, Truncation{}), 13);
  // Near the Earth the default bound drops nothing: the full evaluation's bits.
  const Truncation t = f.truncation(default_trace_bound_nT);
  EXPECT_EQ(f.degree_at(near, t), 13);
  const Vec3 b = f.field_geo(near, t), whole = f.field_geo(near);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(b[k], whole[k]);
  // A non-finite position: NaN, as the full evaluation gives.
  for (const Vec3& x : {Vec3{NAN, 0, 0}, Vec3{inf, 0, 0}, Vec3{0, -inf, 1}})
    for (double v : f.field_geo(x, t)) EXPECT_TRUE(std::isnan(v)) << x[0] << " " << x[1];
  // Degrees 11-13 of the models before 2000 are zero: dropped at any distance.
  const Igrf old(1950.0);
  const Truncation ot = old.truncation(default_trace_bound_nT);
  EXPECT_EQ(ot.min_r2_km2(10), 0.0);
  EXPECT_EQ(old.degree_at({0, 0, 3000}, ot), 10);
  // A model of degree 1 keeps it; a time outside the span drops nothing.
  const Igrf dipole(Model::igrf14(), 2024.0, 1);
  EXPECT_EQ(dipole.degree_at(far, dipole.truncation(inf)), 1);
  const Igrf outside(1890.0);
  const Truncation none = outside.truncation(1.0);
  EXPECT_EQ(outside.degree_at(far, none), 13);
  for (double v : outside.field_geo(far, none)) EXPECT_TRUE(std::isnan(v));
}

}  // namespace
