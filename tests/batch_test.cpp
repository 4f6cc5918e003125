// Batch evaluation equals scalar evaluation with caches filled for exactly
// the batch's parameters, bit for bit, whatever the number of threads.
#include <atomic>
#include <chrono>
#include <limits>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "exec/pool.hpp"
#include "qeb2g/batch.hpp"
#include "qeb2g/orbit.hpp"
#include "qeb2g/t87.hpp"
#include "qeb2g/t89.hpp"
#include "qeb2g/t96.hpp"

namespace qeb2g::batch {
namespace {

// Points along dipole field lines r = L cos^2(lat) in the noon-midnight and
// dawn-dusk meridians, L = 3..10, plus the origin's neighbourhood.
std::vector<Vec3> field_line_points() {
  // 15 shells, 17 latitudes and 4 meridians make 1020 points. The steps are exact in binary, so
  // both loops reach their end values.
  std::vector<Vec3> p;
  for (double l = 3; l <= 10; l += 0.5)
    for (double lat = -60; lat <= 60; lat += 7.5) {
      // For L = 4 at latitude 60, c = 0.5 gives r = 1, a distance of 0.5 from the axis and z =
      // 0.866. The smallest r is 0.75, at L = 3.
      const double c = std::cos(lat * M_PI / 180), r = l * c * c;
      for (double phi : {0.0, 90.0, 180.0, 270.0}) {
        const double rho = r * c;
        p.push_back({rho * std::cos(phi * M_PI / 180), rho * std::sin(phi * M_PI / 180),
                     r * std::sin(lat * M_PI / 180)});
      }
    }
  return p;
}

// Runs f on a newly started thread, so it sees load-time caches.
template <class F>
void on_fresh_thread(F f) {
  // Joining before the return lets f capture the caller's locals by reference and makes its
  // results visible to the caller.
  std::thread(f).join();
}

// Stricter than ==, since 0 and -0 differ here, while two NaNs with the same payload are equal.
bool same_bits(const void* a, const void* b, std::size_t n) { return std::memcmp(a, b, n) == 0; }

using ScalarTiltModel = int (*)(const double[3], double, double, double, double[3]);
using BatchTiltModel = int (*)(std::span<const Vec3>, double, double, double, std::span<Vec3>, int);

// The reference comes from a fresh thread that sees a single level, so its caches are filled at
// exactly that level. The batch must match it for each thread count, even after other levels were
// computed on the caller and the workers.
void check_tilt_model(ScalarTiltModel scalar, BatchTiltModel batch) {
  const auto pts = field_line_points();
  const double level = 2.04, sps = std::sin(0.2), cps = std::cos(0.2);
  std::vector<Vec3> want(pts.size());
  on_fresh_thread([&] {
    for (std::size_t i = 0; i < pts.size(); ++i) scalar(pts[i].data(), level, sps, cps, want[i].data());
  });
  // The caller's cache holds a nearby level; the batch must not use it.
  Vec3 b, cached;
  // The order matters: the call at 2.0 fills the cache, and the call at 2.04 is then answered from
  // it.
  scalar(pts[0].data(), 2.0, sps, cps, b.data());
  scalar(pts[0].data(), level, sps, cps, cached.data());
  // Guards the test itself. If the cache were not reused at this distance, the comparisons below
  // would pass without showing that the batch avoids stale values.
  ASSERT_FALSE(same_bits(cached.data(), want[0].data(), sizeof(Vec3))) << "the cache must matter";
  for (int threads : {1, 3, 8}) {
    SCOPED_TRACE(threads);
    std::vector<Vec3> got(pts.size());
    // A batch at the nearby level first: its workers' caches must not carry over.
    ASSERT_EQ(batch(pts, 2.0, sps, cps, got, threads), 0);
    // Overwrites the results of the 2.0 batch in the same buffer, so leftovers from that batch
    // would fail the comparison.
    ASSERT_EQ(batch(pts, level, sps, cps, got, threads), 0);
    EXPECT_TRUE(same_bits(got.data(), want.data(), want.size() * sizeof(Vec3)));
  }
}

TEST(Batch, T87EqualsScalarAtExactlyTheBatchLevel) {
  check_tilt_model(mag::t87_field, t87_field);
}

TEST(Batch, T89EqualsScalarAtExactlyTheBatchLevel) {
  check_tilt_model(mag::t89_field, t89_field);
}

TEST(Batch, T96EqualsScalarAtExactlyTheBatchTilt) {
  // First a point beyond the magnetopause, where the (cached) dipole field enters.
  std::vector<Vec3f> pts{{15.0f, 0.0f, 3.0f}};
  for (const auto& p : field_line_points())
    pts.push_back({static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])});
  const t96::T96Params params{2.5f, -30.0f, 2.0f, -3.0f};
  const float tilt = 0.2f;
  std::vector<Vec3f> want(pts.size());
  on_fresh_thread([&] {
    for (std::size_t i = 0; i < pts.size(); ++i)
      t96::t96_call(pts[i].data(), tilt, params.pdyn, params.dst, params.by_imf, params.bz_imf,
                    want[i].data());
  });
  // A tilt 1e-6 away would be answered from the caller's dipole cache.
  Vec3f b, cached;
  // Floats near 0.2 are about 1.5e-8 apart, so adding 1e-6 really gives another tilt, yet one
  // close enough for the cache to answer the next call.
  t96::t96_call(pts[0].data(), tilt + 1e-6f, params.pdyn, params.dst, params.by_imf,
                params.bz_imf, b.data());
  t96::t96_call(pts[0].data(), tilt, params.pdyn, params.dst, params.by_imf, params.bz_imf,
                cached.data());
  ASSERT_FALSE(same_bits(cached.data(), want[0].data(), sizeof(Vec3f))) << "the cache must matter";
  for (int threads : {1, 4, 8}) {
    SCOPED_TRACE(threads);
    std::vector<Vec3f> got(pts.size());
    // Leaves the neighbouring tilt behind in whatever the workers keep, before the batch that is
    // compared.
    ASSERT_EQ(t96_field(pts, tilt + 1e-6f, params, got, threads), 0);
    ASSERT_EQ(t96_field(pts, tilt, params, got, threads), 0);
    EXPECT_TRUE(same_bits(got.data(), want.data(), want.size() * sizeof(Vec3f)));
  }
}

