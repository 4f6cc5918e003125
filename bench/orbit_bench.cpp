// Cost of the satellite query: SGP4 initialisation and propagation per element
// set, propagation alone, and whole requests on element files of 1,000, 10,000
// and 100,000 sets: answered from the index of the unchanged file, the first
// request (which reads and indexes what it needs), and the sequential read;
// and the reader of the layouts users download over a 10,000-set file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include <unistd.h>

#include "host/element_index.hpp"
#include "qeb2g/orbit.hpp"
#include "qeb2g/tle.hpp"

namespace {

using namespace qeb2g::orbit;

// A near-circular orbit with perigee above 220 km: the full drag model.
constexpr relem station{0.00002182, 0, -1.1606e-5, 51.6416, 247.4627,
                        0.0006703,  130.536, 325.0288, 15.72125391};

void BM_Sgp_Nsgp4(benchmark::State& state) {
  sgp_state s{};
  double position[3], velocity[3];
  for (auto _ : state) {
    Sgp(station, s);
    Nsgp4(720.0, s, position, velocity);
    benchmark::DoNotOptimize(position);
    benchmark::DoNotOptimize(velocity);
  }
}
BENCHMARK(BM_Sgp_Nsgp4);

void BM_Nsgp4(benchmark::State& state) {
  sgp_state s{};
  Sgp(station, s);
  double position[3], velocity[3];
  double tsince = 0;
  for (auto _ : state) {
    Nsgp4(tsince, s, position, velocity);
    benchmark::DoNotOptimize(position);
    benchmark::DoNotOptimize(velocity);
    tsince = tsince < 1440 ? tsince + 1 : 0;
  }
}
BENCHMARK(BM_Nsgp4);

// Generated files of `count` sets from day 1.0 of 2000 (days1950 18262), 0.3 days
// apart (0.05 days for 100,000 sets, which keeps the epochs before 2050 and
// so in the two-digit years' range), in the temporary directory for the life
// of the program.
constexpr double first_epoch = 18262.0;
double spacing_of(int count) { return count > 10000 ? 0.05 : 0.3; }

int days_in_year(int year) {
  return (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 366 : 365;
}

std::string write_set_file(int count) {
  const std::string p = "/tmp/qeb2g_orbit_bench_" + std::to_string(::getpid()) + "_" +
                        std::to_string(count) + "_sets.tle";
  std::FILE* f = std::fopen(p.c_str(), "w");
  if (!f) return p;
  std::fprintf(f, "GENERATED %d SETS\n", count);
  const double spacing = spacing_of(count);
  for (int i = 0; i < count; ++i) {
    int year = 2000;
    double day = 1.0 + spacing * i;
    while (day >= days_in_year(year) + 1.0) day -= days_in_year(year++);
    std::fprintf(f, "1 25544U 98067A   %02d%012.8f  .00002182  00000-0 -11606-4 0  9990\n",
                 year % 100, day);
    std::fprintf(f, "2 25544  51.6416 247.4627 0006703 130.5360 %8.4f 15.72125391123450\n",
                 (325.0288 + 7.0 * i) - 360.0 * static_cast<int>((325.0288 + 7.0 * i) / 360.0));
  }
  std::fclose(f);
  return p;
}

// The two files, written at the first request.  A file changed less than 2 s
// before it is read is read sequentially (it could still change unseen within
// its timestamps' granularity), so the benchmarks of unchanged files wait
// until both are older than that.
struct set_files {
  std::string thousand = write_set_file(1000);
  std::string ten_thousand = write_set_file(10000);
  std::string hundred_thousand = write_set_file(100000);
  set_files() { std::this_thread::sleep_for(std::chrono::milliseconds(2500)); }
  ~set_files() {
    std::remove(thousand.c_str());
    std::remove(ten_thousand.c_str());
    std::remove(hundred_thousand.c_str());
  }
};

const char* set_file(int count) {
  static const set_files files;
  return (count == 1000     ? files.thousand
          : count == 10000 ? files.ten_thousand
                           : files.hundred_thousand)
      .c_str();
}

using query_function = int (*)(const char*, double, double*, double*);

// Requests at time t, the index dropped before each one when `cold`.
void request(benchmark::State& state, int count, double t, query_function query = sat_pos,
             bool cold = false) {
  const char* file = set_file(count);
  double position[3], velocity[3];
  for (auto _ : state) {
    if (cold) drop_element_indexes();
    if (query(file, t, position, velocity) != 0) {
      state.SkipWithError("request failed");
      break;
    }
    benchmark::DoNotOptimize(position);
    benchmark::DoNotOptimize(velocity);
  }
}

// Between the two middle sets (a sequential scan reads half the file), and
// after the last set (the whole file).
double middle(int count) { return first_epoch + spacing_of(count) * (count / 2 - 0.5); }
double after_end(int count) { return first_epoch + spacing_of(count) * count + 1; }
// Among the first tenth of the sets.
double early(int count) { return first_epoch + spacing_of(count) * (count / 10 - 0.5); }

void BM_request_1000_sets_middle(benchmark::State& state) {
  request(state, 1000, middle(1000));
}
BENCHMARK(BM_request_1000_sets_middle);

void BM_request_1000_sets_end(benchmark::State& state) {
  request(state, 1000, after_end(1000));
}
BENCHMARK(BM_request_1000_sets_end);

void BM_request_10000_sets_middle(benchmark::State& state) {
  request(state, 10000, middle(10000));
}
BENCHMARK(BM_request_10000_sets_middle);

void BM_request_10000_sets_end(benchmark::State& state) {
  request(state, 10000, after_end(10000));
}
BENCHMARK(BM_request_10000_sets_end);

// Alternating between the two middle sets: the SGP4 state is built on every
// request (the set in use changes each time).
void BM_request_10000_sets_alternating(benchmark::State& state) {
  const char* file = set_file(10000);
  double position[3], velocity[3];
  int k = 0;
  for (auto _ : state) {
    const double t = middle(10000) + ((k ^= 1) ? spacing_of(10000) : 0);
    benchmark::DoNotOptimize(sat_pos(file, t, position, velocity));
    benchmark::DoNotOptimize(position);
  }
}
BENCHMARK(BM_request_10000_sets_alternating);

// The first request of a file: read and index the whole file, then answer.
void BM_request_10000_sets_first(benchmark::State& state) {
  request(state, 10000, middle(10000), sat_pos, true);
}
BENCHMARK(BM_request_10000_sets_first);

// Without the index: the file read line by line up to the set that stops the
// scan, on every request.
void BM_request_10000_sets_middle_sequential(benchmark::State& state) {
  request(state, 10000, middle(10000), sat_pos_sequential);
}
BENCHMARK(BM_request_10000_sets_middle_sequential);

void BM_request_10000_sets_end_sequential(benchmark::State& state) {
  request(state, 10000, after_end(10000), sat_pos_sequential);
}
BENCHMARK(BM_request_10000_sets_end_sequential);

// The first request against the sequential read of the same request, for
// 1,000, 10,000 and 100,000 sets, at a time among the first tenth, in the
// middle and after the end: index as you read, a first request reads what
// the sequential read reads and keeps it.
enum where { at_early, at_middle, at_end };

double time_of(int count, int at) {
  return at == at_early ? early(count) : at == at_middle ? middle(count) : after_end(count);
}

void BM_first_request(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  request(state, count, time_of(count, static_cast<int>(state.range(1))), sat_pos, true);
}
BENCHMARK(BM_first_request)
    ->ArgNames({"sets", "at"})
    ->ArgsProduct({{1000, 10000, 100000}, {at_early, at_middle, at_end}})
    ->Unit(benchmark::kMicrosecond);

void BM_sequential_request(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  request(state, count, time_of(count, static_cast<int>(state.range(1))), sat_pos_sequential);
}
BENCHMARK(BM_sequential_request)
    ->ArgNames({"sets", "at"})
    ->ArgsProduct({{1000, 10000, 100000}, {at_early, at_middle, at_end}})
    ->Unit(benchmark::kMicrosecond);

// Unchanged 100,000-set file, request after the end: the index replayed.
void BM_request_100000_sets_end(benchmark::State& state) {
  request(state, 100000, after_end(100000));
}
BENCHMARK(BM_request_100000_sets_end);

// The reader of the layouts users download: a whole 10,000-set file.
void BM_tle_read_10000_sets(benchmark::State& state) {
  const std::string file = set_file(10000);
  for (auto _ : state) {
    const qeb2g::tle::ElementSets sets = qeb2g::tle::read_element_file(file);
    benchmark::DoNotOptimize(sets.sets.data());
  }
}
BENCHMARK(BM_tle_read_10000_sets)->Unit(benchmark::kMillisecond);

}  // namespace
