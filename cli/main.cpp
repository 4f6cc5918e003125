// qeb2g: the library's computations from the command line, one subcommand per
// capability, numbers in and CSV out.
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>
#include <algorithm>

#include "cli_error.hpp"
#include "commands.hpp"
#include "csv.hpp"
#include "messages.hpp"
#include "output.hpp"

#ifndef QEB2G_VERSION
// The value must be a string literal, because run joins it to its neighbours at compile time.
#define QEB2G_VERSION "unknown"
#endif

namespace qeb2g::cli {

// The flush makes a failed write visible while the exit status can still report it.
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

// The order matters twice: the help lists the subcommands in it, and of two equally near names
// nearest_command suggests the earlier.
constexpr Command commands[] = {
    {"sat", "satellite position and velocity from a two-line element file", run_sat},
    {"look", "satellite azimuth, elevation, range from a ground station", run_look},
    {"gha", "Greenwich mean sidereal angle", run_gha},
    {"sun", "geocentric Sun vector, equatorial of date", run_sun},
    {"earth", "heliocentric Earth vector, ecliptic of date", run_earth},
    {"mlat", "SM position to altitude, magnetic latitude, local time", run_mlat},
    {"sm", "altitude, magnetic latitude, local time to SM position", run_sm},
    {"field", "external field of the t87, t89 or t96 model at GSM points", run_field},
    {"map", "SVG or PNG picture of a model's field strength over a plane", run_map},
    {"trace", "field lines through GSM points: footprints, equator, status", run_trace},
    {"footprint", "a satellite's GSM position and magnetic footprints along its orbit",
     run_footprint},
    {"igrf", "the IGRF main field at geodetic, spherical or GEO points", run_igrf},
    {"convert", "positions or vectors between GEI, GEO, MAG, GSE, GSM, SM, GSW", run_convert},
    {"tilt", "dipole tilt of a time (IGRF dipole, GSM), as the field models take it", run_tilt},
    {"drivers", "storm-time models' driving parameters (pdyn, G, W) from solar-wind data",
     run_drivers},
    {"lstar", "radiation-belt coordinates: Bmirror, I, K, McIlwain Lm, Roederer L*", run_lstar},
};

int tool_help() {
  std::string text =
      "usage: qeb2g SUBCOMMAND [ARGS...]     (qeb2g SUBCOMMAND --help for each)\n"
      "       qeb2g --version | -v\n\nSubcommands:\n";
  // Summaries in a column one blank past the longest name.
  std::size_t width = 0;
  // The width is the longest name plus one blank. With "footprint" (9 letters) it is 10, so "sat"
  // is followed by 7 blanks.
  for (const Command& c : commands) width = std::max(width, c.name.size() + 1);
  for (const Command& c : commands) {
    text += "  ";
    text += c.name;
    text.append(width - c.name.size(), ' ');
    text += c.summary;
    text += '\n';
  }
  text +=
      "\nNumbers in, CSV with a header out on standard output; the library's messages on\n"
      "standard error.  Exit status: 0 done, 1 a computation was refused or output\n"
      "failed, 2 bad input (one line on standard error says what).\n";
  return print_help(text.c_str());
}

// The match is exact, including case. The pointer refers to the static table and stays valid for
// the whole run.
const Command* find_command(std::string_view name) {
  for (const Command& c : commands) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

// Optimal string alignment distance (insertions, deletions, substitutions
// and swaps of neighbours, each 1) between two short words.
std::size_t edit_distance(std::string_view a, std::string_view b) {
  // Entry d[i][j] is the distance between the first i letters of a and the first j of b. The first
  // row and column hold the cost of building a word from nothing, or of deleting it whole.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                          d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // Two swapped neighbours cost 1 in place of two substitutions. For "tarce" and "trace", at i
      // = j = 3 the pairs "ar" and "ra" cross, which gives d[1][1] + 1 = 1, and the equal letters
      // after them add nothing.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

// The subcommand a misspelt name most likely meant: the nearest within two
// edits (one for names of up to three letters), or nothing.
const Command* nearest_command(std::string_view name) {
  // This bounds the size of the distance table, whatever length of word is typed.
  if (name.size() > 64) return nullptr;
  const Command* best = nullptr;
  // The limit is one more than the edits allowed, since a candidate must be strictly below it. It
  // then shrinks to the best distance found, so a later tie does not win: "sn" is one edit from
  // both "sun" and "sm", and "sun" is suggested.
  std::size_t best_distance = name.size() <= 3 ? 2 : 3;
  for (const Command& c : commands) {
    const std::size_t d = edit_distance(name, c.name);
    if (d < best_distance) {
      best = &c;
      best_distance = d;
    }
  }
  return best;
}

// Handles the tool's own options first, then finds the subcommand and runs it. InputError and
// OutputError become one line on standard error under the subcommand's name, each with its own
// exit status; other exceptions pass on to main.
int run(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("qeb2g: missing subcommand (see qeb2g --help)\n", stderr);
    return exit_bad_input;
  }
  const std::string_view first = argv[1];
  if (first == "--help" || first == "-h") return tool_help();
  if (first == "--version" || first == "-v") {
    std::fputs("qeb2g " QEB2G_VERSION "\n", stdout);
    return std::fflush(stdout) == 0 ? exit_ok : exit_failed;
  }
  std::string_view name = first;
  // At least two arguments are certain here, so with no words after the name this is an empty
  // span.
  Words words(argv + 2, argc - 2);
  // Words holds pointers to writable char, which a string literal cannot supply, hence the array.
  // Both objects are static, so the span made from them stays valid while the subcommand runs.
  static char help_flag[] = "--help";
  static char* const help_words[] = {help_flag};
  // "help NAME" is turned into "NAME --help", so both take the same path and an unknown name gets
  // the same suggestion. Words after NAME are dropped.
  if (first == "help") {
    if (argc < 3) return tool_help();
    name = argv[2];
    words = Words(help_words, 1);
  }
  const Command* command = find_command(name);
  if (!command) {
    const Command* near = nearest_command(name);
    std::fprintf(stderr, "qeb2g: unknown subcommand '%s'%s%s%s (see qeb2g --help)\n",
                 std::string(name).c_str(), near ? ", did you mean '" : "",
                 near ? std::string(near->name).c_str() : "", near ? "'?" : "");
    return exit_bad_input;
  }
  try {
    route_messages_to_stderr(false);
    return command->run(words);
  } catch (const InputError& e) {
    std::fprintf(stderr, "qeb2g %s: %s\n", std::string(command->name).c_str(), e.what());
    return exit_bad_input;
  } catch (const OutputError& e) {
    std::fprintf(stderr, "qeb2g %s: %s\n", std::string(command->name).c_str(), e.what());
    return exit_failed;
  }
}

}  // namespace
}  // namespace qeb2g::cli

// The last stop for exceptions, so that a failure ends with a message and a failing exit status
// instead of a call to terminate. bad_alloc must be caught before its base class exception, and
// its message is a fixed text that needs no string to be built. Both handlers fall through to the
// return below.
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
