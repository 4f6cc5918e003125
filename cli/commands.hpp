// The subcommands of qeb2g.  Each takes the words after its name, writes its
// CSV (or picture) and returns the exit status; bad input is an InputError.
#pragma once

#include <span>
#include <string_view>

namespace qeb2g::cli {

using Words = std::span<char* const>;

struct Command {
  std::string_view name;
  std::string_view summary;  // one line for the tool's help
  int (*run)(Words words);
};

int run_gha(Words words);
int run_sun(Words words);
int run_earth(Words words);
int run_sat(Words words);
int run_look(Words words);
int run_mlat(Words words);
int run_sm(Words words);
int run_field(Words words);
int run_map(Words words);
int run_trace(Words words);
int run_footprint(Words words);
int run_igrf(Words words);
int run_convert(Words words);
int run_tilt(Words words);
int run_drivers(Words words);
int run_lstar(Words words);

// print_help: writes a subcommand's help text (and a shared part, if any) to
// standard output; returns 0.
int print_help(const char* text, const char* more = nullptr);

// finish: writes the finished CSV to standard output; exit_ok, or
// exit_failed with a message when standard output cannot be written.
int finish(std::string_view csv);

}  // namespace qeb2g::cli
