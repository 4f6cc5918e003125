// Elementary source fields of the 1996 model's field-aligned current systems:
// current loops, point dipoles, dipole lines, conical harmonics and the
// box-harmonic shielding sum.

#include "t96/elementary.hpp"

#include <cmath>
#include <limits>

#include "t96/field_terms.hpp"
#include "t96/loop_terms.hpp"
#include "t96/pack2.hpp"
#include "t96/vmath.hpp"

namespace qeb2g::t96 {

namespace {

// loop_field for two loops in lanes: the general form of beta when both
// lanes are off the axis, otherwise each lane by the scalar function.
Vec3x2 loop_field(Pack2 x, Pack2 y, Pack2 z, Pack2 a) {
  const LoopParts<Pack2> l = loop_parts(x, y, z, a);
  if (!all_greater(l.rho, kLoopAxis)) {
    return lanes(t96::loop_field(x.lane0(), y.lane0(), z.lane0(), a.lane0()),
                 t96::loop_field(x.lane1(), y.lane1(), z.lane1(), a.lane1()));
  }
  const Pack2 beta = loop_beta(l, z);
  const Components<Pack2> b = loop_from_beta(l, beta, x, y, a);
  return {b.x, b.y, b.z};
}

// Two loops of four_loops_field (tilted_loop) in the two lanes.
Vec3x2 tilted_loops(Pack2 dx, Pack2 dy, Pack2 zs, double a, double ct, double st, Pack2 cp, Pack2 sp) {
  const auto loop = [](Pack2 x, Pack2 y, Pack2 z, Pack2 r) { return loop_field(x, y, z, r); };
  return tilted_loop(dx, dy, zs, Pack2(a), Pack2(ct), Pack2(st), cp, sp, loop);
}

}  // namespace

Vec3 loop_field(double x, double y, double z, double a) {
  const LoopParts<double> l = loop_parts(x, y, z, a);
  const double beta = l.rho > kLoopAxis ? loop_beta(l, z) : loop_beta_near_axis(l, z, a);
  const Components<double> b = loop_from_beta(l, beta, x, y, a);
  return {b.x, b.y, b.z};
}

namespace {

// The library's own cos and sin: an angle read through a volatile, so that
// the compiler cannot evaluate a sine or cosine of a constant argument ahead
// (its correctly rounded value may differ in the last bit from the
// library's).
double opaque(double angle) {
  volatile double a = angle;
  return a;
}

}  // namespace

CrossedLoops crossed_loops(double xc, double a, double alpha) {
  const double al = opaque(alpha);
  return {xc, a, vm::cos(al), vm::sin(al)};
}

FourLoops four_loops(double xc, double yc, double zc, double a, double theta, double phi) {
  const double th = opaque(theta), ph = opaque(phi);
  return {xc, yc, zc, a, vm::cos(th), vm::sin(th), vm::cos(ph), vm::sin(ph)};
}

Vec3 crossed_loops_field(double x, double y, double z, double xc, double a, double alpha) {
  return crossed_loops_field(x, y, z, CrossedLoops{xc, a, vm::cos(alpha), vm::sin(alpha)});
}

Vec3 crossed_loops_field(double x, double y, double z, const CrossedLoops& c) {
  const CrossedFrames<double> f = crossed_frames(y, z, c.ca, c.sa);
  // The two loops in the two lanes.
  const Vec3x2 w = loop_field(Pack2(x - c.xc), Pack2::of(f.y1, f.y2), Pack2::of(f.z1, f.z2), Pack2(c.a));
  return crossed_sum(lane0(w), lane1(w), c.ca, c.sa);
}

Vec3 four_loops_field(double x, double y, double z, double xc, double yc, double zc, double a,
                      double theta, double phi) {
  return four_loops_field(
      x, y, z, FourLoops{xc, yc, zc, a, vm::cos(theta), vm::sin(theta), vm::cos(phi), vm::sin(phi)});
}

Vec3 four_loops_field(double x, double y, double z, const FourLoops& f) {
  // Each pair of loops in the two lanes of one tilted_loops.
  const auto pair = [&f](double dx, double dy1, double dy2, double zs, double cp, double sp) {
    const Vec3x2 b = tilted_loops(Pack2(dx), Pack2::of(dy1, dy2), Pack2(zs), f.a, f.ct, f.st, Pack2(cp),
                                  Pack2::of(sp, -sp));
    return LoopPair<Vec3>{lane0(b), lane1(b)};
  };
  return four_loops_of(x, y, z, f, pair);
}

Vec3 dipole_line_field(double x, double y, double z, int mode) {
  return dipole_line_terms<double, Vec3>(x, y, z, mode);
}

void conical_harmonics(double x, double y, double z, int n, Vec3 cb[]) {
  conical_harmonic_terms(x, y, z, n, cb);
}

namespace {

// The box-harmonic sum for n = N known at compile time,
//   B = sum over terms m of (A(2m + 1) + A(2m + 2) cos psi) h1(i, k)
//     + sum over terms m of (A(2M + 2m + 1) + A(2M + 2m + 2) (4 cos^2 psi - 1)) h2(i, k),
// term m = (i - 1) N + (k - 1) for i, k = 1..N, M = N^2, A(l) amplitude l,
// with e1 = vm::exp(x g1(i, k)), g1 = sqrt(1/p_i^2 + 1/r_k^2), and
//   h1 = (-g1 e1 cos(y/p_i) sin(z/r_k), e1/p_i sin(y/p_i) sin(z/r_k),
//         -e1/r_k cos(y/p_i) cos(z/r_k)),
// and with e2 = vm::exp(x g2(i, k)), g2 = sqrt(1/q_i^2 + 1/s_k^2), and
//   h2 = sin(psi) (-g2 e2 cos(y/q_i) cos(z/s_k), e2/q_i sin(y/q_i) cos(z/s_k),
//                  e2/s_k cos(y/q_i) sin(z/s_k)),
// each product A(l) (weight h) formed as written and the 4M of them added in
// the order of l.  Lanes: set 1 (p, r, g1, h1) in lane 0, set 2 (q, s, g2,
// h2) in lane 1.  The evaluation goes in passes: first
// every sine, cosine and exponential the sum needs, each once per distinct
// argument (y-scale trigonometry per i, z-scale trigonometry per k, one
// exponential per scale pair), then the term vectors and their amplitude
// products, then the sum in the order of the formula.  The passes let the
// library calls run back to back and the arithmetic of independent terms
// overlap.  Set 1 is computed in lane 0 and set 2 in lane 1, each term from
// the same operations as in a term-by-term transcription (a factor 1 or -1
// standing where set 1 has no sin(psi) is exact), so the result has the same
// bits.
template <int N>
Vec3 box_sum(double cps, double sps, double x, double y, double z, const BoxShieldLanes<N>& t) {
  constexpr int M = N * N;  // scale pairs per set; pair m = (i - 1) N + (k - 1)

  // cy[i] = (cos(y / p_i), cos(y / q_i)), sy[i] the sines; za[k] =
  // (sin(z / r_k), cos(z / s_k)), zb[k] = (cos(z / r_k), sin(z / s_k)).
  // The 4N angles (y / p_i, y / q_i) for each i, then (z / r_k, z / s_k)
  // for each k, in one run.
  double angle[2 * N][2], sine[2 * N][2], cosine[2 * N][2];
  for (int i = 0; i < N; ++i) {
    (Pack2(y) / Pack2::load(t.pq[i])).store(angle[i]);
    (Pack2(z) / Pack2::load(t.rs[i])).store(angle[N + i]);
  }
  vm::sin_cos_n(angle[0], sine[0], cosine[0], 4 * N);
  double cy[N][2], sy[N][2], za[N][2], zb[N][2];
  for (int i = 0; i < N; ++i) {
    Pack2::load(sine[i]).store(sy[i]);
    Pack2::load(cosine[i]).store(cy[i]);
    Pack2::of(sine[N + i][0], cosine[N + i][1]).store(za[i]);
    Pack2::of(cosine[N + i][0], sine[N + i][1]).store(zb[i]);
  }
  // e[m] = (exp(x g1[m]), exp(x g2[m])), the 2M in one run.
  double xg[M][2], e[M][2];
  for (int m = 0; m < M; ++m) (Pack2(x) * Pack2::load(t.g[m])).store(xg[m]);
  vm::exp_n(xg[0], e[0], 2 * M);

  // Term vectors h (set 1: -g1 e1 cyp szr, e1 / p syp szr, -e1 / r cyp czr;
  // set 2: -sps g2 e2 cyq czs, sps e2 / q syq czs, sps e2 / s cyq szs), each
  // times its two amplitudes, the second after the weight cos(psi) (set 1)
  // or 4 cos^2(psi) - 1 (set 2).
  const double s3 = 4.0 * (cps * cps) - 1.0;  // sin(3 psi) / sin(psi)
  const Pack2 fx = Pack2::of(-1.0, -sps), fy = Pack2::of(1.0, sps), fz = Pack2::of(-1.0, sps);
  const Pack2 w = Pack2::of(cps, s3);
  double p1[3][M][2], p2[3][M][2];  // [component][m][set]
  for (int i = 0; i < N; ++i) {
    const Pack2 cyi = Pack2::load(cy[i]), syi = Pack2::load(sy[i]), pqi = Pack2::load(t.pq[i]);
    for (int k = 0; k < N; ++k) {
      const int m = i * N + k;
      const Components<Pack2> h = box_harmonic_term(fx, fy, fz, Pack2::load(t.g[m]), pqi, Pack2::load(t.rs[k]),
                                                    Pack2::load(e[m]), cyi, syi, Pack2::load(za[k]),
                                                    Pack2::load(zb[k]));
      const Pack2 hx = h.x, hy = h.y, hz = h.z;
      const Pack2 a1 = Pack2::load(t.a1[m]), a2 = Pack2::load(t.a2[m]);
      (a1 * hx).store(p1[0][m]);
      (a1 * hy).store(p1[1][m]);
      (a1 * hz).store(p1[2][m]);
      (a2 * (w * hx)).store(p2[0][m]);
      (a2 * (w * hy)).store(p2[1][m]);
      (a2 * (w * hz)).store(p2[2][m]);
    }
  }

  // The sum over l = 1 .. 4M: set 1's terms, then set 2's, each term's two
  // amplitudes in turn.
  Vec3 b;
  for (int j = 0; j < 2; ++j) {
    for (int m = 0; m < M; ++m) {
      b.x = b.x + p1[0][m][j];
      b.y = b.y + p1[1][m][j];
      b.z = b.z + p1[2][m][j];
      b.x = b.x + p2[0][m][j];
      b.y = b.y + p2[1][m][j];
      b.z = b.z + p2[2][m][j];
    }
  }
  return b;
}

}  // namespace

template <int N>
Vec3 box_harmonic_sum(double cps, double sps, double x, double y, double z, const BoxShieldLanes<N>& t) {
  return box_sum<N>(cps, sps, x, y, z, t);
}
template Vec3 box_harmonic_sum<1>(double, double, double, double, double, const BoxShieldLanes<1>&);
template Vec3 box_harmonic_sum<2>(double, double, double, double, double, const BoxShieldLanes<2>&);
template Vec3 box_harmonic_sum<3>(double, double, double, double, double, const BoxShieldLanes<3>&);
template Vec3 box_harmonic_sum<4>(double, double, double, double, double, const BoxShieldLanes<4>&);

// The model's shields use n = 2, 3 and 4; per-call buffers hold this many.
constexpr int box_max_n = 4;

Vec3 box_harmonic_sum(double cps, double sps, double x, double y, double z, const BoxShieldTable& t) {
  switch (t.n) {
    case 0: return {};
    case 1: return box_sum<1>(cps, sps, x, y, z, box_shield_lanes<1>(t));
    case 2: return box_sum<2>(cps, sps, x, y, z, box_shield_lanes<2>(t));
    case 3: return box_sum<3>(cps, sps, x, y, z, box_shield_lanes<3>(t));
    case 4: return box_sum<4>(cps, sps, x, y, z, box_shield_lanes<4>(t));
    default: {
      const double nan = std::numeric_limits<double>::quiet_NaN();
      return {nan, nan, nan};
    }
  }
}

Vec3 box_harmonic_sum(double cps, double sps, double x, double y, double z, int n, const double* a,
                      const double* p, const double* r, const double* q, const double* s) {
  double g1[box_max_n * box_max_n], g2[box_max_n * box_max_n];
  if (n >= 0 && n <= box_max_n) {
    for (int i = 0; i < n; ++i) {
      for (int k = 0; k < n; ++k) {
        g1[i * n + k] = std::sqrt(1.0 / (p[i] * p[i]) + 1.0 / (r[k] * r[k]));
        g2[i * n + k] = std::sqrt(1.0 / (q[i] * q[i]) + 1.0 / (s[k] * s[k]));
      }
    }
  }
  return box_harmonic_sum(cps, sps, x, y, z, BoxShieldTable{n, a, p, r, q, s, g1, g2});
}

Vec3 box_harmonic_shield(double psi, double x, double y, double z, int n, const double* a,
                         const double* p, const double* r, const double* q, const double* s) {
  return box_harmonic_sum(vm::cos(psi), vm::sin(psi), x, y, z, n, a, p, r, q, s);
}

Vec3 box_harmonic_shield(double psi, double x, double y, double z, const BoxShieldTable& t) {
  return box_harmonic_sum(vm::cos(psi), vm::sin(psi), x, y, z, t);
}

}  // namespace qeb2g::t96
