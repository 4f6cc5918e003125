#include "exec/pool.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace qeb2g::exec {
namespace {

class Pool {
 public:
  int run(std::size_t n, int threads, Body body, const void* context, const Stop* stop) {
    std::lock_guard<std::mutex> one_batch(batch_mutex_);
    const std::size_t size = chunk_size(n);
    const std::size_t chunks = (n + size - 1) / size;
    const std::size_t wanted =
        std::min(chunks, static_cast<std::size_t>(std::clamp(threads, 1, pool_size())));
    const std::size_t workers = grow(wanted);
    if (workers == 0) return -1;
    std::unique_lock<std::mutex> lock(mutex_);
    job_ = Job{n, size, chunks, body, context};
    next_chunk_.store(0, std::memory_order_relaxed);
    participants_ = std::min(wanted, workers);
    joined_ = 0;
    active_ = 0;
    ++generation_;
    work_.notify_all();
    const auto finished = [&] { return joined_ == participants_ && active_ == 0; };
    int status = 0;
    if (stop) {
      const std::chrono::milliseconds period(stop->period_ms > 0 ? stop->period_ms : 1);
      while (!done_.wait_for(lock, period, finished)) {
        lock.unlock();
        const bool requested = stop->requested(stop->context);
        lock.lock();
        if (requested) {
          // Workers that take a chunk from now on find none left.
          next_chunk_.store(chunks, std::memory_order_relaxed);
          status = 1;
          break;
        }
      }
    }
    done_.wait(lock, finished);
    return status;
  }

 private:
  struct Job {
    std::size_t n = 0, size = 0, chunks = 0;
    Body body = nullptr;
    const void* context = nullptr;
  };

  // Starts workers until there are `wanted`; returns how many there are.
  // Called with batch_mutex_ held, so only one caller grows the pool.
  std::size_t grow(std::size_t wanted) {
    try {
      for (; workers_ < wanted; ++workers_) std::thread([this] { serve(); }).detach();
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    return workers_;
  }

  // A worker: joins each new job while it still wants participants, then
  // takes chunks from the counter until none is left.  The job is read under
  // the mutex; the caller returns only after every participant has left, so
  // no worker ever takes a chunk of a later job with an earlier job's data.
  void serve() {
    std::uint64_t served = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      work_.wait(lock, [&] { return generation_ != served && joined_ < participants_; });
      served = generation_;
      ++joined_;
      ++active_;
      const Job job = job_;
      lock.unlock();
      for (;;) {
        const std::size_t c = next_chunk_.fetch_add(1, std::memory_order_relaxed);
        if (c >= job.chunks) break;
        const std::size_t begin = c * job.size;
        job.body(job.context, begin, std::min(job.n, begin + job.size));
      }
      lock.lock();
      if (--active_ == 0 && joined_ == participants_) done_.notify_one();
    }
  }

  std::mutex batch_mutex_;    // one batch at a time
  std::size_t workers_ = 0;   // started so far (under batch_mutex_)
  std::mutex mutex_;          // guards the job and the counts below
  std::condition_variable work_, done_;
  Job job_;
  std::uint64_t generation_ = 0;  // jobs posted so far
  std::size_t participants_ = 0;  // workers the current job takes
  std::size_t joined_ = 0;        // of which have joined
  std::size_t active_ = 0;        // and are still taking chunks
  std::atomic<std::size_t> next_chunk_{0};
};

}  // namespace

int run(std::size_t n, int threads, Body body, const void* context, const Stop* stop) {
  if (n == 0) return 0;
  // Never destroyed: its detached workers may still be waiting at exit.
  static Pool* const pool = new Pool;
  return pool->run(n, threads, body, context, stop);
}

int pool_size() {
  static const int size = [] {
    const unsigned hardware = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(hardware, 1u, static_cast<unsigned>(max_workers)));
  }();
  return size;
}

}  // namespace qeb2g::exec
