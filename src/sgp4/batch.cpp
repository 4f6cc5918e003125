// Batch propagation on the worker pool.  A Satellite keeps no state between
// propagations, so the ranges need no preparation and every element is
// computed exactly as by one call.
#include <cstddef>

#include "batch/pool.hpp"
#include "qeb2g/sgp4.hpp"

namespace qeb2g::sgp4 {
namespace {

template <class F>
int on_pool(std::size_t n, int threads, const F& f) {
  return batch::detail::run(
      n, threads, nullptr,
      [](const void* context, std::size_t begin, std::size_t end) {
        const F& body = *static_cast<const F*>(context);
        for (std::size_t i = begin; i < end; ++i) body(i);
      },
      &f);
}

}  // namespace

int propagate(const Satellite& satellite, std::span<const double> minutes, std::span<State> out,
              int threads) {
  if (out.size() != minutes.size()) return -1;
  return on_pool(out.size(), threads,
                 [&](std::size_t i) { out[i] = satellite.propagate(minutes[i]); });
}

int at(const Satellite& satellite, std::span<const double> mjd, std::span<State> out,
       int threads) {
  if (out.size() != mjd.size()) return -1;
  return on_pool(out.size(), threads, [&](std::size_t i) { out[i] = satellite.at(mjd[i]); });
}

int at(std::span<const Satellite> satellites, double mjd, std::span<State> out, int threads) {
  if (out.size() != satellites.size()) return -1;
  return on_pool(out.size(), threads,
                 [&](std::size_t i) { out[i] = satellites[i].at(mjd); });
}

int at(std::span<const Satellite> satellites, std::span<const double> mjd, std::span<State> out,
       int threads) {
  if (out.size() != satellites.size() || mjd.size() != satellites.size()) return -1;
  return on_pool(out.size(), threads,
                 [&](std::size_t i) { out[i] = satellites[i].at(mjd[i]); });
}

}  // namespace qeb2g::sgp4
