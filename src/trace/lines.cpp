// Many field lines on the worker pool.
#include <cstddef>

#include "qeb2g/trace.hpp"
#include "exec/pool.hpp"

namespace qeb2g::trace {

int trace_lines(std::span<const FieldFn> fields, std::span<const Vec3> starts,
                const TraceOptions& opt, std::span<FieldLine> lines, int threads) {
  if (lines.size() != starts.size() || (fields.size() != 1 && fields.size() != starts.size()))
    return -1;
  if (starts.empty()) return 0;
  return exec::for_each_strided(starts.size(), threads, [&](std::size_t i) {
    lines[i] = trace_line(fields[fields.size() == 1 ? 0 : i], starts[i], opt);
  });
}

}  // namespace qeb2g::trace
