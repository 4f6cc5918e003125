// A process-wide pool of worker threads for the batch API.
//
// run() splits [0, n) into `chunks` contiguous ranges and hands them to the
// pool's workers; the calling thread only waits.  Each range starts with
// prepare() on the worker that takes it, which restores that worker's model
// caches to their load-time state, so the range is evaluated exactly as on a
// thread started for it (the first point fills the caches for exactly this
// batch).  The pool grows to the largest number of chunks asked for (at most
// max_workers) and lives until the process ends.  One batch runs at a time;
// concurrent callers queue.
#pragma once

#include <cstddef>

namespace qeb2g::batch::detail {

inline constexpr int max_workers = 256;

using Prepare = void (*)();

// A range body: called as body(context, begin, end).
using Body = void (*)(const void* context, std::size_t begin, std::size_t end);

// Evaluates body over [0, n) in min(chunks, n) ranges (chunks < 1 means 1,
// at most max_workers).  Returns 0, or -1 when no worker thread could be
// started (nothing evaluated).
int run(std::size_t n, int chunks, Prepare prepare, Body body, const void* context);

}  // namespace qeb2g::batch::detail