// Sgp must fill the state before any Nsgp4 call. The scalar loop and the batches then share that
// one state.
TEST(Batch, Nsgp4EqualsScalarCalls) {
  const orbit::relem station{0.00002182, 0, -1.1606e-5, 51.6416, 247.4627,
                             0.0006703, 130.5360, 325.0288, 15.72125391};
  orbit::sgp_state state;
  orbit::Sgp(station, state);
  std::vector<double> tsince;
  // 795 times from -1440 to 4316.5, on both sides of zero. The step 7.25 is exact in binary, so
  // the sum gathers no rounding error.
  for (double t = -1440; t <= 4320; t += 7.25) tsince.push_back(t);
  const std::size_t n = tsince.size();
  std::vector<Vec3> want_r(n), want_v(n);
  for (std::size_t i = 0; i < n; ++i) orbit::Nsgp4(tsince[i], state, want_r[i].data(), want_v[i].data());
  for (int threads : {1, 2, 8}) {
    SCOPED_TRACE(threads);
    std::vector<Vec3> r(n), v(n);
    // Starts at 7 so that an entry the batch leaves unwritten fails the check for 0 below.
    std::vector<int> status(n, 7);
    ASSERT_EQ(Nsgp4(state, tsince, r, v, status, threads), 0);
    EXPECT_TRUE(same_bits(r.data(), want_r.data(), n * sizeof(Vec3)));
    EXPECT_TRUE(same_bits(v.data(), want_v.data(), n * sizeof(Vec3)));
    for (int s : status) EXPECT_EQ(s, 0);
  }
}

