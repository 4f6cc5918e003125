// Many field lines on the worker pool.
#include <cstddef>

#include "batch/pool.hpp"
#include "qeb2g/trace.hpp"

namespace qeb2g::trace {

int trace_lines(std::span<const FieldFn> fields, std::span<const Vec3> starts,
                const TraceOptions& opt, std::span<FieldLine> lines, int threads) {
  struct Job {
    std::span<const FieldFn> fields;
    std::span<const Vec3> starts;
    const TraceOptions& opt;
    std::span<FieldLine> lines;
  } job{fields, starts, opt, lines};
  if (fields.empty()) return starts.empty() ? 0 : -1;
  // Every trace restores its field's per-thread state itself (FieldFn::prepare),
  // so a chunk needs no preparation of its own.
  return batch::detail::run(
      starts.size(), threads, nullptr,
      [](const void* context, std::size_t begin, std::size_t end) {
        const Job& j = *static_cast<const Job*>(context);
        for (std::size_t i = begin; i < end; ++i)
          j.lines[i] = trace_line(j.fields[j.fields.size() == 1 ? 0 : i], j.starts[i], j.opt);
      },
      &job);
}

}  // namespace qeb2g::trace
