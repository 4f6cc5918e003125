// Lines traced four at a time in lockstep, one per lane, the field evaluated
// for the four lanes' points at once.
#pragma once

#include <cstddef>
#include <span>

#include "qeb2g/trace.hpp"

namespace qeb2g::trace::detail {

// same_field: a and b are the same field (the same context and functions).
inline bool same_field(const FieldFn& a, const FieldFn& b) {
  return a.context == b.context && a.evaluate == b.evaluate && a.evaluate4 == b.evaluate4 &&
         a.precision == b.precision;
}

// trace_lines_lockstep: lines[i] = trace_line(fields[i or 0], starts[i],
// opts[i or 0]) for i in [begin, end), bit for bit: each lane runs its
// line's own steps, accept/reject and stops; a lane whose line ends takes
// the next.  The lanes of one field get their values at once from its
// evaluate4, when set; a lane whose field no other lane has, alone.
void trace_lines_lockstep(std::span<const FieldFn> fields, std::span<const Vec3> starts,
                          std::span<const TraceOptions> opts, std::span<FieldLine> lines,
                          std::size_t begin, std::size_t end);

}  // namespace qeb2g::trace::detail