// The pool runs every range on one of its workers; the caller only waits.
TEST(BatchPool, EveryRangeRunsOnAWorker) {
  const std::size_t n = 1000;
  // An entry still at -2 was never evaluated, and -3 marks one evaluated on the calling thread.
  // Only 0 passes.
  std::vector<int> seen(n, -2);
  const std::thread::id caller = std::this_thread::get_id();
  struct Context {
    std::vector<int>* seen;
    std::thread::id caller;
  } context{&seen, caller};
  for (int threads : {1, 5, 16}) {
    // The body is a lambda without captures, passed with an untyped context pointer, so all it
    // needs travels in Context. The plain ints need no lock as long as the ranges do not overlap
    // and run returns after the last one.
    ASSERT_EQ(exec::run(
                  n, threads,
                  [](const void* c, std::size_t begin, std::size_t end) {
                    const auto& ctx = *static_cast<const Context*>(c);
                    const int mark = std::this_thread::get_id() == ctx.caller ? -3 : 0;
                    for (std::size_t i = begin; i < end; ++i) (*ctx.seen)[i] = mark;
                  },
                  &context),
              0);
    for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(seen[i], 0) << "index " << i << ", " << threads;
  }
}

// The chunks tile [0, n) with the size chunk_size(n), whatever the number of
// threads, and every index is evaluated once.
TEST(BatchPool, ChunksOfTheSizeOfNEachTakenOnce) {
  // 6400 indices give chunks of 100, that is 64 chunks, and a million reaches the upper limit
  // max_chunk.
  EXPECT_EQ(exec::chunk_size(1), 1u);
  EXPECT_EQ(exec::chunk_size(6400), 100u);
  EXPECT_EQ(exec::chunk_size(1000000), exec::max_chunk);
  for (std::size_t n : {std::size_t{1}, std::size_t{70}, std::size_t{6401}, std::size_t{100000}}) {
    for (int threads : {1, 3, 8}) {
      // Atomic counters, so an index handed to two workers shows up as a count of 2 instead of a
      // data race. The vector's constructor sets them to zero.
      std::vector<std::atomic<int>> count(n);
      std::vector<std::atomic<int>> starts(n);
      struct Context {
        std::vector<std::atomic<int>>* count;
        std::vector<std::atomic<int>>* starts;
      } context{&count, &starts};
      ASSERT_EQ(exec::run(
                    n, threads,
                    [](const void* c, std::size_t begin, std::size_t end) {
                      const auto& ctx = *static_cast<const Context*>(c);
                      ++(*ctx.starts)[begin];
                      for (std::size_t i = begin; i < end; ++i) ++(*ctx.count)[i];
                    },
                    &context),
                0);
      const std::size_t size = exec::chunk_size(n);
      for (std::size_t i = 0; i < n; ++i) {
        ASSERT_EQ(count[i], 1) << "index " << i << " of " << n << ", threads " << threads;
        // A chunk must begin at each multiple of the chunk size and nowhere else: for size 100, at
        // 0, 100, 200 and so on. Together with the count of one per index this fixes the tiling.
        ASSERT_EQ(starts[i], i % size == 0 ? 1 : 0) << "index " << i << " of " << n;
      }
    }
  }
}

TEST(BatchPool, ThreadCountsOfTheFrontEnds) {
  EXPECT_GE(pool_size(), 1);
  EXPECT_LE(pool_size(), exec::max_workers);
  EXPECT_EQ(checked_threads(1, "threads"), 1);
  // A request above the pool size is cut down to it, while values below 1 throw.
  EXPECT_EQ(checked_threads(1000000, "threads"), pool_size());
  // The minimum of long long would show a narrowing to int made before the range check, as its low
  // 32 bits are zero.
  for (const long long bad : {0LL, -1LL, std::numeric_limits<long long>::min()}) {
    try {
      checked_threads(bad, "--threads");
      // Reached only when nothing was thrown.
      ADD_FAILURE() << bad;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), "--threads: " + std::to_string(bad) +
                                           " is not a thread count (a whole number, at least 1)");
    }
  }
}

