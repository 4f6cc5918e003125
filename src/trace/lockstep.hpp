// Lines traced four at a time in lockstep, one per lane, the field evaluated
// for the four lanes' points at once.
#pragma once

#include <cstddef>
#include <span>

#include "qeb2g/trace.hpp"

namespace qeb2g::trace::detail {

// trace_lines_lockstep: lines[i] = trace_line(field, starts[i], opts[i or 0])
// for i in [begin, end), bit for bit: each lane runs its line's own steps,
// accept/reject and stops; a lane whose line ends takes the next.  The
// field's evaluate4, when set, gives the four lanes' fields at once.
void trace_lines_lockstep(const FieldFn& field, std::span<const Vec3> starts,
                          std::span<const TraceOptions> opts, std::span<FieldLine> lines,
                          std::size_t begin, std::size_t end);

}  // namespace qeb2g::trace::detail
