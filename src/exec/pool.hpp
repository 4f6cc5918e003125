// The process-wide pool of worker threads: every parallel path of the
// library and of its front ends splits its work here.
//
// run() cuts [0, n) into chunks of chunk_size(n) consecutive indices (a size
// that depends on n alone, never on the number of threads) and lets up to
// `threads` of the pool's workers take them one at a time from an atomic
// counter, so that a worker slowed down by other load on the machine simply
// takes fewer chunks; the calling thread only waits.  The work must keep no
// per-thread state (immutable objects and pure functions: every model path
// of the library), so the results do not depend on which worker takes which
// chunk, nor on the number of threads.  The pool grows to the largest
// number of threads asked for (at most pool_size()) and lives until the
// process ends.  One run at a time: runs started from several threads
// queue.
#pragma once

#include <algorithm>
#include <cstddef>

namespace qeb2g::exec {

// The most workers the pool starts on any machine (pool_size() is at most
// this).
inline constexpr int max_workers = 256;

// The most workers a run uses: the machine's hardware threads
// (std::thread::hardware_concurrency(), 1 when unknown), at most max_workers.
int pool_size();

// Chunks hold at most this many indices: enough work (about a millisecond
// of the 1996 model) that taking one costs nothing in comparison, few enough
// that the threads finish together.
inline constexpr std::size_t max_chunk = 512;

// The chunk size for n indices: n / 64 rounded up, within [1, max_chunk].
constexpr std::size_t chunk_size(std::size_t n) {
  const std::size_t c = (n + 63) / 64;
  return c < 1 ? 1 : (c > max_chunk ? max_chunk : c);
}

// A range body: called as body(context, begin, end).
using Body = void (*)(const void* context, std::size_t begin, std::size_t end);

// A request to stop a run early, asked by the calling thread while it
// waits: every `period_ms` milliseconds it calls requested(context) (outside
// any lock of the pool); once that returns true no further chunk is started.
struct Stop {
  bool (*requested)(void* context);
  void* context;
  int period_ms;
};

// Evaluates body over [0, n) in chunks on at most `threads` workers
// (threads < 1 means 1, at most pool_size()).  Returns 0; 1 when `stop`
// asked to stop (chunks not started then are not evaluated); -1 when no
// worker thread could be started (nothing evaluated).
int run(std::size_t n, int threads, Body body, const void* context, const Stop* stop = nullptr);

// for_each_range: f(begin, end) over consecutive ranges covering [0, n).
// Returns run()'s result.
template <class F>
int for_each_range(std::size_t n, int threads, const F& f, const Stop* stop = nullptr) {
  return run(
      n, threads,
      [](const void* context, std::size_t begin, std::size_t end) {
        (*static_cast<const F*>(context))(begin, end);
      },
      &f, stop);
}

// for_each_index: f(i) for every i of [0, n) on the pool.  Returns run()'s
// result.
template <class F>
int for_each_index(std::size_t n, int threads, const F& f) {
  return run(
      n, threads,
      [](const void* context, std::size_t begin, std::size_t end) {
        const F& body = *static_cast<const F*>(context);
        for (std::size_t i = begin; i < end; ++i) body(i);
      },
      &f);
}

// for_each_strided: f(i) for every i in [0, n) on w = min(threads, n,
// pool_size()) workers (threads below 1 means 1), worker k taking i = k,
// k + w, k + 2w, ..., so work whose cost drifts along the index (field lines
// in order of local time or along an orbit) is spread evenly.  Each f(i) must
// depend on i alone (no per-thread state carried between indices), which makes the
// result that of one call at a time.  Returns run()'s result.
template <class F>
int for_each_strided(std::size_t n, int threads, const F& f) {
  const std::size_t w = std::clamp<std::size_t>(
      static_cast<std::size_t>(std::max(threads, 1)), 1,
      std::min<std::size_t>(std::max<std::size_t>(n, 1), pool_size()));
  return for_each_index(w, static_cast<int>(w), [&](std::size_t k) {
    for (std::size_t i = k; i < n; i += w) f(i);
  });
}

}  // namespace qeb2g::exec
