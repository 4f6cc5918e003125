// Small value type for the field sources of the 1996 model: three Cartesian
// components (a position in RE or a field in the caller's units).
#pragma once

namespace qeb2g::t96 {

struct Vec3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

// Component-wise sum, difference and scaling; each component is one IEEE
// operation, so these give the same bits as writing the three lines out.
constexpr Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vec3& operator+=(Vec3& a, const Vec3& b) {
  a.x += b.x;
  a.y += b.y;
  a.z += b.z;
  return a;
}
constexpr Vec3 operator*(double s, const Vec3& v) { return {s * v.x, s * v.y, s * v.z}; }
// a where m, else b: the double form of the lane types' per-lane select.
constexpr Vec3 select(bool m, const Vec3& a, const Vec3& b) { return m ? a : b; }

}  // namespace qeb2g::t96
