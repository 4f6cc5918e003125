// Interconnection (penetrated interplanetary) field of the 1996 model.

#include "t96/interconnection.hpp"

#include <cmath>

#include "t96/one_based.hpp"
#include "t96/vmath.hpp"
#include "t96/tables/interconnection.hpp"

namespace qeb2g::t96 {

namespace {

constexpr OneBased A(tables::interconnection);

// Reciprocal scale lengths rp(i) = 1 / P(i) = 1 / A(9 + i) and rr(k) =
// 1 / R(k) = 1 / A(12 + k), RE^-1.  IEEE division is exact-rounded, so these
// are the very values a first-call computation would give.
struct Reciprocals {
  double rp[3];
  double rr[3];
};

constexpr Reciprocals reciprocals = {
    {1.0 / A(10), 1.0 / A(11), 1.0 / A(12)},
    {1.0 / A(13), 1.0 / A(14), 1.0 / A(15)},
};

}  // namespace

Vec3 interconnection_field(double x, double y, double z) {
  const OneBased rp(reciprocals.rp);
  const OneBased rr(reciprocals.rr);

  // The factors of one index alone, and the exponentials, evaluated ahead of
  // the sum, each kind in one run.
  // Angles y rp(1..3) then z rr(1..3); sines s, cosines c.
  double angle[6], s[6], c[6], sq[9], xsq[9], e[9];
  for (int m = 1; m <= 3; ++m) {
    angle[m - 1] = y * rp(m);
    angle[m + 2] = z * rr(m);
  }
  vm::sin_cos_n(angle, s, c, 6);
  const double* sy = s;
  const double* sz = s + 3;
  const double* cy = c;
  const double* cz = c + 3;
  for (int i = 1; i <= 3; ++i) {
    for (int k = 1; k <= 3; ++k) {
      const int ik = 3 * (i - 1) + (k - 1);
      sq[ik] = std::sqrt(rp(i) * rp(i) + rr(k) * rr(k));
      xsq[ik] = x * sq[ik];
    }
  }
  vm::exp_n(xsq, e, 9);

  Vec3 b;
  int l = 0;
  for (int i = 1; i <= 3; ++i) {
    for (int k = 1; k <= 3; ++k) {
      const int ik = 3 * (i - 1) + (k - 1);
      const Components<double> h =
          interconnection_term(sq[ik], rp(i), rr(k), e[ik], cy[i - 1], sy[i - 1], cz[k - 1], sz[k - 1]);
      ++l;
      b.x = b.x + A(l) * h.x;
      b.y = b.y + A(l) * h.y;
      b.z = b.z + A(l) * h.z;
    }
  }
  return b;
}

}  // namespace qeb2g::t96
