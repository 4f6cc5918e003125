// field: the external field of one of the three models at GSM points.
#include <string>
#include <vector>

#include "args.hpp"
#include "cli_error.hpp"
#include "commands.hpp"
#include "models.hpp"
#include "numbers.hpp"
#include "output.hpp"
#include "progress.hpp"
#include "points.hpp"

namespace qeb2g::cli {
namespace {

const char* const field_help =
    "usage: qeb2g field t87|t89|t96 [model options] [X,Y,Z...] [--at X,Y,Z] [--in FILE|-]\n"
    "                   [--threads N]\n"
    "External (magnetospheric) field of the Tsyganenko 1987, 1989 or 1996 model at\n"
    "GSM points in Earth radii, in nT, GSM; without the Earth's internal field.\n"
    "Points: words X,Y,Z, --at X,Y,Z (repeatable), --in FILE (\"-\": standard input),\n"
    "or CSV piped to standard input; CSV columns x,y,z (or the first three columns).\n"
    "--threads N splits the points over N threads; the output is the same.\n"
    "Output CSV: x,y,z,bx,by,bz   (the 1996 model's values are single precision)\n";

constexpr OptionSpec field_options[] = {
    model_options[0], model_options[1], model_options[2], model_options[3], model_options[4],
    model_options[5], point_options[0], point_options[1], {"threads"}};

}  // namespace

int run_field(Words words) {
  const Args args(words, field_options);
  if (args.help()) return print_help(field_help, model_options_help);
  const ModelSetup setup = parse_model(args.first("model (t87, t89 or t96)"), args);
  const std::vector<std::string_view>& words_in = args.positional();
  const int threads = parse_count(args.get("threads").value_or("1"), "--threads", 1, 256);
  const std::vector<std::string_view> point_words(words_in.begin() + 1, words_in.end());
  PointStream points(args, point_words, "point", {"x", "y", "z"});

  // The points go through the model a chunk at a time, so memory stays
  // bounded whatever the number of rows; the batch API gives each point the
  // same value whatever the chunk it falls in.
  constexpr std::size_t chunk_size = 1 << 14;
  Output out;
  out.write("x,y,z,bx,by,bz\n");
  Progress progress("field", 0);
  std::vector<Triple> chunk, fields;
  std::string text;
  std::size_t done = 0;
  while (points.next_chunk(chunk, chunk_size)) {
    check_points(setup, chunk, "input", done);
    fields.resize(chunk.size());
    external_fields(setup, chunk, fields, threads);
    text.clear();
    for (std::size_t i = 0; i < chunk.size(); ++i) {
      for (int k = 0; k < 3; ++k) {
        if (k) text += ',';
        append_number(text, chunk[i][k]);
      }
      append_field(text, setup, fields[i].data());
      text += '\n';
    }
    out.write(text);
    done += chunk.size();
    progress.advance(chunk.size());
  }
  progress.done();
  return out.close();
}

}  // namespace qeb2g::cli
