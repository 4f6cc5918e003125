// Interconnection (penetrated interplanetary) field of the 1996 model.

#include "t96/interconnection.hpp"

#include <cmath>

#include "t96/vmath.hpp"
#include "t96/tables/interconnection.hpp"

namespace qeb2g::t96 {

namespace {

constexpr const double* A = tables::interconnection;

// Reciprocal scale lengths rp[i] = 1 / P[i] = 1 / A[9 + i] and rr[k] =
// 1 / R[k] = 1 / A[12 + k], i, k = 0..2, RE^-1.  IEEE division is exact-rounded, so these
// are the very values a first-call computation would give.
struct Reciprocals {
  double rp[3];
  double rr[3];
};

constexpr Reciprocals reciprocals = {
    {1.0 / A[9], 1.0 / A[10], 1.0 / A[11]},
    {1.0 / A[12], 1.0 / A[13], 1.0 / A[14]},
};

}  // namespace

Vec3 interconnection_field(double x, double y, double z) {
  const double* rp = reciprocals.rp;
  const double* rr = reciprocals.rr;

  // The factors of one index alone, and the exponentials, evaluated ahead of
  // the sum, each kind in one run.
  // Angles y rp[0..2] then z rr[0..2]; sines s, cosines c.
  double angle[6], s[6], c[6], sq[9], xsq[9], e[9];
  for (int m = 0; m < 3; ++m) {
    angle[m] = y * rp[m];
    angle[m + 3] = z * rr[m];
  }
  vm::sin_cos_n(angle, s, c, 6);
  const double* sy = s;
  const double* sz = s + 3;
  const double* cy = c;
  const double* cz = c + 3;
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 3; ++k) {
      const int ik = 3 * i + k;
      sq[ik] = std::sqrt(rp[i] * rp[i] + rr[k] * rr[k]);
      xsq[ik] = x * sq[ik];
    }
  }
  vm::exp_n(xsq, e, 9);

  // Term ik takes amplitude A[ik].
  Vec3 b;
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 3; ++k) {
      const int ik = 3 * i + k;
      const Components<double> h = interconnection_term(sq[ik], rp[i], rr[k], e[ik], cy[i], sy[i], cz[k], sz[k]);
      b.x = b.x + A[ik] * h.x;
      b.y = b.y + A[ik] * h.y;
      b.z = b.z + A[ik] * h.z;
    }
  }
  return b;
}

}  // namespace qeb2g::t96
