// The IGRF of one time: interpolation of the coefficients and evaluation of
// the field.
//
// Evaluation uses the solid spherical harmonics in Cartesian coordinates,
//
//   V_n^m + i W_n^m = (a/r)^(n+1) P_nm(cos theta) e^(i m phi)
//
// (P_nm the unnormalised associated Legendre functions without the
// Condon-Shortley phase), which obey recursions in x, y, z alone, so nothing
// is divided by sin(theta) and the polar axis is an ordinary point.  With
// rho = a^2 / r^2 and coordinates in units of a:
//
//   V_0^0 = a / r,  W_0^0 = 0
//   V_m^m = (2m-1) (x rho V_{m-1}^{m-1} - y rho W_{m-1}^{m-1})
//   W_m^m = (2m-1) (x rho W_{m-1}^{m-1} + y rho V_{m-1}^{m-1})
//   V_n^m = ((2n-1) z rho V_{n-1}^m - (n+m-1) rho V_{n-2}^m) / (n-m)   (W alike)
//
// and the gradient of C V_n^m + S W_n^m is a combination of the harmonics of
// degree n+1 and orders m-1, m, m+1 (Cunningham 1970; Montenbruck and Gill,
// Satellite Orbits, 2000, sec. 3.2).  B = -grad V, V = a sum (C V + S W).
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <utility>

#include "exec/pool.hpp"
#include "geodesy/ellipsoid.hpp"
#include "qeb2g/igrf.hpp"

