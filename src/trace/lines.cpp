// Many field lines on the worker pool.
#include <cstddef>

#include "qeb2g/trace.hpp"
#include "exec/pool.hpp"

namespace qeb2g::trace {

int trace_lines_each(std::span<const FieldFn> fields, std::span<const Vec3> starts,
                     std::span<const TraceOptions> opts, std::span<FieldLine> lines, int threads) {
  const std::size_t n = starts.size();
  if (lines.size() != n || (fields.size() != 1 && fields.size() != n) ||
      (opts.size() != 1 && opts.size() != n))
    return -1;
  if (n == 0) return 0;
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
