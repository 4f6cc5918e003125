// The magnetopause of Shue et al. (1998).
#include "qeb2g/magnetopause.hpp"
#include "qeb2g/constants.hpp"

#include <cmath>
#include <limits>

namespace qeb2g::magnetopause {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = constants::pi;

// Squared distance of the surface point at angle t from (x, rho).
double distance2(const Shue98& s, double t, double x, double rho) {
  const double r = shue98_radius(s, std::cos(t));
  const double dx = r * std::cos(t) - x, dr = r * std::sin(t) - rho;
  return dx * dx + dr * dr;
}

// Least distance from (x, rho), rho >= 0, to the surface's meridian curve:
// a scan of angles (uniform, and closing in on theta = pi where the tail
// runs off), then a golden-section search around the best one.
double least_distance(const Shue98& s, double x, double rho) {
  constexpr int kUniform = 96;
  constexpr int kTail = 12;
  double angles[kUniform + kTail];
  int n = 0;
  for (int k = 0; k < kUniform; ++k) angles[n++] = kPi * k / kUniform;
  for (int j = 1; j <= kTail; ++j) angles[n++] = kPi - std::pow(10.0, -0.5 * j);
  // Sorted: the tail angles all exceed the last uniform one.
  int best = 0;
  double best_d2 = distance2(s, angles[0], x, rho);
  for (int k = 1; k < n; ++k) {
    const double d2 = distance2(s, angles[k], x, rho);
    if (d2 < best_d2) {
      best_d2 = d2;
      best = k;
    }
  }
  double a = angles[best > 0 ? best - 1 : 0];
  double b = best + 1 < n ? angles[best + 1] : angles[best];
  const double g = 0.5 * (std::sqrt(5.0) - 1.0);
  double c = b - g * (b - a), d = a + g * (b - a);
  double fc = distance2(s, c, x, rho), fd = distance2(s, d, x, rho);
  for (int it = 0; it < 80 && b - a > 1e-13; ++it) {
    if (fc < fd) {
      b = d;
      d = c;
      fd = fc;
      c = b - g * (b - a);
      fc = distance2(s, c, x, rho);
    } else {
      a = c;
      c = d;
      fc = fd;
      d = a + g * (b - a);
      fd = distance2(s, d, x, rho);
    }
  }
  return std::sqrt(std::fmin(best_d2, std::fmin(fc, fd)));
}

}  // namespace

Shue98 shue98(double pdyn, double bz) {
  if (!(pdyn > 0.0) || !std::isfinite(pdyn) || !std::isfinite(bz)) return {kNaN, kNaN};
  const double r0 = (10.22 + 1.29 * std::tanh(0.184 * (bz + 8.14))) * std::pow(pdyn, -1.0 / 6.6);
  const double alpha = (0.58 - 0.007 * bz) * (1.0 + 0.024 * std::log(pdyn));
  return {r0, alpha};
}

double shue98_radius(const Shue98& s, double cos_theta) {
  return s.r0 * std::pow(2.0 / (1.0 + cos_theta), s.alpha);
}

Position shue98_position(double pdyn, double bz, const double gsm[3]) {
  const Shue98 s = shue98(pdyn, bz);
  const double x = gsm[0], rho = std::hypot(gsm[1], gsm[2]);
  if (std::isnan(s.r0) || !std::isfinite(x) || !std::isfinite(rho)) {
    return {kNaN, kNaN, kNaN, false};
  }
  const double r = std::hypot(x, rho);
  const double cos_theta = r > 0.0 ? x / r : 1.0;
  Position p;
  p.standoff = s.r0;
  p.surface_r = shue98_radius(s, cos_theta);
  p.inside = r < p.surface_r;
  const double d = least_distance(s, x, rho);
  p.distance = p.inside ? -d : d;
  return p;
}

int shue98_inside(std::span<const double> pdyn, std::span<const double> bz,
                  std::span<const double> gsm, std::span<unsigned char> inside) {
  const std::size_t n = inside.size();
  if (pdyn.size() != n || bz.size() != n || gsm.size() != 3 * n) return -1;
  for (std::size_t i = 0; i < n; ++i) {
    const Shue98 s = shue98(pdyn[i], bz[i]);
    const double* p = &gsm[3 * i];
    const double r = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    inside[i] = !std::isnan(s.r0) && r < shue98_radius(s, r > 0.0 ? p[0] / r : 1.0);
  }
  return 0;
}

}  // namespace qeb2g::magnetopause
