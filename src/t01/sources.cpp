// The sources shared by the 2001 and 2005 models; see sources.hpp.
#include "t01/sources.hpp"

#include <cmath>

#include "t01/log_vmath_avx.hpp"
#include "t01/birk_terms.hpp"
#include "t01/shield_terms.hpp"
#include "t01/shields_x4.hpp"
#include "t01/tail_terms.hpp"
#include "t01/tables/t01.hpp"
#include "t96/one_based.hpp"
#include "t96/vmath.hpp"
#include "t96/vmath_avx.hpp"

namespace qeb2g::t01 {

namespace vm = t96::vm;
namespace tb = tables;
using t96::OneBased;

namespace {

constexpr double sq(double x) { return x * x; }

using SinCos = terms::SinCosT<double>;

// Powers a^b as exp(b ln a): half the cost of the 1-ulp pow, with a relative
// error of about (2 + |b ln a|) ulp (a few ulp for the bases and exponents of
// these models; near the ring currents' axis, where their numerical
// derivatives amplify it, up to 1e-4 nT).
double pow1(double a, double b) { return vm::exp(b * vm::log(a)); }
struct PowPair {
  double first, second;
};

// out[i] = log(a[i]) for i < n: four lanes where the CPU has AVX, else two
// (the same bits either way).
const bool log_four_lanes = t96::vm::avx_available();
void log_n(const double* a, double* out, int n) {
  int i = log_four_lanes ? avx_log_quads(a, out, n) : 0;
  for (; i + 1 < n; i += 2) vm::log(t96::Pack2::load(a + i)).store(out + i);
  if (i < n) out[i] = vm::log(a[i]);
}

// The exponents x[i] = b[i] ln a[i] of a[i]^b[i], i < n; the powers are then
// exp_n of them (four lanes where the CPU has AVX), together with any plain
// exponentials stored after them.
void pow_exponents(const double* a, const double* b, double* x, int n) {
  log_n(a, x, n);
  for (int i = 0; i < n; ++i) x[i] *= b[i];
}
SinCos sin_cos(double a) {
  SinCos r{};
  vm::sin_cos(a, &r.s, &r.c);
  return r;
}

// The one-point lane type's elementary runs: four lanes where the CPU has
// AVX (the same bits either way).
BoxRates box_rates(const double* table, int y_first, int z_first) {
  const OneBased a(table);
  BoxRates r{};
  for (int m = 0; m < 2; ++m) {
    for (int i = 0; i < 3; ++i) r.inv[6 * m + i] = 1.0 / a(y_first + 6 * m + i);
    for (int k = 0; k < 3; ++k) r.inv[6 * m + 3 + k] = 1.0 / a(z_first + 6 * m + k);
    for (int i = 0; i < 3; ++i) {
      for (int k = 0; k < 3; ++k) {
        r.rate[9 * m + 3 * i + k] =
            std::sqrt(1.0 / sq(a(y_first + 6 * m + i)) + 1.0 / sq(a(z_first + 6 * m + k)));
      }
    }
  }
  return r;
}

struct ScalarRuns {
  void sin_cos_n(const double* a, double* sn, double* cs, int n) const { vm::sin_cos_n(a, sn, cs, n); }
  void exp_n(const double* a, double* out, int n) const { vm::exp_n(a, out, n); }
  double exp(double a) const { return vm::exp(a); }
  double log(double a) const { return vm::log(a); }
  double atan2(double y, double x) const { return vm::atan2(y, x); }
  void sin_cos(double a, double* s, double* c) const { vm::sin_cos(a, s, c); }
  // atan2(y, x1) and atan2(y, x2) in the two lanes of one call.
  void atan2_pair(double y, double x1, double x2, double* a1, double* a2) const {
    const t96::Pack2 r = vm::atan2(t96::Pack2(y), t96::Pack2::of(x1, x2));
    *a1 = r.lane0();
    *a2 = r.lane1();
  }
  bool all(bool m) const { return m; }
  // Two sines and cosines in the two lanes of one call.
  void sin_cos_pair(double a1, double a2, double* s1, double* c1, double* s2, double* c2) const {
    t96::Pack2 sn, cn;
    vm::sin_cos(t96::Pack2::of(a1, a2), &sn, &cn);
    *s1 = sn.lane0();
    *c1 = cn.lane0();
    *s2 = sn.lane1();
    *c2 = cn.lane1();
  }
};

// The tail shields' rates.
TailRates tail_rates(const double* table) {
  const OneBased a(table);
  TailRates t{};
  for (int i = 0; i < 5; ++i) {
    for (int k = 0; k < 5; ++k) t.rate[5 * i + k] = std::sqrt(sq(1.0 / a(51 + i)) + sq(1.0 / a(56 + k)));
  }
  return t;
}

// ---------------------------------------------------------------------------
// Birkeland currents: the conical system (FIALCOS), deformed (ONE_CONE) and
// paired north-south (TWOCONES), with the day-night asymmetry and tilt
// deformation (BIRK_1N2).

// The multiple angles of theta that the deformation uses (birk_terms.hpp).
using Angles = terms::AnglesT<double>;

// tan of half the edges theta0 +- dt of a cone's current layer.
struct ConeEdges {
  double tgp, tgm;
};
ConeEdges cone_edges(double theta0, double dt) {
  const SinCos hp = sin_cos((theta0 + dt) * 0.5);
  const SinCos hm = sin_cos((theta0 - dt) * 0.5);
  return {hp.s / hp.c, hm.s / hm.c};
}

void cone_field(double r, double theta, SinCos half, SinCos fi, int n, double theta0, double dt,
                ConeEdges edges, double& btheta, double& bphi);

// The deformed coordinates of a cone frame (birk_terms.hpp).
using Deformed = terms::DeformedT<double>;
using ConePair = terms::ConePairT<double>;

// The edges of each Birkeland table's layers: Region 1 (half-width 0.06)
// and Region 2 (0.09), modes 1 and 2.
const ConeEdges cone_edges_r11 = cone_edges(tb::birk_1n2_a11[30], 0.06);
const ConeEdges cone_edges_r12 = cone_edges(tb::birk_1n2_a12[30], 0.06);
const ConeEdges cone_edges_r21 = cone_edges(tb::birk_1n2_a21[30], 0.09);
const ConeEdges cone_edges_r22 = cone_edges(tb::birk_1n2_a22[30], 0.09);

// The position of a point in a cone's frame: polar angle theta with its
// multiple angles (from sin = rho/r, cos = z/r), the azimuth's sine and
// cosine (from x and y).
using ConePoint = terms::ConePointT<double>;

// The deformed cones' field at the two points: each cone's deformed radius
// and polar angle and the sines and cosines of both half polar angles
// (terms::cone_pair), then each cone's field (ONE_CONE).
V3 cone_at(const OneBased& a, int mode, double dtheta, ConeEdges edges, const ConePoint& c,
           const Deformed& drs, const Deformed& dts, SinCos half) {
  const double rs = drs.v, thetas = dts.v;
  double btast = 0.0, bfast = 0.0;
  cone_field(rs, thetas, half, c.fi, mode, a(31), dtheta, edges, btast, bfast);
  const double drsdr = drs.dr, drsdt = drs.dt, dtsdr = dts.dr, dtsdt = dts.dt;
  const double r = c.r;
  const double stsst = 2.0 * half.s * half.c / c.at.s1;
  const double rsr = rs / r;
  const double br = -rsr / r * stsst * btast * drsdt;
  const double btheta = rsr * stsst * btast * drsdr;
  const double bphi = rsr * bfast * (drsdr * dtsdt - drsdt * dtsdr);
  const double s = c.rho / r;
  const double cz = c.z / r;
  const double be = br * s + btheta * cz;
  return {a(1) * (be * c.fi.c - bphi * c.fi.s), a(1) * (be * c.fi.s + bphi * c.fi.c),
          a(1) * (br * cz - btheta * s)};
}

// The north-south pair of cones (TWOCONES).
V3 two_cones(const double* table, int mode, double dtheta, ConeEdges edges, const ConePoint& north,
             const ConePoint& south, const ConePair& d) {
  const OneBased a(table);
  const V3 n = cone_at(a, mode, dtheta, edges, north, d.rs_n, d.ts_n, d.half_n);
  const V3 s = cone_at(a, mode, dtheta, edges, south, d.rs_s, d.ts_s, d.half_s);
  return {n.x - s.x, n.y + s.y, n.z + s.z};
}

// The frame of one Birkeland system (birk_terms.hpp).
using BirkFrame = terms::BirkFrameT<double>;

// Mode 1 or 2 of the system in frame f, its cones deformed as given or
// here.
V3 birk_mode(const BirkFrame& f, int mode, const ConePair* given) {
  const double* table = f.numb == 1 ? (mode == 1 ? tb::birk_1n2_a11 : tb::birk_1n2_a12)
                                    : (mode == 1 ? tb::birk_1n2_a21 : tb::birk_1n2_a22);
  const ConeEdges edges = f.numb == 1 ? (mode == 1 ? cone_edges_r11 : cone_edges_r12)
                                      : (mode == 1 ? cone_edges_r21 : cone_edges_r22);
  const V3 bs = two_cones(table, mode, f.dtheta, edges, f.north, f.south,
                         given != nullptr ? *given : terms::cone_pair(table, f.north, f.south, ScalarRuns{}));
  const double brhoas = bs.x * f.phs.c - bs.z * f.phs.s;
  const double bphias = -bs.x * f.phs.s - bs.z * f.phs.c;
  const double brho_s = brhoas * f.dphisphi * f.xkappa;
  const double bphi_s = (bphias - f.rho * (bs.y * f.dphisdy + brhoas * f.dphisrho)) * f.xkappa;
  const double by_s = bs.y * f.dphisphi * f.xkappa;
  return {brho_s * f.ph.c - bphi_s * f.ph.s, by_s, -brho_s * f.ph.s - bphi_s * f.ph.c};
}

// ---------------------------------------------------------------------------
// Ring currents: the symmetric one from the vector potential AP, the partial
// one's symmetric part from APPRC and its quadrupole part from BR_PRC_Q and
// BT_PRC_Q (Tsyganenko 2002a, section 3; Tsyganenko, JGR 105, 27739, 2000).

// Complete elliptic integrals K and E of parameter k2 (Hastings'
// polynomial approximations in m1 = 1 - k2).
struct Elliptic {
  double k, e;
};
Elliptic elliptic(double xk2, double dl) {
  const double m1 = 1.0 - xk2;
  const double elk =
      1.38629436112 + m1 * (0.09666344259 + m1 * (0.03590092383 + m1 * (0.03742563713 + m1 * 0.01451196212))) +
      dl * (0.5 + m1 * (0.12498593597 + m1 * (0.06880248576 + m1 * (0.03328355346 + m1 * 0.00441787012))));
  const double ele =
      1.0 + m1 * (0.44325141463 + m1 * (0.0626060122 + m1 * (0.04757383546 + m1 * 0.01736506451))) +
      dl * m1 * (0.2499836831 + m1 * (0.09200180037 + m1 * (0.04069697526 + m1 * 0.00526449639)));
  return {elk, ele};
}

// exp(arg) as exp_n gave it in e, 0 for arg below -500 (as the model has it).
double exp_floor(double arg, double e) { return arg < -500.0 ? 0.0 : e; }

// Up to four evaluations of a ring current's potential at once, so that
// their logarithms and exponentials go through the array functions together.
struct PotentialPoints {
  int n;
  double r[4], sint[4], cost[4];
};

// The azimuthal vector potential of two circular loops of radii rrc1, rrc2
// with amplitudes a1, a2 and spreads dd1, dd2, at the n positions whose
// deformed dipolar coordinates are (alpha_s[i], gamma_s[i]).
void loops_potential(int n, const double* alpha_s, const double* gamma_s, double a1, double a2,
                     double rrc1, double dd1, double rrc2, double dd2, double* out) {
  // The cube roots of sqrt(f) + alpha_s^2/2 and of gamma_s^2 for each point.
  double base[8], x[8], roots[8];
  static constexpr double third[8] = {1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0,
                                      1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0};
  for (int i = 0; i < n; ++i) {
    const double gammas2 = gamma_s[i] * gamma_s[i];
    const double alsqh = alpha_s[i] * alpha_s[i] / 2.0;
    const double f = 64.0 / 27.0 * gammas2 + alsqh * alsqh;
    base[2 * i] = std::sqrt(f) + alsqh;
    base[2 * i + 1] = gammas2;
  }
  pow_exponents(base, third, x, 2 * n);
  vm::exp_n(x, roots, 2 * n);
  // The two loops' parameters k^2 at each point, and ln(1/(1-k^2)) of all.
  double xk2[8], inv[8], dl[8], rhos[4];
  for (int i = 0; i < n; ++i) {
    const double q = roots[2 * i];
    const double g13 = roots[2 * i + 1];
    double c = q - 4.0 * g13 / (3.0 * q);
    if (c < 0.0) c = 0.0;
    const double g = std::sqrt(c * c + 4.0 * g13);
    const double rs = 4.0 / ((std::sqrt(2.0 * g - c) + std::sqrt(c)) * (g + c));
    const double costs = gamma_s[i] * rs * rs;
    const double sints = std::sqrt(1.0 - costs * costs);
    rhos[i] = rs * sints;
    const double zs = rs * costs;
    xk2[2 * i] = 4.0 * rrc1 * rhos[i] / (sq(rrc1 + rhos[i]) + zs * zs + dd1 * dd1);
    xk2[2 * i + 1] = 4.0 * rrc2 * rhos[i] / (sq(rrc2 + rhos[i]) + zs * zs + dd2 * dd2);
    inv[2 * i] = 1.0 / (1.0 - xk2[2 * i]);
    inv[2 * i + 1] = 1.0 / (1.0 - xk2[2 * i + 1]);
  }
  log_n(inv, dl, 2 * n);
  for (int i = 0; i < n; ++i) {
    auto loop = [&](double k2, double dlk) {
      const double xkrho12 = std::sqrt(k2) * std::sqrt(rhos[i]);
      const Elliptic el = elliptic(k2, dlk);
      return ((1.0 - k2 * 0.5) * el.k - el.e) / xkrho12;
    };
    out[i] = a1 * loop(xk2[2 * i], dl[2 * i]) + a2 * loop(xk2[2 * i + 1], dl[2 * i + 1]);
  }
}

// Near the axis (sin(theta) < 0.01) both potentials are taken linear in
// sin(theta) from their value at 0.01: the angle each point is evaluated at,
// and the factor sin(theta)/0.01 applied afterwards (near_axis_scaled).
constexpr double axis_sint = 1.E-2;
constexpr double axis_cost = 0.99994999875;
bool near_axis(double sint) { return sint < axis_sint; }
void near_axis_angles(const PotentialPoints& q, double* s1, double* c1) {
  for (int i = 0; i < q.n; ++i) {
    s1[i] = near_axis(q.sint[i]) ? axis_sint : q.sint[i];
    c1[i] = near_axis(q.sint[i]) ? axis_cost : q.cost[i];
  }
}
void near_axis_scaled(const PotentialPoints& q, double* out) {
  for (int i = 0; i < q.n; ++i) {
    if (near_axis(q.sint[i])) out[i] = out[i] * q.sint[i] / axis_sint;
  }
}

void ap(const PotentialPoints& q, double* out) {
  double s1[4], c1[4], arg[12], e[12], alpha_s[4], gamma[4];
  near_axis_angles(q, s1, c1);
  for (int i = 0; i < q.n; ++i) {
    const double r = q.r[i];
    arg[3 * i] = -sq((r - tb::ap_r1) / tb::ap_dr1) - sq(c1[i] / tb::ap_dla1);
    arg[3 * i + 1] = -sq((r - tb::ap_r2) / tb::ap_dr2) - sq(c1[i] / tb::ap_dla2);
    arg[3 * i + 2] = -sq((r - tb::ap_r3) / tb::ap_dr3);
  }
  vm::exp_n(arg, e, 3 * q.n);
  for (int i = 0; i < q.n; ++i) {
    const double r = q.r[i];
    const double alpha = s1[i] * s1[i] / r;
    gamma[i] = c1[i] / (r * r);
    alpha_s[i] = alpha * (1.0 + tb::ap_p1 * exp_floor(arg[3 * i], e[3 * i]) +
                          tb::ap_p2 * exp_floor(arg[3 * i + 1], e[3 * i + 1]) +
                          tb::ap_p3 * exp_floor(arg[3 * i + 2], e[3 * i + 2]));
  }
  loops_potential(q.n, alpha_s, gamma, tb::ap_a1, tb::ap_a2, tb::ap_rrc1, tb::ap_dd1, tb::ap_rrc2,
                  tb::ap_dd2, out);
  near_axis_scaled(q, out);
}

void apprc(const PotentialPoints& q, double* out) {
  double s1[4], c1[4];
  near_axis_angles(q, s1, c1);
  // Seven powers and two exponentials per point, all in array calls.
  static constexpr double beta[7] = {tb::apprc_beta1, tb::apprc_beta2, tb::apprc_beta3, tb::apprc_beta4,
                                     tb::apprc_beta5, tb::apprc_beta6, tb::apprc_beta7};
  double base[28], expo[28], x[36], w[36], alpha[4], gamma[4];
  for (int i = 0; i < q.n; ++i) {
    const double a = s1[i] * s1[i] / q.r[i];
    const double g = c1[i] / (q.r[i] * q.r[i]);
    alpha[i] = a;
    gamma[i] = g;
    double* b = base + 7 * i;
    b[0] = 1.0 + sq((a - tb::apprc_alpha1) / tb::apprc_dal1);
    b[1] = 1.0 + sq((a - tb::apprc_alpha2) / tb::apprc_dal2);
    b[2] = 1.0 + sq(g / tb::apprc_dg2);
    b[3] = 1.0 + sq((a - tb::apprc_alpha3) / tb::apprc_dal3);
    b[4] = 1.0 + sq(g / tb::apprc_dg3);
    b[5] = 1.0 + sq((a - tb::apprc_alpha5) / tb::apprc_dal5);
    b[6] = 1.0 + sq(g / tb::apprc_dg5);
    for (int k = 0; k < 7; ++k) expo[7 * i + k] = beta[k];
    x[7 * q.n + 2 * i] = -sq(g / tb::apprc_dg1);
    x[7 * q.n + 2 * i + 1] = -sq((a - tb::apprc_alpha4) / tb::apprc_dal4) - sq(g / tb::apprc_dg4);
  }
  pow_exponents(base, expo, x, 7 * q.n);
  vm::exp_n(x, w, 9 * q.n);
  double alpha_s[4], gamma_s[4];
  for (int i = 0; i < q.n; ++i) {
    const double a = alpha[i], g = gamma[i];
    const double* wi = w + 7 * i;
    const double dexp1 = exp_floor(x[7 * q.n + 2 * i], w[7 * q.n + 2 * i]);
    const double dexp2 = exp_floor(x[7 * q.n + 2 * i + 1], w[7 * q.n + 2 * i + 1]);
    alpha_s[i] = a * (1.0 + tb::apprc_p1 / wi[0] * dexp1 +
                      tb::apprc_p2 * (a - tb::apprc_alpha2) / wi[1] / wi[2] +
                      tb::apprc_p3 * sq(a - tb::apprc_alpha3) / wi[3] / wi[4]);
    gamma_s[i] = g * (1.0 + tb::apprc_q0 + tb::apprc_q1 * (a - tb::apprc_alpha4) * dexp2 +
                      tb::apprc_q2 * (a - tb::apprc_alpha5) / wi[5] / wi[6]);
  }
  loops_potential(q.n, alpha_s, gamma_s, tb::apprc_a1, tb::apprc_a2, tb::apprc_rrc1, tb::apprc_dd1,
                  tb::apprc_rrc2, tb::apprc_dd2, out);
  near_axis_scaled(q, out);
}

// The sine and cosine of the ring currents' step 1e-4 in theta, for the
// angles at theta +- step by the addition theorems.
struct StepTurn {
  SinCos plus, minus;
};
const SinCos rc_step = sin_cos(tb::rc_symm_d);
StepTurn turned(double sint, double cost, SinCos d) {
  return {{sint * d.c + cost * d.s, cost * d.c - sint * d.s},
          {sint * d.c - cost * d.s, cost * d.c + sint * d.s}};
}

// The field of an axially symmetric potential A_phi(r, sin, cos) by
// numerical differentiation with step 1e-4 (RC_SYMM, PRC_SYMM), its
// evaluations in one call of the potential.
using Potential = void (*)(const PotentialPoints&, double*);
V3 symmetric_field(Potential potential, const V3& p) {
  const double d = tb::rc_symm_d;
  const double drd = tb::rc_symm_drd;
  const double ds = tb::rc_symm_ds;
  const double dc = tb::rc_symm_dc;
  const double rho2 = p.x * p.x + p.y * p.y;
  const double r2 = rho2 + p.z * p.z;
  const double r = std::sqrt(r2);
  const double rp = r + d;
  const double rm = r - d;
  const double sint = std::sqrt(rho2) / r;
  const double cost = p.z / r;
  double v[4];
  if (sint < ds) {
    potential({3, {r, rp, rm}, {ds, ds, ds}, {dc, dc, dc}}, v);
    const double a = v[0] / ds;
    const double dardr = (rp * v[1] - rm * v[2]) * drd;
    const double fxy = p.z * (2.0 * a - dardr) / (r * r2);
    return {fxy * p.x, fxy * p.y, (2.0 * a * cost * cost + dardr * sint * sint) / r};
  }
  const StepTurn st = turned(sint, cost, rc_step);
  const SinCos tp = st.plus, tm = st.minus;
  potential({4, {r, r, rm, rp}, {tp.s, tm.s, sint, sint}, {tp.c, tm.c, cost, cost}}, v);
  const double br = (tp.s * v[0] - tm.s * v[1]) / (r * sint) * drd;
  const double bt = (rm * v[2] - rp * v[3]) / r * drd;
  const double fxy = (br + bt * cost / sint) / r;
  return {fxy * p.x, fxy * p.y, br * cost - bt * sint};
}

struct Ffs {
  double f, fa, fs;
};
Ffs ffs(double a, double a0, double da) {
  const double sq1 = std::sqrt(sq(a + a0) + da * da);
  const double sq2 = std::sqrt(sq(a - a0) + da * da);
  const double fa = 2.0 / (sq1 + sq2);
  const double f = fa * a;
  return {f, fa, 0.5 * (sq1 + sq2) / (sq1 * sq2) * (1.0 - f * f)};
}

// The quadrupole's b_r and b_theta each take seven powers w[k] = base[k]^expo[k]:
// the bases of a point, then the component from its powers.
constexpr double br_prc_q_expo[7] = {tb::br_prc_q_xk1, tb::br_prc_q_be1, tb::br_prc_q_xk2,
                                     tb::br_prc_q_be2, tb::br_prc_q_xk3, tb::br_prc_q_xk4,
                                     tb::br_prc_q_be3};
constexpr double bt_prc_q_expo[7] = {tb::bt_prc_q_xk1, tb::bt_prc_q_be1, tb::bt_prc_q_xk2,
                                     tb::bt_prc_q_be2, tb::bt_prc_q_xk3, tb::bt_prc_q_xk4,
                                     tb::bt_prc_q_be3};
void br_prc_q_bases(double r, double sint, double* base) {
  const double alpha = sint * sint / r;
  const Ffs f1 = ffs(alpha, tb::br_prc_q_al1, tb::br_prc_q_dal1);
  const Ffs f2 = ffs(alpha, tb::br_prc_q_al2, tb::br_prc_q_dal2);
  const Ffs f3 = ffs(alpha, tb::br_prc_q_al3, tb::br_prc_q_dal3);
  const double b[7] = {f1.f, r / tb::br_prc_q_b1, f2.fs, r / tb::br_prc_q_b2, alpha, f3.fs,
                       r / tb::br_prc_q_b3};
  for (int k = 0; k < 7; ++k) base[k] = b[k];
}
void bt_prc_q_bases(double r, double sint, double* base) {
  const double alpha = sint * sint / r;
  const Ffs f1 = ffs(alpha, tb::bt_prc_q_al1, tb::bt_prc_q_dal1);
  const Ffs f2 = ffs(alpha, tb::bt_prc_q_al2, tb::bt_prc_q_dal2);
  const Ffs f3 = ffs(alpha, tb::bt_prc_q_al3, tb::bt_prc_q_dal3);
  const double b[7] = {f1.f, r / tb::bt_prc_q_b1, f2.fa, r, f3.fs, alpha, r / tb::bt_prc_q_b3};
  for (int k = 0; k < 7; ++k) base[k] = b[k];
}

double br_prc_q(double r, double sint, double cost, const double* w) {
  const double sint2 = sint * sint;
  const double cost2 = cost * cost;
  const double sc = sint * cost;
  const double alpha = sint2 / r;
  const double gamma = cost / (r * r);
  const PowPair u1{w[0], w[1]}, u2{w[2], w[3]}, u3{w[4], w[5]};
  const double u4 = w[6];
  const double d1 = sc * u1.first / (u1.second + 1.0);
  const double d2 = d1 * cost2;
  const double d3 = sc * u2.first / (u2.second + 1.0);
  const double d4 = d3 * cost2;
  const double d5 = sc * u3.first * u3.second / (u4 + 1.0);
  const double d6 = d5 * cost2;
  double arga = sq((alpha - tb::br_prc_q_al4) / tb::br_prc_q_dal4) + 1.0;
  double argg = 1.0 + sq(gamma / tb::br_prc_q_dg1);
  const double d7 = sc / arga / argg;
  const double d8 = d7 / arga;
  const double d9 = d8 / arga;
  const double d10 = d9 / arga;
  arga = sq((alpha - tb::br_prc_q_al5) / tb::br_prc_q_dal5) + 1.0;
  argg = 1.0 + sq(gamma / tb::br_prc_q_dg2);
  const double d11 = sc / arga / argg;
  const double d12 = d11 / arga;
  const double d13 = d12 / arga;
  const double d14 = d13 / arga;
  const double r4 = sq(r * r);
  const double d15 = sc / (r4 + sq(sq(tb::br_prc_q_c1)));
  const double d16 = sc / (r4 + sq(sq(tb::br_prc_q_c2))) * cost2;
  const double d17 = sc / (r4 + sq(sq(tb::br_prc_q_c3))) * cost2 * cost2;
  const Ffs f6 = ffs(alpha, tb::br_prc_q_al6, tb::br_prc_q_dal6);
  const double d18 = sc * f6.fs / (1.0 + sq((r - 1.2) / tb::br_prc_q_drm));
  return tb::br_prc_q_a1 * d1 + tb::br_prc_q_a2 * d2 + tb::br_prc_q_a3 * d3 + tb::br_prc_q_a4 * d4 +
         tb::br_prc_q_a5 * d5 + tb::br_prc_q_a6 * d6 + tb::br_prc_q_a7 * d7 + tb::br_prc_q_a8 * d8 +
         tb::br_prc_q_a9 * d9 + tb::br_prc_q_a10 * d10 + tb::br_prc_q_a11 * d11 + tb::br_prc_q_a12 * d12 +
         tb::br_prc_q_a13 * d13 + tb::br_prc_q_a14 * d14 + tb::br_prc_q_a15 * d15 + tb::br_prc_q_a16 * d16 +
         tb::br_prc_q_a17 * d17 + tb::br_prc_q_a18 * d18;
}

double bt_prc_q(double r, double sint, double cost, const double* w) {
  const double sint2 = sint * sint;
  const double cost2 = cost * cost;
  const double alpha = sint2 / r;
  const double gamma = cost / (r * r);
  const PowPair u1{w[0], w[1]}, u2{w[2], w[3]}, u3{w[4], w[5]};
  const double u4 = w[6];
  const double d1 = u1.first / (u1.second + 1.0);
  const double d2 = d1 * cost2;
  const double d3 = u2.first / u2.second;
  const double d4 = d3 * cost2;
  const double d5 = u3.first * u3.second / (u4 + 1.0);
  const double d6 = d5 * cost2;
  const Ffs f = ffs(gamma, 0.0, tb::bt_prc_q_dg1);
  const double fcc = 1.0 + sq((alpha - tb::bt_prc_q_al4) / tb::bt_prc_q_dal4);
  const double d7 = 1.0 / fcc * f.fs;
  const double d8 = d7 / fcc;
  const double d9 = d8 / fcc;
  const double d10 = d9 / fcc;
  const double arga = 1.0 + sq((alpha - tb::bt_prc_q_al5) / tb::bt_prc_q_dal5);
  const double argg = 1.0 + sq(gamma / tb::bt_prc_q_dg2);
  const double d11 = 1.0 / arga / argg;
  const double d12 = d11 / arga;
  const double d13 = d12 / arga;
  const double d14 = d13 / arga;
  const double r4 = sq(r * r);
  const double d15 = 1.0 / (r4 + sq(tb::bt_prc_q_c1));
  const double d16 = cost2 / (r4 + sq(tb::bt_prc_q_c2));
  const double d17 = cost2 * cost2 / (r4 + sq(tb::bt_prc_q_c3));
  return tb::bt_prc_q_a1 * d1 + tb::bt_prc_q_a2 * d2 + tb::bt_prc_q_a3 * d3 + tb::bt_prc_q_a4 * d4 +
         tb::bt_prc_q_a5 * d5 + tb::bt_prc_q_a6 * d6 + tb::bt_prc_q_a7 * d7 + tb::bt_prc_q_a8 * d8 +
         tb::bt_prc_q_a9 * d9 + tb::bt_prc_q_a10 * d10 + tb::bt_prc_q_a11 * d11 + tb::bt_prc_q_a12 * d12 +
         tb::bt_prc_q_a13 * d13 + tb::bt_prc_q_a14 * d14 + tb::bt_prc_q_a15 * d15 + tb::bt_prc_q_a16 * d16 +
         tb::bt_prc_q_a17 * d17;
}

const SinCos quad_step = sin_cos(tb::prc_quad_d);

// b_r and b_theta of the quadrupole at (r, theta) and their differences
// over r +- d and theta +- d, the 42 powers of the six evaluations in one
// array call.
struct QuadParts {
  double br, bt, dbrr, dbtt;
};
QuadParts quad_parts(double r, double d, double sint, double cost) {
  const double dd = tb::prc_quad_dd;
  const double rr[3] = {r, r + d, r - d};
  const StepTurn turn = turned(sint, cost, quad_step);
  const SinCos at[3] = {{sint, cost}, turn.plus, turn.minus};
  double base[42], expo[42], x[42], w[42];
  for (int k = 0; k < 3; ++k) {
    br_prc_q_bases(rr[k], sint, base + 7 * k);
    bt_prc_q_bases(r, at[k].s, base + 21 + 7 * k);
    for (int j = 0; j < 7; ++j) {
      expo[7 * k + j] = br_prc_q_expo[j];
      expo[21 + 7 * k + j] = bt_prc_q_expo[j];
    }
  }
  pow_exponents(base, expo, x, 42);
  vm::exp_n(x, w, 42);
  QuadParts q;
  q.br = br_prc_q(r, sint, cost, w);
  q.dbrr = (br_prc_q(rr[1], sint, cost, w + 7) - br_prc_q(rr[2], sint, cost, w + 14)) / dd;
  q.bt = bt_prc_q(r, sint, cost, w + 21);
  q.dbtt = (bt_prc_q(r, at[1].s, at[1].c, w + 28) - bt_prc_q(r, at[2].s, at[2].c, w + 35)) / dd;
  return q;
}

// The quadrupole part of the partial ring current (PRC_QUAD): its field from
// b_r and b_theta of its cos(phi) mode; near the axis (sin(theta) <= 0.01)
// from the values at sin(theta) = 0.01.
V3 prc_quad(const V3& p) {
  const double d = tb::prc_quad_d;
  const double ds = tb::prc_quad_ds;
  const double dc = tb::prc_quad_dc;
  const double rho2 = p.x * p.x + p.y * p.y;
  const double r = std::sqrt(rho2 + p.z * p.z);
  const double rho = std::sqrt(rho2);
  const double sint = rho / r;
  const double cost = p.z / r;
  if (sint > ds) {
    const double cphi = p.x / rho;
    const double sphi = p.y / rho;
    const QuadParts q = quad_parts(r, d, sint, cost);
    const double br = q.br, bt = q.bt, dbrr = q.dbrr, dbtt = q.dbtt;
    return {sint * (br + (br + r * dbrr + dbtt) * sphi * sphi) + cost * bt,
            -sint * sphi * cphi * (br + r * dbrr + dbtt), (br * cost - bt * sint) * cphi};
  }
  const double st = ds;
  const double ct = p.z < 0.0 ? -dc : dc;
  const QuadParts q = quad_parts(r, d, st, ct);
  const double br = q.br, bt = q.bt, dbrr = q.dbrr, dbtt = q.dbtt;
  const double fcxy = r * dbrr + dbtt;
  const double rst2 = sq(r * st);
  return {(br * (p.x * p.x + 2.0 * p.y * p.y) + fcxy * p.y * p.y) / rst2 + bt * cost,
          -(br + fcxy) * p.x * p.y / rst2, (br * cost / st - bt) * p.x / r};
}

}  // namespace

// The conical current's field (Tsyganenko 1991), mode n, at spherical
// (r, theta, phi) of the cone frame: b_theta, b_phi.  tan(theta/2) and
// cot(theta/2) come from the half angle itself: sin/(1+cos) and sin/(1-cos)
// lose every digit near theta = pi and theta = 0.
void conical_field(double r, double theta, double phi, int n, double theta0, double dt, double& btheta,
             double& bphi) {
  cone_field(r, theta, sin_cos(0.5 * theta), sin_cos(phi), n, theta0, dt, cone_edges(theta0, dt), btheta,
             bphi);
}

namespace {

// conical_field with the half polar angle's and the azimuth's sines and
// cosines given, and the tangents of the layer's half edges.
void cone_field(double r, double theta, SinCos half, SinCos fi, int n, double theta0, double dt,
                ConeEdges edges, double& btheta, double& bphi) {
  const double ro = r * (2.0 * half.s * half.c);
  const double tg = half.s / half.c;
  const double ctg = half.c / half.s;
  const double tetanp = theta0 + dt;
  const double tetanm = theta0 - dt;
  const double tgp = edges.tgp, tgm = edges.tgm;
  const double tgm2 = tgm * tgm, tgp2 = tgp * tgp;
  double cosm1 = 1.0, sinm1 = 0.0, tm = 1.0, tgm2m = 1.0, tgp2m = 1.0;
  double btn = 0.0, bpn = 0.0;
  for (int m = 1; m <= n; ++m) {
    tm *= tg;
    const double ccos = cosm1 * fi.c - sinm1 * fi.s;
    const double ssin = sinm1 * fi.c + cosm1 * fi.s;
    cosm1 = ccos;
    sinm1 = ssin;
    double tt = 0.0, dtt = 0.0;
    if (theta < tetanm) {
      tt = tm;
      dtt = 0.5 * m * tm * (tg + ctg);
    } else if (theta < tetanp) {
      tgm2m *= tgm2;
      const double fc = 1.0 / (tgp - tgm);
      const double fc1 = 1.0 / (2 * m + 1);
      const double tgm2m1 = tgm2m * tgm;
      const double tg21 = 1.0 + tg * tg;
      tt = fc * (tm * (tgp - tg) + fc1 * (tm * tg - tgm2m1 / tm));
      dtt = 0.5 * m * fc * tg21 * (tm / tg * (tgp - tg) - fc1 * (tm - tgm2m1 / (tm * tg)));
    } else {
      tgp2m *= tgp2;
      tgm2m *= tgm2;
      const double fc = 1.0 / (tgp - tgm);
      const double fc1 = 1.0 / (2 * m + 1);
      tt = fc * fc1 * (tgp2m * tgp - tgm2m * tgm) / tm;
      dtt = -tt * m * 0.5 * (tg + ctg);
    }
    btn = m * tt * ccos / ro;
    bpn = -dtt * ssin / r;
  }
  btheta = btn * 800.0;
  bphi = bpn * 800.0;
}

}  // namespace

Tilt make_tilt(double ps) {
  Tilt t;
  t.ps = ps;
  vm::sin_cos(ps, &t.sps, &t.cps);
  // The two turning factors of each shield: entries 49-50 of the dipole
  // shield, 85-86 of the 86-entry tables.
  const double* factors[shield_count] = {tb::shlcar3x3_a + 48,  tb::birk_tot_sh11 + 84,
                                         tb::birk_tot_sh12 + 84, tb::birk_tot_sh21 + 84,
                                         tb::birk_tot_sh22 + 84, tb::full_rc_c_sy + 84,
                                         tb::full_rc_c_pr + 84};
  // All 14 turning angles in one array call.
  double arg[2 * shield_count], sn[2 * shield_count], cs[2 * shield_count];
  for (int id = 0; id < shield_count; ++id) {
    for (int k = 0; k < 2; ++k) arg[2 * id + k] = ps * factors[id][k];
  }
  vm::sin_cos_n(arg, sn, cs, 2 * shield_count);
  for (int id = 0; id < shield_count; ++id) {
    for (int k = 0; k < 2; ++k) {
      t.turn_s[id][k] = sn[2 * id + k];
      t.turn_c[id][k] = cs[2 * id + k];
    }
  }
  return t;
}

V3 dipole(const Tilt& t, const V3& p) {
  const double pp = p.x * p.x;
  const double u = p.z * p.z;
  const double v = 3.0 * p.z * p.x;
  const double tt = p.y * p.y;
  const double r = std::sqrt(pp + tt + u);
  const double q = 30115.0 / (r * r * r * r * r);
  return {q * ((tt + u - 2.0 * pp) * t.sps - v * t.cps), -3.0 * p.y * q * (p.x * t.sps + p.z * t.cps),
          q * ((pp + tt - 2.0 * u) * t.cps - v * t.sps)};
}

void tail_modes(const Tilt& t, const Shape& s, const V3& p, V3& b1, V3& b2) {
  terms::Field<double> f1, f2;
  terms::tail_modes(t, s, p.x, p.y, p.z, f1, f2, ScalarRuns{});
  b1 = {f1.x, f1.y, f1.z};
  b2 = {f2.x, f2.y, f2.z};
}

namespace {

// The cones of both systems in their frames, without their shields.
// pairs: the cones deformed for each system and mode at 2 (numb - 1) +
// mode - 1, or nullptr.
void birkeland_cones(const BirkFrame& f1, const BirkFrame& f2, bool mode2, const ConePair* pairs,
                     V3& r11, V3& r12, V3& r21, V3& r22) {
  auto pair = [pairs](int k) { return pairs != nullptr ? pairs + k : nullptr; };
  r11 = birk_mode(f1, 1, pair(0));
  if (mode2) r12 = birk_mode(f1, 2, pair(1));
  r21 = birk_mode(f2, 1, pair(2));
  if (mode2) r22 = birk_mode(f2, 2, pair(3));
}

// SRC_PRC in the SM frame of the scaled position, then back to GSM, without
// the shields.
void ring_current_loops(const Tilt& t, const Shape& s, const V3& p, V3& src, V3& prc) {
  const double xt = p.x * t.cps - p.z * t.sps;
  const double zt = p.z * t.cps + p.x * t.sps;
  const V3 ps_sy{xt / s.sc_sy, p.y / s.sc_sy, zt / s.sc_sy};
  const V3 ps_pr{xt / s.sc_pr, p.y / s.sc_pr, zt / s.sc_pr};
  const V3 bs = symmetric_field(ap, ps_sy);
  const V3 bas = symmetric_field(apprc, ps_pr);
  const SinCos ph = sin_cos(s.phi);
  const V3 pr{ps_pr.x * ph.c - ps_pr.y * ph.s, ps_pr.x * ph.s + ps_pr.y * ph.c, ps_pr.z};
  const V3 bqr = prc_quad(pr);
  const V3 bq{bqr.x * ph.c + bqr.y * ph.s, -bqr.x * ph.s + bqr.y * ph.c, bqr.z};
  const V3 bp = bas + bq;
  auto to_gsm = [&](const V3& b) -> V3 {
    return {b.x * t.cps + b.z * t.sps, b.y, b.z * t.cps - b.x * t.sps};
  };
  src = to_gsm(bs);
  prc = to_gsm(bp);
}

}  // namespace

const TailRates tail_rates_1 = tail_rates(tb::unwarped_a1);
const TailRates tail_rates_2 = tail_rates(tb::unwarped_a2);

const BoxRates shield_rates[shield_count] = {
    box_rates(tb::shlcar3x3_a, 37, 40),  box_rates(tb::birk_tot_sh11, 73, 76),
    box_rates(tb::birk_tot_sh12, 73, 76), box_rates(tb::birk_tot_sh21, 73, 76),
    box_rates(tb::birk_tot_sh22, 73, 76), box_rates(tb::full_rc_c_sy, 73, 76),
    box_rates(tb::full_rc_c_pr, 73, 76)};
const double* const shield_tables[shield_count] = {
    tb::shlcar3x3_a,   tb::birk_tot_sh11, tb::birk_tot_sh12, tb::birk_tot_sh21,
    tb::birk_tot_sh22, tb::full_rc_c_sy,  tb::full_rc_c_pr};

ShieldSetup shield_setup(const Tilt& t, const Shape& s, Needs needs) {
  ShieldSetup su;
  su.tilt = &t;
  su.mode2 = needs.birkeland_mode2;
  const double x_sc[shield_count] = {0.0,
                                     s.xkappa1 - 1.1, s.xkappa1 - 1.1, s.xkappa2 - 1.0,
                                     s.xkappa2 - 1.0, s.sc_sy - 1.0, s.sc_pr - 1.0};
  for (int id = 0; id < shield_count; ++id) {
    su.x_sc[id] = x_sc[id];
    su.fac[id] = (x_sc[id] + 1.0) * (x_sc[id] + 1.0) * (x_sc[id] + 1.0);
  }
  return su;
}

ShieldFields shields(const ShieldSetup& su, const V3& p) {
  ShieldFields out;
  terms::Field<double> f[shield_count] = {};
  terms::all_shields(su, p.x, p.y, p.z, f, ScalarRuns{});
  for (int id = 0; id < shield_count; ++id) out.f[id] = {f[id].x, f[id].y, f[id].z};
  return out;
}

Sources unshielded_sources(const Tilt& t, const Shape& s, const V3& p, Needs needs,
                           const LaneParts* given) {
  Sources out;
  if (given != nullptr) {
    out.t1 = given->t1;
    out.t2 = given->t2;
    birkeland_cones(given->f1, given->f2, needs.birkeland_mode2, given->pairs, out.r11, out.r12,
                    out.r21, out.r22);
  } else {
    tail_modes(t, s, p, out.t1, out.t2);
    const ScalarRuns el;
    const BirkFrame f1 = terms::birk_frame(1, t, s.xkappa1, p.x, p.y, p.z, el);
    const BirkFrame f2 = terms::birk_frame(2, t, s.xkappa2, p.x, p.y, p.z, el);
    birkeland_cones(f1, f2, needs.birkeland_mode2, nullptr, out.r11, out.r12, out.r21, out.r22);
  }
  ring_current_loops(t, s, p, out.src, out.prc);
  return out;
}

void add_shields(Sources& s, const ShieldFields& sh, Needs needs) {
  s.cf = sh.f[shield_dipole];
  s.r11 = s.r11 + sh.f[shield_r11];
  if (needs.birkeland_mode2) s.r12 = s.r12 + sh.f[shield_r12];
  s.r21 = s.r21 + sh.f[shield_r21];
  if (needs.birkeland_mode2) s.r22 = s.r22 + sh.f[shield_r22];
  s.src = s.src + sh.f[shield_src];
  s.prc = s.prc + sh.f[shield_prc];
}

Sources all_sources(const Tilt& t, const Shape& s, const V3& p, Needs needs) {
  Sources out = unshielded_sources(t, s, p, needs, nullptr);
  add_shields(out, shields(shield_setup(t, s, needs), p), needs);
  return out;
}

Magnetopause magnetopause_sigma(const Tilt& t, const V3& p, double rh0, double rh2, double am,
                                double x0) {
  const double r = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
  double xss = p.x, zss = p.z;
  Magnetopause out;
  out.converged = false;
  for (int step = 0; step < max_unwarp_steps; ++step) {
    const double xsold = xss, zsold = zss;
    const double rh = rh0 + rh2 * sq(zss / r);
    const double rrh = r / rh;
    const double sinpsas = t.sps / pow1(1.0 + rrh * rrh * rrh, 0.33333333);
    const double cospsas = std::sqrt(1.0 - sinpsas * sinpsas);
    zss = p.x * sinpsas + p.z * cospsas;
    xss = p.x * cospsas - p.z * sinpsas;
    const double dd = std::fabs(xss - xsold) + std::fabs(zss - zsold);
    if (dd <= 1.E-6) {
      out.converged = true;
      break;
    }
  }
  const double rho2 = p.y * p.y + zss * zss;
  const double asq = am * am;
  double xmxm = am + xss - x0;
  if (xmxm < 0.0) xmxm = 0.0;
  const double axx0 = xmxm * xmxm;
  const double aro = asq + rho2;
  out.sigma = std::sqrt((aro + axx0 + std::sqrt(sq(aro + axx0) - 4.0 * asq * axx0)) / (2.0 * asq));
  return out;
}

}  // namespace qeb2g::t01
