// Field lines of rows that each give a model and a time: one Field per run
// of rows with the same model and time, its lines traced in lockstep.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <vector>

#include "qeb2g/field.hpp"
#include "exec/pool.hpp"
#include "trace/lockstep.hpp"

namespace qeb2g::field {
namespace {

// Rows [begin, end) of one run: the same model and time.
struct Block {
  std::size_t begin, end;
};

bool same_time(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

int trace_lines(std::span<const Model> models, std::span<const double> days1950,
                std::span<const Vec3> starts, const trace::TraceOptions& base,
                std::span<Line> out, int threads, const StopCheck* stop) {
  const std::size_t n = starts.size();
  if (out.size() != n || (models.size() != 1 && models.size() != n) ||
      (days1950.size() != 1 && days1950.size() != n))
    return -1;
  if (n == 0) return 0;
  const auto model = [&](std::size_t i) -> const Model& {
    return models[models.size() == 1 ? 0 : i];
  };
  const auto time = [&](std::size_t i) { return days1950[days1950.size() == 1 ? 0 : i]; };

  // Blocks within runs, enough of them to share among the threads and each
  // long enough (up to 64 lines) to keep its four lanes busy.  A block
  // builds its own Field: a Field is a function of its model and time
  // alone, and building one costs less than a line.
  const std::size_t workers = static_cast<std::size_t>(std::max(threads, 1));
  const std::size_t size = std::clamp<std::size_t>(n / (4 * workers), 8, 64);
  std::vector<Block> blocks;
  for (std::size_t begin = 0; begin < n;) {
    std::size_t end = begin + 1;
    while (end < n && same_time(time(end), time(begin)) && model(end) == model(begin)) ++end;
    for (std::size_t b = begin; b < end; b += size) blocks.push_back({b, std::min(end, b + size)});
    begin = end;
  }

  const auto trace_block = [&](const Block& block) {
    const Model& m = model(block.begin);
    const Field field = Field::at_days1950(m, time(block.begin));
    const trace::TraceOptions opt = make_trace_options(m, base);
    const std::size_t k = block.end - block.begin;
    std::vector<trace::FieldLine> lines(k);
    const trace::FieldFn fn = field.fn();
    trace::detail::trace_lines_lockstep(std::span(&fn, 1), starts.subspan(block.begin, k),
                                        std::span(&opt, 1), lines, 0, k);
    for (std::size_t j = 0; j < k; ++j) {
      Line& l = out[block.begin + j];
      l.line = lines[j];
      l.north = footprint(field, l.line.north);
      l.south = footprint(field, l.line.south);
    }
  };

  if (threads <= 1) {
    // On the calling thread, the stop looked at between blocks.
    using Clock = std::chrono::steady_clock;
    Clock::time_point checked = Clock::now();
    for (const Block& block : blocks) {
      if (stop && stop->requested &&
          Clock::now() - checked >= std::chrono::milliseconds(stop->period_ms)) {
        if (stop->requested(stop->context)) return 1;
        checked = Clock::now();
      }
      trace_block(block);
    }
    return 0;
  }
  const exec::Stop pool_stop{stop ? stop->requested : nullptr, stop ? stop->context : nullptr,
                             stop ? stop->period_ms : 0};
  return exec::for_each_range(
      blocks.size(), threads,
      [&](std::size_t begin, std::size_t end) {
        for (std::size_t b = begin; b < end; ++b) trace_block(blocks[b]);
      },
      stop && stop->requested ? &pool_stop : nullptr);
}

}  // namespace qeb2g::field
