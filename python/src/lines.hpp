// Field lines as Python values: the options of a trace from the package's
// keyword arguments, and the arrays of many traced lines.
#pragma once

#include <vector>

#include "common.hpp"
#include "qeb2g/trace.hpp"

namespace qeb2g::python {

// TraceOptions from the dict the package passes (tolerance, r0, r_outer,
// stop_at_magnetopause, magnetopause: 0 the 1996 model's, 1 Shue et al.'s,
// max_steps, max_length, max_step, output_spacing).
trace::TraceOptions trace_options(const py::dict& options);

// `opt` for one row: a magnetopause stop sized by that row's pressure (nPa)
// and IMF Bz (nT).
trace::TraceOptions row_options(const trace::TraceOptions& opt, double pdyn, double bz);

// check_rows: ValueError "f: <the core's message> (row i)" unless the
// magnetopause of every row's options is usable.
void check_rows(const char* f, const trace::TraceOptions& opt, const Column& pdyn,
                const Column& bz, std::size_t rows);

// status, north, south, north_reason, south_reason, equator, b_equator,
// length, apex of every line, as arrays of n rows (one line's shape when
// `single`).
py::dict lines_dict(const std::vector<trace::FieldLine>& lines, bool single);

}  // namespace qeb2g::python
