// Independent work items on the worker pool, dealt out in turn.
#pragma once

#include <algorithm>
#include <cstddef>

#include "batch/pool.hpp"

namespace qeb2g::trace::detail {

// run_strided: f(i) for every i in [0, n) on w = min(threads, n,
// batch::pool_size()) workers of the pool (threads below 1 means 1), worker
// k taking i = k, k + w, k + 2w, ..., so work whose cost drifts along the
// index (field lines in order of local time or along an orbit) is spread
// evenly.  Each f(i) must depend on i
// alone (the traces prepare their own per-thread state), which makes the
// result that of one call at a time.  Returns run()'s result.
template <class F>
int run_strided(std::size_t n, int threads, const F& f) {
  const std::size_t w = std::clamp<std::size_t>(
      static_cast<std::size_t>(std::max(threads, 1)), 1,
      std::min<std::size_t>(std::max<std::size_t>(n, 1), batch::pool_size()));
  struct Context {
    const F& f;
    std::size_t n, w;
  } context{f, n, w};
  return batch::detail::run(
      w, static_cast<int>(w), nullptr,
      [](const void* c, std::size_t begin, std::size_t end) {
        const Context& x = *static_cast<const Context*>(c);
        for (std::size_t k = begin; k < end; ++k)
          for (std::size_t i = k; i < x.n; i += x.w) x.f(i);
      },
      &context);
}

}  // namespace qeb2g::trace::detail
