// What the tracing subcommands (trace, footprint) share: the field model and
// trace options from the command line, and the columns of a traced line.
#pragma once

#include <string>
#include <string_view>

#include "args.hpp"
#include "qeb2g/field.hpp"
#include "qeb2g/trace.hpp"

namespace qeb2g::cli {

// The options read by parse_field_model and parse_trace_options.
#define TRACE_OPTIONS                                                                       \
  ::qeb2g::cli::OptionSpec{"internal"}, ::qeb2g::cli::OptionSpec{"external"},               \
      ::qeb2g::cli::OptionSpec{"level"}, ::qeb2g::cli::OptionSpec{"pdyn"},                  \
      ::qeb2g::cli::OptionSpec{"dst"}, ::qeb2g::cli::OptionSpec{"by"},                      \
      ::qeb2g::cli::OptionSpec{"bz"}, ::qeb2g::cli::OptionSpec{"tolerance"},                \
      ::qeb2g::cli::OptionSpec{"height"}, ::qeb2g::cli::OptionSpec{"rmax"},                 \
      ::qeb2g::cli::OptionSpec{"magnetopause", false}, ::qeb2g::cli::OptionSpec{"stop"},      \
      ::qeb2g::cli::OptionSpec{"threads"}

extern const char* const trace_options_help;

// parse_field_model: --internal igrf|dipole (igrf), --external none|t87|t89|t96
// (none), --level (t87, t89), --pdyn --dst --by --bz (t96; --pdyn and --bz
// also with --stop shue98, for its magnetopause).  With
// `per_row`, the external model's parameters may instead come from each row
// (they are then checked there).
field::Model parse_field_model(const Args& args, bool per_row = false);

// check_field_model: InputError unless the parameters suit the external model
// (level in [0, 5]; pdyn above 0 and every t96 parameter a finite float).
void check_field_model(const field::Model& model, std::string_view where);

// parse_trace_options: --tolerance (2e-5), --height KM of the inner sphere
// above the 6371.2 km sphere (100), --rmax RE (60), --stop t96|shue98 or
// --magnetopause (= --stop t96): stop at that magnetopause, sized by the t96
// model's pdyn and bz, else by --pdyn and --bz (shue98), else 2 nPa and 0 nT.
trace::TraceOptions parse_trace_options(const Args& args, const field::Model& model);

// stops_at_shue98: --stop shue98 is given.
bool stops_at_shue98(const Args& args);

// check_magnetopause: InputError with the core's message unless the
// magnetopause's inputs of opt are usable.
void check_magnetopause(const trace::TraceOptions& opt, std::string_view where);

// The header of the line columns, and the columns of one line, each with a
// leading comma.
std::string line_header();
void append_line(std::string& out, const field::Line& line);

}  // namespace qeb2g::cli
