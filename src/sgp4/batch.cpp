// Batch propagation on the worker pool.  A Satellite keeps no state between
// propagations, so the ranges need no preparation and every element is
// computed exactly as by one call.
#include <cstddef>

#include "exec/pool.hpp"
#include "qeb2g/sgp4.hpp"

namespace qeb2g::sgp4 {
using exec::for_each_index;

int propagate(const Satellite& satellite, std::span<const double> minutes, std::span<State> out,
              int threads) {
  if (out.size() != minutes.size()) return -1;
  return for_each_index(out.size(), threads,
                        [&](std::size_t i) { out[i] = satellite.propagate(minutes[i]); });
}

int at(const Satellite& satellite, std::span<const double> days1950, std::span<State> out,
       int threads) {
  if (out.size() != days1950.size()) return -1;
  return for_each_index(out.size(), threads,
                        [&](std::size_t i) { out[i] = satellite.at(days1950[i]); });
}

int at(std::span<const Satellite> satellites, double days1950, std::span<State> out, int threads) {
  if (out.size() != satellites.size()) return -1;
  return for_each_index(out.size(), threads,
                        [&](std::size_t i) { out[i] = satellites[i].at(days1950); });
}

int at(std::span<const Satellite> satellites, std::span<const double> days1950, std::span<State> out,
       int threads) {
  if (out.size() != satellites.size() || days1950.size() != satellites.size()) return -1;
  return for_each_index(out.size(), threads,
                        [&](std::size_t i) { out[i] = satellites[i].at(days1950[i]); });
}

}  // namespace qeb2g::sgp4
