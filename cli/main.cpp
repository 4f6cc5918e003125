// qeb2g: the library's computations from the command line, one subcommand per
// capability, numbers in and CSV out.
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "cli_error.hpp"
#include "commands.hpp"
#include "csv.hpp"
#include "messages.hpp"

#ifndef QEB2G_VERSION
#define QEB2G_VERSION "unknown"
#endif

namespace qeb2g::cli {

const char* const time_help =
    "TIME is an mjd (days since 1950-01-01 00:00 UT, e.g. 18262.5) or an ISO-8601 UTC\n"
    "time (2000-01-01T12:00:00Z, \"2000-01-01 12:00\", 2000-01-01), from 1900-03-01 to\n"
    "2100-02-28.  Several TIMEs, --at TIME (repeatable), or a range\n"
    "--from T0 --to T1 --step DT (DT with a unit: s, min, h or d; T1 included).\n";

int print_help(const char* text, const char* more) {
  std::fputs(text, stdout);
  if (more) std::fputs(more, stdout);
  return std::fflush(stdout) == 0 ? exit_ok : exit_failed;
}

int finish(std::string_view csv) {
  if (write_stdout(csv)) return exit_ok;
  std::fputs("qeb2g: cannot write standard output\n", stderr);
  return exit_failed;
}

namespace {

constexpr Command commands[] = {
    {"sat", "satellite position and velocity from a two-line element file", run_sat},
    {"gha", "Greenwich mean sidereal angle", run_gha},
    {"sun", "geocentric Sun vector, equatorial of date", run_sun},
    {"earth", "heliocentric Earth vector, ecliptic of date", run_earth},
    {"mlat", "SM position to altitude, magnetic latitude, local time", run_mlat},
    {"sm", "altitude, magnetic latitude, local time to SM position", run_sm},
    {"field", "external field of the t87, t89 or t96 model at GSM points", run_field},
    {"map", "SVG picture of a model's field strength over a plane", run_map},
};

int tool_help() {
  std::string text =
      "usage: qeb2g SUBCOMMAND [ARGS...]     (qeb2g SUBCOMMAND --help for each)\n"
      "       qeb2g --version\n\nSubcommands:\n";
  for (const Command& c : commands) {
    text += "  ";
    text += c.name;
    text.append(8 - c.name.size(), ' ');
    text += c.summary;
    text += '\n';
  }
  text +=
      "\nNumbers in, CSV with a header out on standard output; the library's messages on\n"
      "standard error.  Exit status: 0 done, 1 a computation was refused or output\n"
      "failed, 2 bad input (one line on standard error says what).\n";
  return print_help(text.c_str());
}

const Command* find_command(std::string_view name) {
  for (const Command& c : commands) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

int run(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("qeb2g: missing subcommand (see qeb2g --help)\n", stderr);
    return exit_bad_input;
  }
  const std::string_view first = argv[1];
  if (first == "--help" || first == "-h") return tool_help();
  if (first == "--version") {
    std::fputs("qeb2g " QEB2G_VERSION "\n", stdout);
    return std::fflush(stdout) == 0 ? exit_ok : exit_failed;
  }
  std::string_view name = first;
  Words words(argv + 2, argc - 2);
  static char help_flag[] = "--help";
  static char* const help_words[] = {help_flag};
  if (first == "help") {
    if (argc < 3) return tool_help();
    name = argv[2];
    words = Words(help_words, 1);
  }
  const Command* command = find_command(name);
  if (!command) {
    std::fprintf(stderr, "qeb2g: unknown subcommand '%s' (see qeb2g --help)\n",
                 std::string(name).c_str());
    return exit_bad_input;
  }
  try {
    route_messages_to_stderr(false);
    return command->run(words);
  } catch (const InputError& e) {
    std::fprintf(stderr, "qeb2g %s: %s\n", std::string(command->name).c_str(), e.what());
    return exit_bad_input;
  }
}

}  // namespace
}  // namespace qeb2g::cli

int main(int argc, char** argv) {
  try {
    return qeb2g::cli::run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("qeb2g: out of memory\n", stderr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qeb2g: %s\n", e.what());
  }
  return qeb2g::cli::exit_failed;
}
