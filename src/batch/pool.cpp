#include "batch/pool.hpp"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace qeb2g::batch::detail {
namespace {

class Pool {
 public:
  int run(std::size_t n, int chunks, Prepare prepare, Body body, const void* context) {
    std::lock_guard<std::mutex> one_batch(batch_mutex_);
    const std::size_t ranges = std::min<std::size_t>(
        n, static_cast<std::size_t>(std::clamp(chunks, 1, max_workers)));
    if (grow(ranges) == 0) return -1;
    std::unique_lock<std::mutex> lock(mutex_);
    job_ = Job{n, ranges, prepare, body, context};
    next_ = 0;
    finished_ = 0;
    work_.notify_all();
    done_.wait(lock, [&] { return finished_ == ranges; });
    return 0;
  }

 private:
  struct Job {
    std::size_t n = 0, ranges = 0;
    Prepare prepare = nullptr;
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

  // A worker: takes ranges of the current job while there are any left.
  void serve() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      work_.wait(lock, [&] { return next_ < job_.ranges; });
      while (next_ < job_.ranges) {
        const std::size_t r = next_++;
        const Job job = job_;
        lock.unlock();
        if (job.prepare) job.prepare();
        job.body(job.context, job.n * r / job.ranges, job.n * (r + 1) / job.ranges);
        lock.lock();
        if (++finished_ == job.ranges) done_.notify_one();
      }
    }
  }

  std::mutex batch_mutex_;    // one batch at a time
  std::size_t workers_ = 0;   // started so far (under batch_mutex_)
  std::mutex mutex_;          // guards the job and its counters
  std::condition_variable work_, done_;
  Job job_;
  std::size_t next_ = 0;      // next range to hand out
  std::size_t finished_ = 0;  // ranges evaluated
};

}  // namespace

int run(std::size_t n, int chunks, Prepare prepare, Body body, const void* context) {
  if (n == 0) return 0;
  // Never destroyed: its detached workers may still be waiting at exit.
  static Pool* const pool = new Pool;
  return pool->run(n, chunks, prepare, body, context);
}

}  // namespace qeb2g::batch::detail
