// Elementary source fields of the 1996 model's field-aligned current systems.
//
// The Region-1 and Region-2 current fields are linear combinations of these
// analytic fields; the shielding fields of the ring current and the tail
// modes use the same box-harmonic sum.  Every function is pure: double
// precision, no state, no allocation.  Positions are in Earth radii in the
// caller's Cartesian frame; results are field components in that frame, in
// the units the callers' coefficients turn into nanotesla; angles in radians.
//
// Reference: N. A. Tsyganenko, "Modeling the Earth's magnetospheric magnetic
// field confined within a realistic magnetopause", J. Geophys. Res. 100, 5599
// (1995); N. A. Tsyganenko and D. P. Stern, "Modeling the global magnetic
// field of the large-scale Birkeland current systems", J. Geophys. Res. 101,
// 27187 (1996).
#pragma once

#include <cmath>

#include "t96/pack2.hpp"
#include "t96/vec.hpp"

namespace qeb2g::t96 {

// loop_field: field of a circular current loop.
//   x, y, z   point, RE, in the loop's frame (loop centred at the origin in the
//             x-y plane, axis along z)
//   a         loop radius, RE
// Returns the field (bx, by, bz) for a current factor mu0 I / (2 pi) = 1.
// Notes: the complete elliptic integrals K and E use the polynomial-plus-
//   logarithm approximations (error below 2e-8) in the complementary
//   parameter.  For rho = sqrt(x^2 + y^2) <= 1e-6 a near-axis form of the
//   radial factor is used, with pi stored as 3.141592654.  Undefined on the
//   wire itself.
// Reference: Abramowitz & Stegun, Handbook of Mathematical Functions, 17.3.34
//   (K) and 17.3.36 (E).
Vec3 loop_field(double x, double y, double z, double a);

// crossed_loops_field: two loops of radius a sharing a diameter on the x axis,
//   centred at x = xc and turned by +alpha and -alpha about the x axis out of
//   the x-y plane.
//   x, y, z   point, RE
//   xc        x of the common centre, RE
//   a         loop radius, RE
//   alpha     inclination of each loop to the x-y plane, radians
// Returns the sum of the two loops' fields (unit current factor each).
Vec3 crossed_loops_field(double x, double y, double z, double xc, double a, double alpha);

// A pair of crossed loops with the cosine and sine of its inclination
// evaluated ahead (for loops fixed in a model, once at load time).
struct CrossedLoops {
  double xc, a;  // centre offset and radius, RE
  double ca, sa; // cos(alpha), sin(alpha)
};

// crossed_loops: the loops (xc, a, alpha), with the library's own cos and
//   sin of alpha (never values folded by the compiler, which could differ in
//   the last bit).
CrossedLoops crossed_loops(double xc, double a, double alpha);

// crossed_loops_field for prepared loops: the same arithmetic.
Vec3 crossed_loops_field(double x, double y, double z, const CrossedLoops& c);

// four_loops_field: four loops placed symmetrically about the planes y = 0
//   and z = 0.
//   x, y, z     point, RE
//   xc, yc, zc  centre of the first loop, RE (the others at (xc, -yc, zc),
//               (xc, -yc, -zc), (xc, yc, -zc))
//   a           loop radius, RE
//   theta, phi  orientation of the first loop's normal, radians
// Returns the sum of the four loops' fields (unit current factor each).
Vec3 four_loops_field(double x, double y, double z, double xc, double yc, double zc, double a,
                      double theta, double phi);

// A four-loop system with the cosines and sines of its orientation angles
// evaluated ahead (for systems fixed in a model, once at load time).
struct FourLoops {
  double xc, yc, zc, a;  // centre of the first loop and radius, RE
  double ct, st;         // cos(theta), sin(theta)
  double cp, sp;         // cos(phi), sin(phi)
};

// four_loops: the system (xc, yc, zc, a, theta, phi), with the library's own
//   cos and sin of the angles (as for crossed_loops).
FourLoops four_loops(double xc, double yc, double zc, double a, double theta, double phi);

// four_loops_field for a prepared system: the same arithmetic.
Vec3 four_loops_field(double x, double y, double z, const FourLoops& f);

// Fields of three unit point dipoles at one place, along x, y and z.
struct DipoleTriple {
  Vec3 x;  // x-directed dipole: (bxx, byx, bzx)
  Vec3 y;  // y-directed dipole: (bxy, byy, bzy)
  Vec3 z;  // z-directed dipole: (bxz, byz, bzz)
};

// The six distinct components of the fields of x-, y- and z-directed unit
// dipoles, for a double or a Pack2 (two points at once, the same arithmetic
// in each lane).
template <class T>
struct DipoleComponents {
  T bxx, byx, bzx, byy, bzy, bzz;
};

// dipole_components: the components of dipole_triple_field.
//   x, y, z   point minus the dipoles' position, RE
// Notes: dipole moment 30574 (nT RE^3); r2 = x^2 + y^2 + z^2,
//   k = 30574 / (r2^2 sqrt(r2)), bxx = k (3 x^2 - r2), byx = 3 k x y, ...
template <class T>
struct DipoleScale {
  T r2, k;
};

// dipole_scale: its distance factors r2 and k alone (the square root and the
// division, which callers with many dipoles evaluate for all of them first).
template <class T>
inline DipoleScale<T> dipole_scale(T x, T y, T z) {
  using std::sqrt;
  constexpr double moment = 30574.0;  // nT RE^3
  const T r2 = x * x + y * y + z * z;
  return {r2, T(moment) / (r2 * r2 * sqrt(r2))};
}

// dipole_components from the distance factors of the same point.
template <class T>
inline DipoleComponents<T> dipole_components(T x, T y, T z, const DipoleScale<T>& s) {
  const T r2 = s.r2, k = s.k;
  const T k3 = T(3.0) * k;
  return {k * (T(3.0) * (x * x) - r2), k3 * x * y, k3 * x * z,
          k * (T(3.0) * (y * y) - r2), k3 * y * z, k * (T(3.0) * (z * z) - r2)};
}

template <class T>
inline DipoleComponents<T> dipole_components(T x, T y, T z) {
  return dipole_components(x, y, z, dipole_scale(x, y, z));
}

// dipole_triple_field: fields of x-, y- and z-directed point dipoles.
//   x, y, z   point minus the dipoles' position, RE
// Returns the three fields; the mixed entries are the same stored values
//   (byx = bxy, bzx = bxz, bzy = byz).
// Notes: dipole moment 30574 (nT RE^3).  Undefined at the dipoles' position.
//   Defined here, inline: the Region-1 expansion evaluates it many times per
//   point, and its independent calls then overlap.
inline DipoleTriple dipole_triple_field(double x, double y, double z) {
  const DipoleComponents<double> c = dipole_components(x, y, z);
  return {{c.bxx, c.byx, c.bzx}, {c.byx, c.byy, c.bzy}, {c.bzx, c.bzy, c.bzz}};
}

// dipole_line_field: field of x-directed dipoles spread along the z axis.
//   x, y, z   point, RE
//   mode      0: moment density of one sign for z > 0 and the opposite sign
//             for z < 0; any other value: density growing linearly with z
// Returns the field.  Undefined on the z axis (rho = 0).
Vec3 dipole_line_field(double x, double y, double z, int mode);

// conical_harmonics: the first n conical harmonic fields.
//   x, y, z   point, RE (spherical angles theta from +z, phi from +x)
//   n         number of harmonics (the callers pass 5)
//   cb        written: cb[m - 1] is harmonic m (cos m phi ...), m = 1..n;
//             nothing else is touched
// Notes: cos(m phi), sin(m phi) by recurrence, tan(theta/2)^m and
//   cot(theta/2)^m as running products.  Undefined on the z axis.
void conical_harmonics(double x, double y, double z, int n, Vec3 cb[]);

// box_harmonic_shield: shielding field as a sum of exponential-trigonometric
//   (box) harmonics, two sets of n x n terms, two amplitudes per term.
//   psi       dipole tilt angle, radians
//   x, y, z   point, RE
//   n         number of y and of z scales per set
//   a         amplitudes a[0..4n^2-1] (amplitude l at a[l - 1]), l =
//             2((j-1) n^2 + (i-1) n + (k-1)) + t for set j, y scale i, z scale
//             k, term t
//   p, r      y and z scales of set 1, n each, RE
//   q, s      y and z scales of set 2, n each, RE
// Returns the shielding field.
// Notes: set 1 terms carry factors 1 and cos(psi), set 2 terms sin(psi) and
//   sin(psi) (4 cos^2(psi) - 1) = sin(3 psi); psi = 0 leaves set 2 adding
//   zeros.
Vec3 box_harmonic_shield(double psi, double x, double y, double z, int n, const double* a,
                         const double* p, const double* r, const double* q, const double* s);

// A box-harmonic shielding table: n, the amplitudes and scales as for
// box_harmonic_shield, and the exponent rates derived from the scales,
// g1[(i-1) n + (k-1)] = sqrt(1/p_i^2 + 1/r_k^2) and g2[(i-1) n + (k-1)] =
// sqrt(1/q_i^2 + 1/s_k^2) (the same bits as evaluating them per call).  The
// model's five shields are in t96/box_shields.hpp.
struct BoxShieldTable {
  int n;
  const double* a;
  const double* p;
  const double* r;
  const double* q;
  const double* s;
  const double* g1;
  const double* g2;
};

// box_harmonic_shield with a prepared table: the same sum, without the n^2
//   square roots of the exponent rates per set.
Vec3 box_harmonic_shield(double psi, double x, double y, double z, const BoxShieldTable& t);

// box_harmonic_sum: the sum of box_harmonic_shield for a tilt given by its
//   cosine cps and sine sps (used where the caller has the sine only and takes
//   the cosine as sqrt(1 - sps^2)).  Other arguments as box_harmonic_shield.
Vec3 box_harmonic_sum(double cps, double sps, double x, double y, double z, const BoxShieldTable& t);
Vec3 box_harmonic_sum(double cps, double sps, double x, double y, double z, int n, const double* a,
                      const double* p, const double* r, const double* q, const double* s);

// A box-harmonic shielding table of n = N laid out for two lanes: everything
// of set 1 in lane 0 (entry [0]) and the matching value of set 2 in lane 1
// (entry [1]), so that the two sets' terms of one scale pair are evaluated
// together.  y scales pq[i] = (p[i], q[i]), z scales rs[k] = (r[k], s[k]),
// exponent rates g[m] = (g1[m], g2[m]) and the two amplitudes of each term,
// a1[m] = (a[2m], a[2M + 2m]) and a2[m] = (a[2m + 1], a[2M + 2m + 1]),
// for the pair m = i N + k, i, k = 0..N-1, M = N^2.
template <int N>
struct BoxShieldLanes {
  double pq[N][2], rs[N][2];
  double g[N * N][2];
  double a1[N * N][2], a2[N * N][2];
};

// One term of the box-harmonic sum (SHLCAR3X3, Tsyganenko 1995, eq. 12's
// Cartesian harmonics): fx g e cy za, fy e / pq sy za, fz e / rs cy zb, with
// e = exp(x g), (cy, sy) the cosine and sine of y / pq, (za, zb) the sine and
// cosine of z / r (set 1) or the cosine and sine of z / s (set 2), and
// (fx, fy, fz) the set's factors (-1, 1, -1) or (-sps, sps, sps).  For the
// two sets of one point in Pack2 lanes (S = T) or one set at four points (S
// a double).
template <class T, class S>
Components<T> box_harmonic_term(S fx, S fy, S fz, S g, S pq, S rs, T e, T cy, T sy, T za, T zb) {
  return {fx * g * e * cy * za, fy * e / pq * sy * za, fz * e / rs * cy * zb};
}

// box_shield_lanes: the lanes of table t (t.n must be N); a constant
// expression for the model's fixed tables.
template <int N>
constexpr BoxShieldLanes<N> box_shield_lanes(const BoxShieldTable& t) {
  constexpr int M = N * N;
  BoxShieldLanes<N> l{};
  for (int i = 0; i < N; ++i) {
    l.pq[i][0] = t.p[i];
    l.pq[i][1] = t.q[i];
    l.rs[i][0] = t.r[i];
    l.rs[i][1] = t.s[i];
  }
  for (int m = 0; m < M; ++m) {
    l.g[m][0] = t.g1[m];
    l.g[m][1] = t.g2[m];
    l.a1[m][0] = t.a[2 * m];
    l.a1[m][1] = t.a[2 * M + 2 * m];
    l.a2[m][0] = t.a[2 * m + 1];
    l.a2[m][1] = t.a[2 * M + 2 * m + 1];
  }
  return l;
}

// box_harmonic_sum with a table in lanes: the same sum, the same bits.
// Defined for N = 1 to 4.
template <int N>
Vec3 box_harmonic_sum(double cps, double sps, double x, double y, double z, const BoxShieldLanes<N>& t);

}  // namespace qeb2g::t96
