// What the tracing subcommands (trace, footprint) share: the field model and
// trace options from the command line, and the columns of a traced line.
#pragma once

#include <string>
#include <string_view>

#include "args.hpp"
#include "models.hpp"
#include "time_arg.hpp"
#include "qeb2g/field.hpp"
#include "qeb2g/trace.hpp"

namespace qeb2g::cli {

// The options read by trace_model_inputs and parse_trace_options.
#define TRACE_OPTIONS                                                                       \
  ::qeb2g::cli::OptionSpec{"internal"}, ::qeb2g::cli::OptionSpec{"external"},               \
      ::qeb2g::cli::OptionSpec{"igrf-file"},                                                 \
      MODEL_PARAMETER_OPTIONS, ::qeb2g::cli::OptionSpec{"tolerance"},                        \
      ::qeb2g::cli::OptionSpec{"height"}, ::qeb2g::cli::OptionSpec{"r0"},                   \
      ::qeb2g::cli::OptionSpec{"rmax"},                                                      \
      ::qeb2g::cli::OptionSpec{"magnetopause", false}, ::qeb2g::cli::OptionSpec{"stop"},      \
      ::qeb2g::cli::OptionSpec{"threads"}

extern const char* const trace_options_help;

// trace_model_inputs: the model of --internal (igrf), --igrf-file (an SHC
// file of the internal field), --external (none), --stop (none;
// --magnetopause is --stop t96) and the parameter options.
field::ModelInputs trace_model_inputs(const Args& args);

// parse_field_model: build_model(trace_model_inputs(args)).
field::Model parse_field_model(const Args& args);

// parse_trace_options: --tolerance (2e-5), --height KM of the inner sphere
// above the 6371.2 km sphere (100) or --r0 RE its radius (C++'s and
// Python's r0), --rmax RE (60); the stop surface comes
// from each row's model (field::make_trace_options).
trace::TraceOptions parse_trace_options(const Args& args);

// check_start: InputError with the core's message (after `where`, when not
// empty) when a start lies below the inner sphere.
void check_start(const trace::Vec3& start, std::string_view where);

// check_time: InputError "time UTC: <the core's message>" unless the time
// lies in the IGRF's span.
void check_time(const Instant& t, const field::Model& model);

// The header of the line columns, and the columns of one line, each with a
// leading comma.
std::string line_header();
void append_line(std::string& out, const field::Line& line);

}  // namespace qeb2g::cli
