// Interconnection (penetrated interplanetary) field of the 1996 model.

#include "t96/interconnection.hpp"

#include <cmath>

#include "t96/one_based.hpp"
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

  // The z factors depend on k alone: computed once, not once per (i, k).
  double sz[3], cz[3];
  for (int k = 1; k <= 3; ++k) {
    sz[k - 1] = std::sin(z * rr(k));
    cz[k - 1] = std::cos(z * rr(k));
  }

  Vec3 b;
  int l = 0;
  for (int i = 1; i <= 3; ++i) {
    const double cy = std::cos(y * rp(i));
    const double sy = std::sin(y * rp(i));
    for (int k = 1; k <= 3; ++k) {
      const double sq = std::sqrt(rp(i) * rp(i) + rr(k) * rr(k));
      const double e = std::exp(x * sq);
      const double hx = -sq * e * cy * sz[k - 1];
      const double hy = rp(i) * e * sy * sz[k - 1];
      const double hz = -rr(k) * e * cy * cz[k - 1];
      ++l;
      b.x = b.x + A(l) * hx;
      b.y = b.y + A(l) * hy;
      b.z = b.z + A(l) * hz;
    }
  }
  return b;
}

}  // namespace qeb2g::t96
