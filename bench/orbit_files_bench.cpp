// Requests spread over many element files: one file per catalogued object
// (some 30,000) is a plausible host.  8, 10,000 and 40,000 small files are
// indexed first; each request then names the next file in turn, so the
// thread's cursor of four files misses and the process's indexes answer
// (one stat, the lookup, SGP4's initialisation of that file's set).  On one
// thread and on eight, whose requests per second should scale with them.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/element_index.hpp"
#include "qeb2g/orbit.hpp"

namespace {

using namespace qeb2g::orbit;

constexpr int sets_per_file = 8;
constexpr double first_epoch = 18262.0;  // day 1.0 of 2000
// Between the fourth and fifth set of every file (0.5 days apart).
constexpr double request_time = first_epoch + 1.75;

// The files, in a temporary directory for the life of the program.
class file_set {
 public:
  explicit file_set(int count) {
    dir_ = "/tmp/qeb2g_orbit_files_bench_" + std::to_string(::getpid()) + "_" +
           std::to_string(count);
    std::filesystem::create_directories(dir_);
    for (int k = 0; k < count; ++k) {
      paths_.push_back(dir_ + "/object_" + std::to_string(k) + ".tle");
      std::FILE* f = std::fopen(paths_.back().c_str(), "w");
      if (!f) continue;
      std::fprintf(f, "OBJECT %d\n", k);
      for (int i = 0; i < sets_per_file; ++i) {
        std::fprintf(f, "1 25544U 98067A   00%012.8f  .00002182  00000-0 -11606-4 0  9990\n",
                     1.0 + 0.5 * i);
        std::fprintf(f, "2 25544  51.6416 247.4627 0006703 130.5360 %8.4f 15.72125391123450\n",
                     (k * 7 + i * 11) % 360 + 0.25);
      }
      std::fclose(f);
    }
  }
  ~file_set() { std::filesystem::remove_all(dir_); }
  const std::vector<std::string>& paths() const { return paths_; }

 private:
  std::string dir_;
  std::vector<std::string> paths_;
};

// The files of `count`, old enough to be indexed (2 s after their last
// change) and indexed, every one.
const std::vector<std::string>& indexed_files(int count) {
  static file_set eight(8), ten_thousand(10000), forty_thousand(40000);
  static std::once_flag once;
  std::call_once(once, [] {
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    double p[3], v[3];
    for (const file_set* s : {&eight, &ten_thousand, &forty_thousand})
      for (const std::string& f : s->paths()) sat_pos(f.c_str(), request_time, p, v);
  });
  return (count == 8 ? eight : count == 10000 ? ten_thousand : forty_thousand).paths();
}

void BM_request_over_many_files(benchmark::State& state) {
  const std::vector<std::string>& files = indexed_files(static_cast<int>(state.range(0)));
  // Each thread starts elsewhere in the files and takes every one in turn.
  std::size_t k = (files.size() / 8) * static_cast<std::size_t>(state.thread_index()) % files.size();
  double position[3], velocity[3];
  for (auto _ : state) {
    if (sat_pos(files[k].c_str(), request_time, position, velocity) != 0) {
      state.SkipWithError("request failed");
      break;
    }
    benchmark::DoNotOptimize(position);
    if (++k == files.size()) k = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_request_over_many_files)
    ->ArgName("files")
    ->Arg(8)
    ->Arg(10000)
    ->Arg(40000)
    ->Threads(1)
    ->Threads(8)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
