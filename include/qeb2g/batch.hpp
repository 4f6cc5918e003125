// qeb2g: batch evaluation on several threads.
//
// One model, one parameter set, many points (or one SGP4 state at many
// times), split into contiguous chunks evaluated on worker threads.
//
// Results are bit-identical to scalar calls made with the models' caches
// filled for exactly this batch's level, tilt and parameters (a thread's
// first call): a batch makes the level's coefficients, or the 1996 model's
// setup, once and evaluates every point with that value, reading and writing
// no per-thread state.  So a batch never answers from coefficients cached
// for a nearby level or tilt, and it leaves the caller's own caches
// untouched.  The chunks run on a process-wide pool of persistent worker
// threads (started on first use, grown to the largest number of chunks
// asked for, kept until the process ends).  One batch runs on the pool at a time:
// batches started from several threads at once queue and run one after
// another.  The calling thread waits for its batch.
//
// Every function returns 0, or -1 (nothing is then evaluated) when an
// output span's size differs from the input's or no worker thread could be
// started.  `threads` below 1 means 1; no more threads than points are used,
// nor more than pool_size().
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "qeb2g/orbit.hpp"
#include "qeb2g/t96.hpp"

namespace qeb2g::batch {

// The most workers a batch runs on: the machine's hardware threads
// (std::thread::hardware_concurrency(), 1 when unknown), at most 256.  A
// batch asked for more threads runs on this many; its results are the same
// on any number.
int pool_size();

// The front ends' refusal of a thread count: "NAME: SHOWN is not a thread
// count (a whole number, at least 1)".
std::string thread_count_error(std::string_view name, std::string_view shown);

// A thread count asked for by a front end (the tool's --threads, Python's
// threads=): below 1 it throws std::invalid_argument with
// thread_count_error(name, threads); else it is the number of workers a batch
// will run on, min(threads, pool_size()).
int checked_threads(long long threads, std::string_view name);

using Vec3 = std::array<double, 3>;
using Vec3f = std::array<float, 3>;

// t87_field at every point: GSM positions (RE) in, external field (nT, GSM)
// out; level, sps, cps as for the scalar model.  b.size() must equal pos.size().
int t87_field(std::span<const Vec3> pos, double level, double sps, double cps,
              std::span<Vec3> b, int threads);

// t89_field at every point, as t87_field.
int t89_field(std::span<const Vec3> pos, double level, double sps, double cps,
              std::span<Vec3> b, int threads);

// t96_call at every point: GSM positions (RE, single precision) in, external
// field (nT, GSM, single precision) out, for one tilt (radians) and one set
// of driving parameters.  b.size() must equal pos.size().  Where the CPU has
// AVX, four points at a time, with the bits of one t96_call per point.
int t96_field(std::span<const Vec3f> pos, float tilt, const t96::T96Params& params,
              std::span<Vec3f> b, int threads);

// Nsgp4 of one state at many times: tsince in minutes from the state's epoch;
// position (km) and velocity (km/s) out, status out (Nsgp4's result).  All
// spans must have tsince.size() elements.
int Nsgp4(const orbit::sgp_state& state, std::span<const double> tsince,
          std::span<Vec3> position, std::span<Vec3> velocity, std::span<int> status,
          int threads);

}  // namespace qeb2g::batch
