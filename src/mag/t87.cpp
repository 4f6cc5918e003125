// Tsyganenko 1987 external field model: ring current, tail current sheet,
// magnetopause and closure currents.
//
// Reference: N. A. Tsyganenko, Planet. Space Sci. 35, 1347 (1987).
#include "qeb2g/t87.hpp"

#include <cmath>

#include "level.hpp"
#include "levels.hpp"
#include "t87_tables.hpp"

namespace qeb2g::mag {

namespace {

namespace tab = t87_tables;

constexpr double level_tolerance = 0.05;  // recompute when the level moves more

// Level caches, one per source, each with the level its coefficients were
// made for; the start level -5.0 makes the first call compute.
struct T87RingCache {
  double level = -5.0;
  double coef[tab::nring] = {};  // b_rc (nT), a_rc (RE)
};
struct T87TailCache {
  double level = -5.0;
  double coef[tab::ntail] = {};  // x0, d, ly, rh, amp1, amp2, amp3
};
struct T87ClosureCache {
  double level = -5.0;
  double coef[tab::nclosure] = {};  // dx, then K1 ... K22 at index n
};

thread_local T87RingCache ring_cache;
thread_local T87TailCache tail_cache;
thread_local T87ClosureCache closure_cache;

// Tail constants.
constexpr double X1 = 4.0;                     // reference distance of the second mode, RE
constexpr double X2 = 5.0;                     // reference distance of the third mode, RE
constexpr double Z0 = 30.0;                    // distance of the image sheets, RE
constexpr double half_pi = 1.570796326794865;  // stored, 3.2e-14 below pi/2
constexpr double inv_pi = 0.3183098861837971;  // stored, 6.4e-15 above 1/pi

// Sheet sum over the displaced sheet (j = 0) and the two image sheets at
// z = +Z0 (j = 1) and z = -Z0 (j = 2), each carrying half the opposite
// current: v0 - (v- + v+) * 0.5 for the term v(j).
template <class Term>
double sheet_sum(Term v) {
  return v(0) - (v(1) + v(2)) * 0.5;
}

// Brings a source's cache to `level`. A NaN level writes a NaN field into b,
// leaves the cache alone and returns false.
template <class Cache, int N>
bool level_ready(Cache& cache, const double (&table)[N][6], double level, double b[3]) {
  if (detail::level_refresh(cache, table, level, level_tolerance) == detail::Refresh::nan_level) {
    detail::field_nan(b);
    return false;
  }
  return true;
}

// The three sources with their coefficients given.
void ring_of(const double* coef, const double pos[3], double b[3], double sps, double cps) {
  const double brc = coef[0];
  const double arc = coef[1];
  const double x = pos[0];
  const double y = pos[1];
  const double z = pos[2];

  // Dipole-aligned axes.
  const double xs = cps * x - sps * z;
  const double zs = sps * x + cps * z;
  // 1e-10 keeps rho non-zero on the dipole axis.
  const double rho = std::sqrt(xs * xs + y * y + 1.0e-10) / arc;
  const double zeta = zs / arc;
  const double q = rho * rho + zeta * zeta + 4.0;
  const double q52 = std::sqrt(q) * q * q;
  const double bzeta = 4.0 * brc * (2.0 * zeta * zeta - rho * rho + 8.0) / q52;
  const double brho = 12.0 * brc * rho * zeta / q52;
  const double bxs = brho * xs / (rho * arc);
  const double bys = brho * y / (rho * arc);

  b[0] = bxs * cps + bzeta * sps;
  b[1] = bys;
  b[2] = -bxs * sps + bzeta * cps;
}

void tail_of(const double* c, const double pos[3], double b[3], double sps) {
  const double x0 = c[0];
  const double d = c[1];
  const double ly = c[2];
  const double rh = c[3];
  const double amp1 = c[4];
  const double amp2 = c[5];
  const double amp3 = c[6];
  const double x = pos[0];
  const double y = pos[1];
  const double z = pos[2];

  const double a0 = x0 - x;
  const double a1 = X1 - x;
  const double a2 = X2 - x;
  const double c1 = x0 - X1;
  const double c2 = x0 - X2;

  // Per sheet j: height z_j, S_j, F_j, G_j, H_j and the sums a0^2 + S_j,
  // a1^2 + S_j, Q_j = a2^2 + S_j. Computed stage by stage: the sheets are
  // independent, and with their atan and log calls grouped the processor
  // overlaps them (the values are those of the formulas as written).
  const double zj[3] = {z - rh * sps, z - Z0, z + Z0};
  double S[3], sqrt_S[3], a0s[3], a1s[3], Q[3], Q2[3];
  double atan_j[3], log_g[3], log_h[3], F[3], G[3], H[3];
  for (int j = 0; j < 3; ++j) {
    S[j] = zj[j] * zj[j] + d * d;
    sqrt_S[j] = std::sqrt(S[j]);
    a0s[j] = a0 * a0 + S[j];
    a1s[j] = a1 * a1 + S[j];
    Q[j] = a2 * a2 + S[j];
    Q2[j] = Q[j] * Q[j];
  }
  for (int j = 0; j < 3; ++j) atan_j[j] = std::atan(a0 / sqrt_S[j]);
  for (int j = 0; j < 3; ++j) log_g[j] = std::log(c1 * c1 / a0s[j]);
  for (int j = 0; j < 3; ++j) log_h[j] = std::log(c2 * c2 / a0s[j]);
  for (int j = 0; j < 3; ++j) {
    F[j] = (atan_j[j] + half_pi) / sqrt_S[j];
    G[j] = log_g[j] / 2.0 / a1s[j];
    H[j] = log_h[j] / Q2[j];
  }

  const double bx1 = amp1 * sheet_sum([&](int j) { return zj[j] * F[j]; });
  const double bz1 = amp1 * 0.5 * std::log(a0s[0] / std::sqrt(a0s[2] * a0s[1]));
  const double bx2 =
      amp2 * sheet_sum([&](int j) { return zj[j] * (G[j] - a1 * F[j] / a1s[j]); });
  const double bz2 = amp2 * sheet_sum([&](int j) { return a1 * G[j] + S[j] * F[j] / a1s[j]; });
  const double bx3 = amp3 * sheet_sum([&](int j) {
    return zj[j] * ((a2 * a2 - S[j]) * F[j] / Q2[j] - a2 * H[j] - 1.0 / (c2 * Q[j]));
  });
  const double bz3 = amp3 * sheet_sum([&](int j) {
    return (S[j] - a2 * a2) * H[j] / 2.0 - 2.0 * S[j] * a2 * F[j] / Q2[j] - a2 / (c2 * Q[j]);
  });

  // Cross-tail profile.
  const double w = y / ly;
  const double P = inv_pi / (w * w + 1.0);

  b[0] = P * (bx1 + bx2 + bx3);
  b[1] = 0.0;
  b[2] = P * (bz1 + bz2 + bz3);
}

void closure_of(const double* K, const double pos[3], double b[3], double sps, double cps) {
  const double dx = K[0];  // K[n] is Kn
  const double x = pos[0];
  const double y = pos[1];
  const double z = pos[2];

  const double e1 = std::exp(x / dx);
  const double e2 = std::exp(2.0 * x / dx);
  const double y2 = y * y;
  const double z2 = z * z;
  const double y3 = y2 * y;
  const double z3 = z2 * z;

  b[0] = e1 * (K[1] * sps + K[2] * z * cps) +
         e2 * ((K[3] + K[4] * y2 + K[5] * z2) * sps + K[6] * z * cps);
  b[1] = e1 * (K[7] * y * sps + K[8] * y * z * cps) +
         e2 * ((K[9] * y + K[10] * y3 + K[11] * y * z2) * sps + K[12] * y * z * cps);
  b[2] = e1 * ((K[13] + K[14] * y2 + K[15] * z2) * cps + K[16] * z * sps) +
         e2 * ((K[17] + K[18] * y2 + K[19] * z2) * cps +
               (K[20] * z + K[21] * z * y2 + K[22] * z3) * sps);
}

// The sum of the three sources, per component in that order.
void sum_of(const double ring[3], const double tail[3], const double closure[3], double b[3]) {
  for (int i = 0; i < 3; ++i) b[i] = ring[i] + tail[i] + closure[i];
}

}  // namespace

int t87_ring(const double pos[3], double b[3], double sps, double cps, double level) {
  if (level_ready(ring_cache, tab::ring, level, b)) ring_of(ring_cache.coef, pos, b, sps, cps);
  return 0;
}

int t87_tail(const double pos[3], double b[3], double sps, double /*cps*/, double level) {
  if (level_ready(tail_cache, tab::tail, level, b)) tail_of(tail_cache.coef, pos, b, sps);
  return 0;
}

int t87_closure(const double pos[3], double b[3], double sps, double cps, double level) {
  if (level_ready(closure_cache, tab::closure, level, b)) closure_of(closure_cache.coef, pos, b, sps, cps);
  return 0;
}

int t87_field(const double pos[3], double level, double sps, double cps, double b[3]) {
  double ring[3];
  double tail[3];
  double closure[3];
  t87_ring(pos, ring, sps, cps, level);
  t87_tail(pos, tail, sps, cps, level);
  t87_closure(pos, closure, sps, cps, level);
  sum_of(ring, tail, closure, b);
  return 0;
}

T87Level t87_level(double level) {
  T87Level l;
  const double treated = detail::level_treated(level);
  if (std::isnan(treated)) return l;
  const detail::LevelMix m = detail::level_mix(treated);
  detail::level_interpolate(tab::ring, m, l.ring);
  detail::level_interpolate(tab::tail, m, l.tail);
  detail::level_interpolate(tab::closure, m, l.closure);
  l.nan = false;
  return l;
}

int t87_field(const T87Level& l, const double pos[3], double sps, double cps, double b[3]) {
  double ring[3];
  double tail[3];
  double closure[3];
  if (l.nan) {
    detail::field_nan(ring);
    detail::field_nan(tail);
    detail::field_nan(closure);
  } else {
    ring_of(l.ring, pos, ring, sps, cps);
    tail_of(l.tail, pos, tail, sps);
    closure_of(l.closure, pos, closure, sps, cps);
  }
  sum_of(ring, tail, closure, b);
  return 0;
}

}  // namespace qeb2g::mag