namespace qeb2g::igrf {
namespace {

constexpr double rad_per_deg = std::numbers::pi / 180.0;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Harmonics up to degree max_degree + 1, index harmonic(n, m) = n(n+1)/2 + m.
constexpr int harmonic(int n, int m) { return n * (n + 1) / 2 + m; }
constexpr int harmonic_count = harmonic(max_degree + 2, 0);

// Factors of the recursion in degree, (2n-1)/(n-m) and (n+m-1)/(n-m), m < n-1.
struct Recursion {
  double a[harmonic_count] = {};
  double b[harmonic_count] = {};
  constexpr Recursion() {
    for (int n = 2; n <= max_degree + 1; ++n)
      for (int m = 0; m + 2 <= n; ++m) {
        a[harmonic(n, m)] = static_cast<double>(2 * n - 1) / (n - m);
        b[harmonic(n, m)] = static_cast<double>(n + m - 1) / (n - m);
      }
  }
};
constexpr Recursion recursion;

// Days from 1950-01-01 to 1 January of `year`, proleptic Gregorian.
long long year_start(long long year) {
  auto before = [](long long y) {  // days from 1 January of year 1 to 1 January of y
    const long long p = y - 1;
    auto fdiv = [](long long u, long long v) { return u >= 0 ? u / v : -((-u + v - 1) / v); };
    return 365 * p + fdiv(p, 4) - fdiv(p, 100) + fdiv(p, 400);
  };
  return before(year) - before(1950);
}

}  // namespace

double decimal_year(double days1950) {
  if (!(std::fabs(days1950) <= 1e7)) return nan;
  long long year = 1950 + static_cast<long long>(std::floor(days1950 / 365.2425));
  while (static_cast<double>(year_start(year)) > days1950) --year;
  while (static_cast<double>(year_start(year + 1)) <= days1950) ++year;
  const double start = static_cast<double>(year_start(year));
  const double length = static_cast<double>(year_start(year + 1)) - start;
  return static_cast<double>(year) + (days1950 - start) / length;
}

Igrf::Igrf(double year) { interpolate(Model::igrf14(), year, 0); }

Igrf::Igrf(const Model& model, double year, int degree) { interpolate(model, year, degree); }

void Igrf::interpolate(const Model& model, double year, int degree) {
  degree_ = (degree <= 0 || degree > model.degree()) ? model.degree() : degree;
  year_ = year;
  int i = 0, j = 0;
  double w = 0.0;
  valid_ = model.locate(year, i, j, w);
  for (int n = 1; n <= degree_; ++n) {
    double sum = 0.0;  // sum over m of g^2 + h^2, for norm_
    // Schmidt to unnormalised: sqrt(2 (n-m)! / (n+m)!) for m > 0.
    double ratio = 1.0;  // (n-m)! / (n+m)!
    for (int m = 0; m <= n; ++m) {
      if (m > 0) ratio /= static_cast<double>((n + m) * (n - m + 1));
      const int k = coefficient_index(n, m);
      double gv = nan, hv = nan;
      if (valid_) {
        gv = model.g(i, n, m) + w * (model.g(j, n, m) - model.g(i, n, m));
        hv = model.h(i, n, m) + w * (model.h(j, n, m) - model.h(i, n, m));
      }
      g_[k] = gv;
      h_[k] = hv;
      sum += gv * gv + hv * hv;
      const double norm = m == 0 ? 1.0 : std::sqrt(2.0 * ratio);
      const double c = gv * norm, s = hv * norm;
      // The factors of the gradient: for m = 0, B = (c V_{n+1}^1, c W_{n+1}^1,
      // (n+1) c V_{n+1}^0); for m > 0,
      //   Bx = (c V_{n+1}^{m+1} + s W_{n+1}^{m+1})/2 - f (c V_{n+1}^{m-1} + s W_{n+1}^{m-1})/2
      //   By = (c W_{n+1}^{m+1} - s V_{n+1}^{m+1})/2 - f (s V_{n+1}^{m-1} - c W_{n+1}^{m-1})/2
      //   Bz = (n-m+1) (c V_{n+1}^m + s W_{n+1}^m),   f = (n-m+2)(n-m+1).
      // Stored as the pairs that multiply (V, W) of the orders m+1, m-1, m.
      Folded& q = folded_[k];
      if (m == 0) {
        q = Folded{Pair{c, 0.0}, Pair{0.0, 0.0}, Pair{0.0, c}, Pair{0.0, 0.0},
                   Pair{(n + 1) * c, 0.0}};
      } else {
        const double f = static_cast<double>((n - m + 2) * (n - m + 1));
        q = Folded{Pair{0.5 * c, 0.5 * s}, Pair{0.5 * f * c, 0.5 * f * s},
                   Pair{-0.5 * s, 0.5 * c}, Pair{-0.5 * f * s, 0.5 * f * c},
                   Pair{(n - m + 1) * c, (n - m + 1) * s}};
      }
    }
    norm_[n] = std::sqrt(sum);
  }
}

bool Model::locate(double year, int& i, int& j, double& w) const {
  const int last = static_cast<int>(epochs_.size()) - 1;
  i = j = 0;
  w = 0.0;
  if (!(year >= epochs_.front() && year <= epochs_.back())) return false;
  // Epoch i with epochs[i] <= year < epochs[i+1] (the last epoch itself: i = last).
  while (i < last && epochs_[i + 1] <= year) ++i;
  j = i < last ? i + 1 : i;
  if (i < last) w = (year - epochs_[i]) / (epochs_[i + 1] - epochs_[i]);
  return true;
}

std::array<double, 3> Model::dipole(double year) const {
  int i = 0, j = 0;
  double w = 0.0;
  if (!locate(year, i, j, w)) return {nan, nan, nan};
  auto at = [&](const std::vector<double>& c, int k) {
    return c[i * count_ + k] + w * (c[j * count_ + k] - c[i * count_ + k]);
  };
  return {at(g_, coefficient_index(1, 0)), at(g_, coefficient_index(1, 1)),
          at(h_, coefficient_index(1, 1))};
}

double Igrf::dipole_strength() const {
  return std::sqrt(g(1, 0) * g(1, 0) + g(1, 1) * g(1, 1) + h(1, 1) * h(1, 1));
}

Vec3 Igrf::dipole_axis() const {
  const double b0 = dipole_strength();
  return {-g(1, 1) / b0, -h(1, 1) / b0, -g(1, 0) / b0};
}

// The field of degrees 1..N at r (km, GEO); N fixed at compile time so that
// the loops unroll and the recursion's factors become constants.
namespace {

template <int N>
Vec3 field_of_degree(const Igrf::Folded* folded, const Vec3& r) {
  using Pair = Igrf::Pair;
  constexpr int nmax = N + 1;  // the gradient of degree n needs degree n+1
  const double x = r[0] / reference_radius_km;
  const double y = r[1] / reference_radius_km;
  const double z = r[2] / reference_radius_km;
  const double rho = 1.0 / (x * x + y * y + z * z);
  const double xr = x * rho, yr = y * rho, zr = z * rho;

  // The pairs (V_n^m, W_n^m) row by row (degree by degree): every order of a
  // row depends only on the two rows before it, so a row is computed at once
  // and the field's sum over degree n follows as soon as row n+1 exists.
  // Both members of a pair obey the same recursion: one two-lane operation.
  Pair hw[harmonic_count];
  hw[0] = Pair{std::sqrt(rho), 0.0};
  hw[1] = zr * hw[0];
  hw[2] = Pair{xr * hw[0][0], yr * hw[0][0]};
  Pair sx = {0.0, 0.0}, sy = {0.0, 0.0}, sz = {0.0, 0.0};
  for (int n = 2; n <= nmax; ++n) {
    const int row = harmonic(n, 0);
    Pair* hn = hw + row;
    const Pair* h1 = hw + harmonic(n - 1, 0);
    const Pair* h2 = hw + harmonic(n - 2, 0);
    const double* ra = recursion.a + row;
    const double* rb = recursion.b + row;
    for (int m = 0; m + 2 <= n; ++m) hn[m] = (ra[m] * zr) * h1[m] - (rb[m] * rho) * h2[m];
    const double k = 2 * n - 1;
    const Pair d = h1[n - 1];
    hn[n - 1] = (k * zr) * d;
    hn[n] = Pair{k * (xr * d[0] - yr * d[1]), k * (xr * d[1] + yr * d[0])};

    // Degree n-1 of the field, from the harmonics of row n; the lanes hold
    // the V and W parts of each component, added at the end.
    const Igrf::Folded* f = folded + coefficient_index(n - 1, 0);
    Pair tx = f[0].x1 * hn[1];
    Pair ty = f[0].y1 * hn[1];
    Pair tz = f[0].z * hn[0];
    for (int m = 1; m < n; ++m) {
      const Igrf::Folded& q = f[m];
      tx += q.x1 * hn[m + 1] - q.x2 * hn[m - 1];
      ty += q.y1 * hn[m + 1] + q.y2 * hn[m - 1];
      tz += q.z * hn[m];
    }
    sx += tx;
    sy += ty;
    sz += tz;
  }
  return {sx[0] + sx[1], sy[0] + sy[1], sz[0] + sz[1]};
}

template <int... N>
constexpr auto kernels(std::integer_sequence<int, N...>) {
  return std::array<Vec3 (*)(const Igrf::Folded*, const Vec3&), sizeof...(N)>{
      &field_of_degree<N + 1>...};
}
constexpr auto kernel = kernels(std::make_integer_sequence<int, max_degree>());

}  // namespace

Vec3 Igrf::field_geo(const Vec3& r) const { return kernel[degree_ - 1](folded_, r); }

double Igrf::truncation_bound(int degree, double r_km) const {
  const double q = reference_radius_km / r_km;
  double sum = 0.0, p = 1.0;  // p = q^(n+2)
  for (int n = 1; n <= degree_; ++n) {
    p = n == 1 ? q * q * q : p * q;
    if (n > degree && norm_[n] != 0) sum += (n + 1) * p * norm_[n];  // 0 even at r = 0
  }
  return sum;
}

namespace {

// E(q) = sum_{n=first}^{D} k[n] q^(n+2) by Horner's rule (every term
// positive: no cancellation), and its derivative in q when asked.
double omitted(const double* k, int first, int last, double q, double* slope = nullptr) {
  double e = 0.0, d = 0.0;  // P(q) = sum k[n] q^(n-first) and P'(q)
  for (int n = last; n >= first; --n) {
    d = d * q + e;
    e = e * q + k[n];
  }
  double lead = q;  // q^(first+1)
  for (int j = 0; j < first; ++j) lead *= q;
  if (slope) *slope = lead * (q * d + (first + 2) * e);
  return lead * q * e;
}

}  // namespace

Truncation Igrf::truncation(double bound_nT) const {
  Truncation t;
  t.bound_ = bound_nT;
  constexpr double never = std::numeric_limits<double>::infinity();
  for (int n = 0; n <= max_degree; ++n) t.r2_[n] = n >= degree_ ? 0.0 : never;
  if (!(bound_nT > 0) || !valid_) return t;
  if (bound_nT == never) {
    for (int n = 1; n < degree_; ++n) t.r2_[n] = 0.0;
    return t;
  }
  double k[max_degree + 1] = {};
  for (int n = 1; n <= degree_; ++n) k[n] = (n + 1) * norm_[n];
  // A relative margin far above the rounding of E and of r^2, so that every
  // position whose computed r^2 reaches the radius is within the bound.
  constexpr double margin = 1e-10;
  const double target = bound_nT * (1 - margin);
  double inner = 0.0;  // the radius of degree n+1, km^2: n's is no less
  for (int n = degree_ - 1; n >= 1; --n) {
    int lead = n + 1;  // the first degree above n with a nonzero norm
    while (lead <= degree_ && !(k[lead] > 0)) ++lead;
    if (lead > degree_) {  // the degrees above n are all zero
      t.r2_[n] = inner;
      continue;
    }
    // q = a/r.  E is no less than its term of degree `lead`, so at that
    // term's own root q0 it is target (1 + d), d >= 0.  As no power of q in
    // E is below p = lead + 2, E(l q) <= l^p E(q) for l <= 1, so
    // l = (1 + d)^(-1/p) or the cheaper p / (p + d), no more than it
    // (concavity of x^(1/p)), brings E within the target, short of it by
    // about d^2 / 2p.  Where d is not small, Newton's method on log E as a
    // function of log q (convex: its steps stay above the root) first comes
    // down to it.  q0 is halved first where E' overflows, for bounds beyond
    // some 1e290 nT.
    const int p = lead + 2;
    double q = std::pow(target / k[lead], 1.0 / p), slope = 0.0;
    double v = omitted(k, lead, degree_, q, &slope);
    for (int it = 0; it < 2100 && !(v + slope <= std::numeric_limits<double>::max()); ++it)
      v = omitted(k, lead, degree_, q *= 0.5, &slope);
    for (int it = 0;; ++it) {  // every way out with d > 0 is through l
      const double d = v / target - 1;
      if (!(d > 0)) break;
      if (d <= 0.1 || it == 60) {
        q *= d <= 0.1 ? p / (p + d) : std::pow(1 + d, -1.0 / p);
        break;
      }
      q *= std::exp(-std::log1p(d) * (v / slope / q));  // 1 / (d log E / d log q)
      v = omitted(k, lead, degree_, q, &slope);
    }
    double r2 = reference_radius_km * reference_radius_km / (q * q) * (1 + margin);
    if (!(r2 > 0)) r2 = never;
    t.r2_[n] = inner = r2 > inner ? r2 : inner;
  }
  return t;
}

int Igrf::degree_at(const Vec3& r, const Truncation& t) const {
  const double r2 = r[0] * r[0] + r[1] * r[1] + r[2] * r[2];
  int n = degree_;
  while (n > 1 && r2 >= t.r2_[n - 1]) --n;
  return n;
}

Vec3 Igrf::field_geo(const Vec3& r, const Truncation& t) const {
  return kernel[degree_at(r, t) - 1](folded_, r);
}

Vec3 Igrf::field_spherical(double r_km, double colat_deg, double lon_deg) const {
  const double st = std::sin(colat_deg * rad_per_deg), ct = std::cos(colat_deg * rad_per_deg);
  const double sp = std::sin(lon_deg * rad_per_deg), cp = std::cos(lon_deg * rad_per_deg);
  const Vec3 b = field_geo({r_km * st * cp, r_km * st * sp, r_km * ct});
  return {st * cp * b[0] + st * sp * b[1] + ct * b[2],
          ct * cp * b[0] + ct * sp * b[1] - st * b[2],
          -sp * b[0] + cp * b[1]};
}

Vec3 Igrf::field_geodetic(double lat_deg, double lon_deg, double height_km) const {
  const geodesy::SinCos lat = geodesy::detail::sincos_deg(lat_deg);
  const geodesy::SinCos lon = geodesy::detail::sincos_deg(lon_deg);
  const Vec3 b = field_geo(geodesy::detail::geodetic_to_geo(lat, lon, height_km));
  const geodesy::LocalAxes ax = geodesy::detail::local_axes(lat, lon);
  auto dot = [&b](const Vec3& u) { return u[0] * b[0] + u[1] * b[1] + u[2] * b[2]; };
  return {dot(ax.north), dot(ax.east), -dot(ax.up)};
}

int Igrf::field_geo(std::span<const Vec3> r, std::span<Vec3> b, int threads) const {
  if (b.size() != r.size()) return -1;
  return exec::for_each_index(
      r.size(), threads, [&](std::size_t i) { b[i] = field_geo(r[i]); });
}

}  // namespace qeb2g::igrf
