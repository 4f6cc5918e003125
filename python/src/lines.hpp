// Field lines as Python values: the options of a trace from the package's
// keyword arguments, and the arrays of many traced lines.
#pragma once

#include <vector>

#include "common.hpp"
#include "qeb2g/trace.hpp"

namespace qeb2g::python {

// TraceOptions from the dict the package passes (tolerance, r0, r_outer,
// stop_at_magnetopause, max_steps, max_length, max_step, output_spacing);
// the magnetopause is sized for `magnetopause_pdyn` (nPa).
trace::TraceOptions trace_options(const py::dict& options, double magnetopause_pdyn);

// `opt` for one row: a magnetopause stop sized by that row's pressure.
trace::TraceOptions row_options(const trace::TraceOptions& opt, double pdyn);

// status, north, south, north_reason, south_reason, equator, b_equator,
// length, apex of every line, as arrays of n rows (one line's shape when
// `single`).
py::dict lines_dict(const std::vector<trace::FieldLine>& lines, bool single);

}  // namespace qeb2g::python
