// The command-line tool's one kind of error: bad input.
#pragma once

#include <stdexcept>
#include <string>

namespace qeb2g::cli {

// Bad input (a malformed number, a missing option, an unreadable file, a time
// that is not a time ...).  The text is one line naming what is wrong, without
// the program's name; main prints it on standard error and exits with status 2.
struct InputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Exit statuses of the tool.
inline constexpr int exit_ok = 0;
inline constexpr int exit_failed = 1;  // a computation was refused, or output failed
inline constexpr int exit_bad_input = 2;

}  // namespace qeb2g::cli
