// Field lines as Python values: the options of a trace from the package's
// keyword arguments, and the arrays of many traced lines.
#pragma once

#include <vector>

#include "common.hpp"
#include "qeb2g/trace.hpp"

namespace qeb2g::python {

// TraceOptions from the dict the package passes (tolerance, r0, r_outer,
// max_steps, max_length, max_step, output_spacing); the stop surface comes
// from each row's model (field::make_trace_options).
trace::TraceOptions trace_options(const py::dict& options);

// check_starts: ValueError "f: <the library's message> (row i)" for the
// first start inside the Earth (field::check_start).
void check_starts(const char* f, const Points& p, std::size_t rows);

// status, north, south, north_reason, south_reason, equator, b_equator,
// length, apex of every line, as arrays of n rows (one line's shape when
// `single`).
py::dict lines_dict(const std::vector<trace::FieldLine>& lines, bool single);

}  // namespace qeb2g::python
