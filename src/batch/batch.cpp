// Batch evaluation over the worker pool.
#include "qeb2g/batch.hpp"

#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "exec/pool.hpp"
#include "mag/levels.hpp"
#include "t96/driver.hpp"
#include "t96/field_x4.hpp"
#include "qeb2g/t87.hpp"
#include "qeb2g/t89.hpp"

namespace qeb2g::batch {

// Evaluates the field models and the orbit propagator over spans of points, split among threads by
// exec::for_each_range. The field functions derive their constants once, from the level or the
// parameters, and the ranges then share them read-only while each writes its own slice of the
// output. Spans of unequal size give -1 before any point is computed; otherwise the return value
// is that of for_each_range.
int pool_size() { return exec::pool_size(); }

// The refused value comes as text, so input that is not an integer can be quoted too: name
// "threads" and shown "0" give "threads: 0 is not a thread count ...".
std::string thread_count_error(std::string_view name, std::string_view shown) {
  return std::string(name) + ": " + std::string(shown) +
         " is not a thread count (a whole number, at least 1)";
}

// Counts above the pool's size are cut, not refused: with a pool of 8, 20 gives 8, 3 stays 3 and 0
// throws. The comparison is made in long long, so a huge count is cut before the narrowing to int.
int checked_threads(long long threads, std::string_view name) {
  if (threads < 1) throw std::invalid_argument(thread_count_error(name, std::to_string(threads)));
  return threads < pool_size() ? static_cast<int>(threads) : pool_size();
}

namespace {

using exec::for_each_range;

// A level's coefficients made once, then every point with them: what a
// thread's first call at that level computes.
template <class Level>
int tilt_model(int (*model)(const Level&, const double[3], double, double, double[3]), const Level& l,
               std::span<const Vec3> pos, double sps, double cps, std::span<Vec3> b, int threads) {
  if (b.size() != pos.size()) return -1;
  return for_each_range(pos.size(), threads, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) model(l, pos[i].data(), sps, cps, b[i].data());
  });
}

}  // namespace

int t87_field(std::span<const Vec3> pos, double level, double sps, double cps,
              std::span<Vec3> b, int threads) {
  // The temporary level lives until the end of this return expression, and so through the whole
  // tilt_model call that refers to it.
  return tilt_model(mag::t87_field, mag::t87_level(level), pos, sps, cps, b, threads);
}

int t89_field(std::span<const Vec3> pos, double level, double sps, double cps,
              std::span<Vec3> b, int threads) {
  return tilt_model(mag::t89_field, mag::t89_level(level), pos, sps, cps, b, threads);
}

int t96_field(std::span<const Vec3f> pos, float tilt, const t96::T96Params& params,
              std::span<Vec3f> b, int threads) {
  if (b.size() != pos.size()) return -1;
  // Inputs outside the domain are not reported as an error: the return value is still the pool's,
  // and the caller sees the NaN.
  if (!t96::t96_inputs_valid(params, tilt)) {
    // NaN at every point (t96_call's answer).
    return for_each_range(pos.size(), threads, [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) b[i] = {NAN, NAN, NAN};
    });
  }
  // What t96_call derives from the parameters and the tilt, once; then each
  // chunk as four-point groups where the CPU has AVX (t96_points).
  const t96::DriverSetup setup = t96::driver_setup(params, tilt);
  return for_each_range(pos.size(), threads, [&](std::size_t begin, std::size_t end) {
    // The casts below view the points as rows of three floats, which holds only if Vec3f has no
    // padding.
    static_assert(sizeof(Vec3f) == 3 * sizeof(float));
    t96::t96_points(setup, reinterpret_cast<const float(*)[3]>(pos[begin].data()),
                    reinterpret_cast<float(*)[3]>(b[begin].data()), end - begin);
  });
}

// One satellite state, shared read-only, at many times. Each time's own outcome goes to status[i],
// so one that fails does not stop the others; the return value speaks only of the sizes and the
// pool.
int Nsgp4(const orbit::sgp_state& state, std::span<const double> tsince,
          std::span<Vec3> position, std::span<Vec3> velocity, std::span<int> status,
          int threads) {
  const std::size_t n = tsince.size();
  if (position.size() != n || velocity.size() != n || status.size() != n) return -1;
  return for_each_range(tsince.size(), threads, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i)
      status[i] = orbit::Nsgp4(tsince[i], state, position[i].data(), velocity[i].data());
  });
}

}  // namespace qeb2g::batch
