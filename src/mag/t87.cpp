// Tsyganenko 1987 external field model: ring current, tail current sheet,
// magnetopause and closure currents.
//
// Reference: N. A. Tsyganenko, Planet. Space Sci. 35, 1347 (1987).
#include "qeb2g/t87.hpp"

#include <cmath>

#include "level.hpp"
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

// The terms of one sheet j (at height zj above the point) of the tail,
// before the sheets are combined.
struct TailSheet {
  double a0s;      // a0^2 + S_j
  double mode1_x;  // z_j F_j
  double mode2_x;  // z_j (G_j - a1 F_j / (a1^2 + S_j))
  double mode2_z;  // a1 G_j + S_j F_j / (a1^2 + S_j)
  double mode3_x;  // z_j ((a2^2 - S_j) F_j / Q_j^2 - a2 H_j - 1 / ((x0 - X2) Q_j))
  double mode3_z;  // (S_j - a2^2) H_j / 2 - 2 S_j a2 F_j / Q_j^2 - a2 / ((x0 - X2) Q_j)
};

// a0 = x0 - x, a1 = X1 - x, a2 = X2 - x; d the half-thickness; x0 the
// inner edge.
TailSheet tail_sheet(double zj, double d, double x0, double a0, double a1, double a2) {
  const double S = zj * zj + d * d;
  const double sqrt_S = std::sqrt(S);
  const double F = (std::atan(a0 / sqrt_S) + half_pi) / sqrt_S;
  const double a0s = a0 * a0 + S;
  const double a1s = a1 * a1 + S;
  const double G = std::log((x0 - X1) * (x0 - X1) / a0s) / 2.0 / a1s;
  const double Q = a2 * a2 + S;
  const double Q2 = Q * Q;
  const double H = std::log((x0 - X2) * (x0 - X2) / a0s) / Q2;
  const double c2Q = (x0 - X2) * Q;
  TailSheet t;
  t.a0s = a0s;
  t.mode1_x = zj * F;
  t.mode2_x = zj * (G - a1 * F / a1s);
  t.mode2_z = a1 * G + S * F / a1s;
  t.mode3_x = zj * ((a2 * a2 - S) * F / Q2 - a2 * H - 1.0 / c2Q);
  t.mode3_z = (S - a2 * a2) * H / 2.0 - 2.0 * S * a2 * F / Q2 - a2 / c2Q;
  return t;
}

// The displaced sheet less half of each image sheet: v0 - (v- + v+) * 0.5.
double sheet_sum(double v0, double vm, double vp) { return v0 - (vm + vp) * 0.5; }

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

}  // namespace

int t87_ring(const double pos[3], double b[3], double sps, double cps, double level) {
  if (!level_ready(ring_cache, tab::ring, level, b)) return 0;
  const double brc = ring_cache.coef[0];
  const double arc = ring_cache.coef[1];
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
  return 0;
}

int t87_tail(const double pos[3], double b[3], double sps, double /*cps*/, double level) {
  if (!level_ready(tail_cache, tab::tail, level, b)) return 0;
  const double* c = tail_cache.coef;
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
  // The displaced sheet (0), the image sheet at +Z0 (m), the one at -Z0 (p).
  const TailSheet s0 = tail_sheet(z - rh * sps, d, x0, a0, a1, a2);
  const TailSheet sm = tail_sheet(z - Z0, d, x0, a0, a1, a2);
  const TailSheet sp = tail_sheet(z + Z0, d, x0, a0, a1, a2);

  const double bx1 = amp1 * sheet_sum(s0.mode1_x, sm.mode1_x, sp.mode1_x);
  const double bz1 = amp1 * 0.5 * std::log(s0.a0s / std::sqrt(sp.a0s * sm.a0s));
  const double bx2 = amp2 * sheet_sum(s0.mode2_x, sm.mode2_x, sp.mode2_x);
  const double bz2 = amp2 * sheet_sum(s0.mode2_z, sm.mode2_z, sp.mode2_z);
  const double bx3 = amp3 * sheet_sum(s0.mode3_x, sm.mode3_x, sp.mode3_x);
  const double bz3 = amp3 * sheet_sum(s0.mode3_z, sm.mode3_z, sp.mode3_z);

  // Cross-tail profile.
  const double w = y / ly;
  const double P = inv_pi / (w * w + 1.0);

  b[0] = P * (bx1 + bx2 + bx3);
  b[1] = 0.0;
  b[2] = P * (bz1 + bz2 + bz3);
  return 0;
}

int t87_closure(const double pos[3], double b[3], double sps, double cps, double level) {
  if (!level_ready(closure_cache, tab::closure, level, b)) return 0;
  const double dx = closure_cache.coef[0];
  const double* K = closure_cache.coef;  // K[n] is Kn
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
  return 0;
}

int t87_field(const double pos[3], double level, double sps, double cps, double b[3]) {
  double ring[3];
  double tail[3];
  double closure[3];
  t87_ring(pos, ring, sps, cps, level);
  t87_tail(pos, tail, sps, cps, level);
  t87_closure(pos, closure, sps, cps, level);
  for (int i = 0; i < 3; ++i) {
    b[i] = ring[i] + tail[i] + closure[i];
  }
  return 0;
}

}  // namespace qeb2g::mag
