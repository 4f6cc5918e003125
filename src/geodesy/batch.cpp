// Batch forms of the geodetic conversions and look angles on the worker pool.
#include <cstddef>

#include "exec/pool.hpp"
#include "qeb2g/geodesy.hpp"

namespace qeb2g::geodesy {
using exec::for_each_index;

// Returns -1 before any element is written if the sizes differ; otherwise the pool's own result is
// passed on.
int geodetic_to_geo(std::span<const Geodetic> g, std::span<Vec3> r, int threads) {
  if (g.size() != r.size()) return -1;
  // Index i writes only r[i], so the workers share no output element.
  return for_each_index(g.size(), threads, [&](std::size_t i) { r[i] = geodetic_to_geo(g[i]); });
}

int geo_to_geodetic(std::span<const Vec3> r, std::span<Geodetic> g, int threads) {
  if (g.size() != r.size()) return -1;
  return for_each_index(r.size(), threads, [&](std::size_t i) { g[i] = geo_to_geodetic(r[i]); });
}

int Station::look_geo(std::span<const Vec3> r_geo, std::span<const Vec3> v_geo,
                      std::span<Look> out, int threads) const {
  // Both comparisons are needed, since the lambda indexes all three spans with one i bounded by
  // r_geo alone.
  if (r_geo.size() != v_geo.size() || r_geo.size() != out.size()) return -1;
  return for_each_index(r_geo.size(), threads,
                        [&](std::size_t i) { out[i] = look_geo(r_geo[i], v_geo[i]); });
}

}  // namespace qeb2g::geodesy
