// Batch propagation on the worker pool and propagation from many threads
// give exactly what one call at a time gives.
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "qeb2g/sgp4.hpp"
#include "sgp4_verification_data.hpp"

namespace qeb2g::sgp4 {
namespace {

// The vectors are compared as bytes, so two failed states holding the same NaNs count as equal and
// a difference in the last bit does not.
bool same(const State& a, const State& b) {
  return a.error == b.error && std::memcmp(a.position.data(), b.position.data(), sizeof(Vec3)) == 0 &&
         std::memcmp(a.velocity.data(), b.velocity.data(), sizeof(Vec3)) == 0;
}

// The verification sets: near-Earth, deep-space, both resonances, errors.
std::vector<Satellite> satellites() {
  std::string error;
  std::vector<Satellite> out;
  for (const test::Case& c : test::load_cases(error)) out.emplace_back(c.elements);
  // ASSERT cannot be used in a function that returns a value, so this only records the load error;
  // each test asserts again that the list is not empty.
  EXPECT_FALSE(out.empty()) << error;
  return out;
}

TEST(Sgp4Batch, EveryFormIsBitIdenticalToOneCallAtATime) {
  const std::vector<Satellite> sats = satellites();
  ASSERT_FALSE(sats.empty());
  // Times out of order and of both signs, so integrations of the resonant
  // orbits alternate between directions.
  std::vector<double> minutes;
  // Even i give positive times and odd i mostly negative ones: 0, -36.75, 74.5, -110.25 and so on.
  // The modulus wraps the steps of 37 below 3000 minutes, so the magnitudes jump back as well.
  for (int i = 0; i < 400; ++i) minutes.push_back((i % 2 ? -1.0 : 1.0) * (i * 37 % 3000) + 0.25 * i);
  for (const Satellite& sat : sats) {
    std::vector<double> days1950;
    // Dividing by 1440 and adding the epoch may round, so these results are compared with sat.at()
    // on the same days, not with propagate().
    for (double m : minutes) days1950.push_back(sat.epoch_days1950() + m / 1440.0);
    for (int threads : {1, 8}) {
      // The outputs are sized beforehand, as the batch calls refuse a size that differs from the
      // input's.
      std::vector<State> by_minutes(minutes.size()), by_mjd(minutes.size());
      ASSERT_EQ(propagate(sat, minutes, by_minutes, threads), 0);
      ASSERT_EQ(at(sat, days1950, by_mjd, threads), 0);
      for (std::size_t i = 0; i < minutes.size(); ++i) {
        ASSERT_TRUE(same(by_minutes[i], sat.propagate(minutes[i]))) << sat.catalog_number() << " " << i;
        ASSERT_TRUE(same(by_mjd[i], sat.at(days1950[i]))) << sat.catalog_number() << " " << i;
      }
    }
  }
  // Two forms across satellites: one time shared by them all, and a separate time for each, 0.75
  // days after its own epoch.
  const double when = sats[0].epoch_days1950() + 0.5;
  std::vector<double> each;
  for (const Satellite& sat : sats) each.push_back(sat.epoch_days1950() + 0.75);
  std::vector<State> one_time(sats.size()), own_times(sats.size());
  ASSERT_EQ(at(sats, when, one_time, 8), 0);
  ASSERT_EQ(at(sats, each, own_times, 8), 0);
  for (std::size_t i = 0; i < sats.size(); ++i) {
    EXPECT_TRUE(same(one_time[i], sats[i].at(when))) << i;
    EXPECT_TRUE(same(own_times[i], sats[i].at(each[i]))) << i;
  }
  std::vector<State> wrong_size(3);
  EXPECT_EQ(propagate(sats[0], minutes, wrong_size, 4), -1);
  // This expects a refusal only as long as the verification set does not hold exactly three
  // satellites.
  EXPECT_EQ(at(sats, each, wrong_size, 4), -1);
}

TEST(Sgp4Batch, ConcurrentCallsOnOneSatelliteAgree) {
  const std::vector<Satellite> sats = satellites();
  ASSERT_FALSE(sats.empty());
  std::vector<std::vector<State>> reference(sats.size());
  // The reference states, from -1000 to 3900 minutes in steps of 100, are complete before a thread
  // starts, so the threads only read them.
  for (std::size_t s = 0; s < sats.size(); ++s)
    for (int i = 0; i < 50; ++i) reference[s].push_back(sats[s].propagate(100.0 * i - 1000));
  // Each thread counts in its own element, which needs no lock, and the assertions wait until the
  // threads are done.
  std::vector<int> mismatches(6, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t)
    threads.emplace_back([&, t] {
      for (std::size_t s = 0; s < sats.size(); ++s)
        for (int k = 0; k < 50; ++k) {
          // As 7 and 50 share no factor, each thread visits all 50 times once. Thread 0 goes 0, 7,
          // 14 and thread 1 goes 13, 20, 27, so different times of one satellite are in progress
          // together.
          const int i = (k * 7 + t * 13) % 50;  // each thread its own order
          if (!same(sats[s].propagate(100.0 * i - 1000), reference[s][i])) ++mismatches[t];
        }
    });
  // Joining comes before the counters are read and before the locals captured by reference go
  // away.
  for (auto& th : threads) th.join();
  for (int t = 0; t < 6; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

}  // namespace
}  // namespace qeb2g::sgp4
