// Batch evaluation: contiguous chunks of the index range on fresh threads.
#include "qeb2g/batch.hpp"

#include <algorithm>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

#include "qeb2g/t87.hpp"
#include "qeb2g/t89.hpp"

namespace qeb2g::batch {
namespace {

// Runs body(begin, end) over [0, n) split into `threads` contiguous chunks,
// each on a newly started thread (never the caller's: its caches must not be
// used or disturbed).  Returns -1 if a thread could not be started.
template <class Body>
int parallel_chunks(std::size_t n, int threads, const Body& body) {
  if (n == 0) return 0;
  const std::size_t workers =
      std::min<std::size_t>(n, static_cast<std::size_t>(std::max(threads, 1)));
  std::vector<std::thread> pool;
  int status = 0;
  try {
    pool.reserve(workers);
    for (std::size_t w = 0; w < workers; ++w) {
      const std::size_t begin = n * w / workers, end = n * (w + 1) / workers;
      pool.emplace_back([&body, begin, end] { body(begin, end); });
    }
  } catch (const std::system_error&) {
    status = -1;
  } catch (const std::bad_alloc&) {
    status = -1;
  }
  for (auto& t : pool) t.join();
  return status;
}

using TiltModel = int (*)(const double[3], double, double, double, double[3]);

int tilt_model(TiltModel model, std::span<const Vec3> pos, double level, double sps,
               double cps, std::span<Vec3> b, int threads) {
  return parallel_chunks(pos.size(), threads, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) model(pos[i].data(), level, sps, cps, b[i].data());
  });
}

}  // namespace

int t87_field(std::span<const Vec3> pos, double level, double sps, double cps,
              std::span<Vec3> b, int threads) {
  return tilt_model(mag::t87_field, pos, level, sps, cps, b, threads);
}

int t89_field(std::span<const Vec3> pos, double level, double sps, double cps,
              std::span<Vec3> b, int threads) {
  return tilt_model(mag::t89_field, pos, level, sps, cps, b, threads);
}

int t96_field(std::span<const Vec3f> pos, float tilt, const t96::T96Params& params,
              std::span<Vec3f> b, int threads) {
  return parallel_chunks(pos.size(), threads, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i)
      t96::t96_call(pos[i].data(), tilt, params.pdyn, params.dst, params.by_imf,
                    params.bz_imf, b[i].data());
  });
}

int Nsgp4(const orbit::sgp_state& state, std::span<const double> tsince,
          std::span<Vec3> position, std::span<Vec3> velocity, std::span<int> status,
          int threads) {
  return parallel_chunks(tsince.size(), threads, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i)
      status[i] = orbit::Nsgp4(tsince[i], state, position[i].data(), velocity[i].data());
  });
}

}  // namespace qeb2g::batch