// Chunks that take a while, so that every worker asked for joins in; the
// threads that took one and the indices evaluated are counted.
struct SlowChunks {
  // Guards the set of thread ids. The evaluated count is atomic and stays outside the lock.
  std::mutex mutex;
  std::set<std::thread::id> threads;
  std::atomic<std::size_t> evaluated{0};
  static void body(const void* c, std::size_t begin, std::size_t end) {
    // The pool passes its context as const void*. Casting const away is allowed because the tests
    // declare their SlowChunks objects non-const.
    auto& self = *const_cast<SlowChunks*>(static_cast<const SlowChunks*>(c));
    {
      // The lock ends before the sleep; held through it, the chunks would run one after another.
      std::lock_guard<std::mutex> lock(self.mutex);
      self.threads.insert(std::this_thread::get_id());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    self.evaluated += end - begin;
  }
};

TEST(BatchPool, NoMoreWorkersThanThePoolSize) {
  SlowChunks chunks;
  // At max_chunk indices each this is 200 chunks of 2 ms, enough work for many workers to take
  // part.
  const std::size_t n = 200 * exec::max_chunk;
  ASSERT_EQ(exec::run(n, 1000, &SlowChunks::body, &chunks), 0);
  EXPECT_EQ(chunks.evaluated, n);
  // An upper bound only, since the scheduler may leave a worker without a chunk.
  EXPECT_LE(chunks.threads.size(), static_cast<std::size_t>(pool_size()));
}

TEST(BatchPool, StopsWhenTheCallerAsks) {
  struct Asked {
    int calls = 0;
    bool answer;
  };
  const auto requested = [](void* c) {
    auto& a = *static_cast<Asked*>(c);
    ++a.calls;
    return a.answer;
  };
  // Running to the end takes at least 128 * 2 = 256 ms, which leaves time for the request to be
  // asked.
  const std::size_t n = 256 * exec::max_chunk;  // 256 chunks of 2 ms on 2 threads
  for (const bool stop : {true, false}) {
    SlowChunks chunks;
    Asked asked{0, stop};
    const exec::Stop request{requested, &asked, 1};
    // run returns 1 when stopped and 0 when every chunk was done.
    EXPECT_EQ(exec::run(n, 2, &SlowChunks::body, &chunks, &request), stop ? 1 : 0);
    EXPECT_GE(asked.calls, 1);
    if (stop) {
      // After the first yes the question is not asked again, and some chunks must remain
      // unevaluated.
      EXPECT_EQ(asked.calls, 1);
      EXPECT_LT(chunks.evaluated, n);
    } else {
      EXPECT_EQ(chunks.evaluated, n);
    }
  }
}

TEST(Batch, EmptyAndTinyBatches) {
  std::vector<Vec3> none;
  // An empty batch succeeds even when 8 threads are asked for.
  EXPECT_EQ(t87_field(none, 2, 0, 1, none, 8), 0);
  const std::vector<Vec3> one{{-5, 1, 2}};
  std::vector<Vec3> b(1), want(1);
  // 0.1 and sqrt(0.99) are a matching sine and cosine, as 0.01 + 0.99 = 1.
  on_fresh_thread([&] { mag::t89_field(one[0].data(), 3, 0.1, std::sqrt(0.99), want[0].data()); });
  EXPECT_EQ(t89_field(one, 3, 0.1, std::sqrt(0.99), b, 0), 0);  // threads < 1 means 1
  EXPECT_TRUE(same_bits(b.data(), want.data(), sizeof(Vec3)));
}

}  // namespace
}  // namespace qeb2g::batch
