// Splitting independent evaluations over threads.
//
// Every evaluation of the library is a scalar call whose state (the model
// caches, the satellite query's working state) is thread_local, so calls on
// different threads do not meet.  Each result lands in its own slot, so the
// output is the same, in the same order, whatever the number of threads.
#pragma once

#include <algorithm>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace qeb2g::cli {

// parallel_for: body(i) for every i in [0, n), over `threads` workers (the
// calling thread is one of them), each given one contiguous block of indices.
// When a thread cannot be started its block runs on the calling thread.
template <class Body>
void parallel_for(std::size_t n, int threads, const Body& body) {
  const std::size_t workers = std::clamp<std::size_t>(static_cast<std::size_t>(threads), 1,
                                                      std::max<std::size_t>(n, 1));
  const auto run = [&](std::size_t w) {
    const std::size_t begin = n * w / workers;
    const std::size_t end = n * (w + 1) / workers;
    for (std::size_t i = begin; i < end; ++i) body(i);
  };
  std::vector<std::thread> pool;
  std::vector<std::size_t> left_over;
  for (std::size_t w = 1; w < workers; ++w) {
    try {
      pool.emplace_back(run, w);
    } catch (const std::system_error&) {
      left_over.push_back(w);
    }
  }
  run(0);
  for (const std::size_t w : left_over) run(w);
  for (std::thread& t : pool) t.join();
}

}  // namespace qeb2g::cli
