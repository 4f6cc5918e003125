// Many field lines on the worker pool.
#include <algorithm>
#include <cstddef>

#include "qeb2g/trace.hpp"
#include "exec/pool.hpp"
#include "trace/lockstep.hpp"

namespace qeb2g::trace {

int trace_lines_each(std::span<const FieldFn> fields, std::span<const Vec3> starts,
                     std::span<const TraceOptions> opts, std::span<FieldLine> lines, int threads) {
  const std::size_t n = starts.size();
  if (lines.size() != n || (fields.size() != 1 && fields.size() != n) ||
      (opts.size() != 1 && opts.size() != n))
    return -1;
  if (n == 0) return 0;
  const auto four = [](const FieldFn& f) { return f.evaluate4 != nullptr; };
  if (std::all_of(fields.begin(), fields.end(), four)) {
    // Blocks of lines, each traced four at a time in lockstep (the lanes of
    // one field evaluated at once): enough blocks to share among the
    // threads, each long enough to keep its lanes full.
    const std::size_t workers = static_cast<std::size_t>(std::max(threads, 1));
    const std::size_t size = std::clamp<std::size_t>(n / (4 * workers), 8, 64);
    const std::size_t blocks = (n + size - 1) / size;
    return exec::for_each_strided(blocks, threads, [&](std::size_t b) {
      detail::trace_lines_lockstep(fields, starts, opts, lines, b * size,
                                   std::min(n, (b + 1) * size));
    });
  }
  return exec::for_each_strided(n, threads, [&](std::size_t i) {
    lines[i] = trace_line(fields[fields.size() == 1 ? 0 : i], starts[i],
                          opts[opts.size() == 1 ? 0 : i]);
  });
}

int trace_lines(std::span<const FieldFn> fields, std::span<const Vec3> starts,
                const TraceOptions& opt, std::span<FieldLine> lines, int threads) {
  return trace_lines_each(fields, starts, std::span(&opt, 1), lines, threads);
}

}  // namespace qeb2g::trace
