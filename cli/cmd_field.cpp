// field: the external field of one of the three models at GSM points.
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "args.hpp"
#include "cli_error.hpp"
#include "commands.hpp"
#include "frame_time.hpp"
#include "models.hpp"
#include "qeb2g/field.hpp"
#include "numbers.hpp"
#include "output.hpp"
#include "point_flags.hpp"
#include "progress.hpp"
#include "qeb2g/geodesy.hpp"
#include "triple_rows.hpp"

namespace qeb2g::cli {
namespace {

// Evaluates one external field model at a stream of GSM points and prints a CSV row for each.
// Options give a base model, and columns in the input can replace its parameters row by row.
// Points are read in chunks, with the model setup, tilt, time, field and flag of each point kept
// in vectors that share the chunk's index. A chunk is evaluated by one batch call, formatted into
// one string and written before the next is read. Point statuses collect over the whole run and
// decide the closing warnings and, with the result of closing the output, the exit status.
const char* const field_help =
    "usage: qeb2g field --external t87|t89|t96|t01|ts05 [model options] [X,Y,Z...]\n"
    "                   [--at X,Y,Z] [--in FILE|-] [--time TIME] [--threads N]\n"
    "       (qeb2g field MODEL ..., the model as the first word, is the same)\n"
    "External (magnetospheric) field of the Tsyganenko 1987, 1989, 1996, 2001 or\n"
    "Tsyganenko-Sitnov 2005 model at\n"
    "GSM points in Earth radii (RE, 6371.2 km), in nT, GSM; without the Earth's\n"
    "internal field.\n"
    "Points: words X,Y,Z, --at X,Y,Z (repeatable), --in FILE (\"-\": standard input),\n"
    "or CSV piped to standard input; CSV columns x,y,z or x_re,y_re,z_re (or, without a\n"
    "header, the first three columns).  Positions in km (x_km ...) are refused: write\n"
    "GSM positions in RE, e.g. qeb2g sat FILE --frame gsm --unit re ... | qeb2g field ...\n"
    "Per-row inputs: a CSV time column (utc, time, mjd or days1950), or --time TIME\n"
    "for all points (ISO-8601 UTC, or a number with --mjd or --days1950 naming its\n"
    "scale), gives each point the dipole tilt of its time (IGRF-14 dipole, GSM; see\n"
    "qeb2g tilt) unless --tilt is given; columns of the model's parameters (level;\n"
    "pdyn, dst, by_imf or imf_by, bz_imf or imf_bz; g1, g2; w1..w6) give each row its\n"
    "parameters in place of the options (the row wins), so a solar-wind time series\n"
    "(qeb2g drivers) can drive the model.\n"
    "--threads N splits the points over N threads; the output is the same.\n"
    "Output CSV: x,y,z,bx,by,bz,status, with a time: utc,mjd,x,y,z,bx,by,bz,tilt_deg,\n"
    "status (the 1996 model's values are single precision).  status 0: computed;\n"
    "1: computed, but the point lies more than 20 km below the Earth's surface\n"
    "(nearer the centre than 0.994593 RE, the WGS84 polar radius less 20 km), inside\n"
    "the sources the models describe; -1: not finite (at the origin, outside the\n"
    "model's domain), and the exit status is then 1; 2 (t01, ts05): computed, but\n"
    "tailward of x = -15 RE, beyond the model's stated domain.  Flagged rows get one\n"
    "warning line per kind on standard error.  t96, t01 and ts05 add inside_magnetopause: 1 if the point\n"
    "lies inside the magnetopause of Shue et al. (1998) of the row's pdyn and imf_bz,\n"
    "else 0 (nan for a point that is not finite).\n";

// The two flags after a name are takes_value and repeatable. mjd and days1950 take no value
// because they only name the scale of the number given to --time.
constexpr OptionSpec field_options[] = {
    MODEL_PARAMETER_OPTIONS, {"external"}, {"at", true, true}, {"in"},          {"time"},
    {"mjd", false},          {"days1950", false}, {"threads"}};

// The 1996 model takes single precision: every coordinate must fit a float;
// points are numbered in messages from first + 1.
void check_points(const std::vector<Triple>& points, std::string_view source, std::size_t first) {
  // The converted value is dropped; the call is made for its range check. In the second chunk
  // first is 16384, so its first point is reported as point 16385.
  for (std::size_t i = 0; i < points.size(); ++i)
    for (const double c : points[i])
      to_float(c, std::string(source) + ", point " + std::to_string(first + i + 1));
}

}  // namespace

int run_field(Words words) {
  const Args args(words, field_options);
  if (args.help()) return print_help(field_help, model_options_help);
  bool named_first = false;
  const std::string_view model_name = external_model(args, &named_first);
  const int threads = parse_threads(args.get("threads").value_or("1"));
  const std::vector<std::string_view>& positional = args.positional();
  // When the model was given as the first word, that word is skipped so that it is not parsed as a
  // point: "t96 -4,1,1.5" leaves one point.
  std::vector<std::string_view> point_words(positional.begin() + (named_first ? 1 : 0),
                                            positional.end());
  // Points from --at come after the positional ones, wherever they stood on the command line.
  for (const std::string_view at : args.all("at")) point_words.push_back(at);
  TripleRows rows(args, point_words, {"x", "y", "z"});
  require_earth_radii(rows, "field");
  rows.require_frame("gsm", "field", " (write them with qeb2g sat ... --frame gsm --unit re)");

  // The model of the options; each row's columns replace them (the row wins).
  const field::ModelInputs base_inputs = option_inputs(args, model_name);
  // Built even when columns supply the parameters, because the kind of model and whether a tilt
  // was given are taken from here for the whole run.
  const field::Model base = build_model(base_inputs);
  const ModelColumns columns(rows, base_inputs, "field");
  const bool t96 = base.external == field::External::t96;
  // A tilt given explicitly overrides the one computed from a row's time.
  const bool tilt_of_time = rows.has_time() && !base.tilt_given;

  // The points go through the model a chunk at a time, so memory stays
  // bounded whatever the number of rows; the batch API gives each point the
  // same value whatever the chunk it falls in, and runs of rows with the same
  // parameters go through it together.
  constexpr std::size_t chunk_size = 1 << 14;
  const bool solar_wind = t96 || base.external == field::External::t01 ||
                          base.external == field::External::ts05;
  Output out;
  // The header is fixed before a row is read, so the has_time() and solar_wind branches in the row
  // loop must add the same columns in the same order.
  out.write(std::string(rows.has_time() ? "utc,mjd,x,y,z,bx,by,bz,tilt_deg,status"
                                        : "x,y,z,bx,by,bz,status") +
            (solar_wind ? ",inside_magnetopause\n" : "\n"));
  PointFlags flags;
  Progress progress("field", 0);
  FramesOfTimes frames_of(frames::radial_wind_gse);
  std::vector<Triple> chunk, fields;
  std::vector<field::Model> setups;
  std::vector<double> tilts;
  std::vector<int> model_flags;
  std::vector<Instant> times;
  std::string text;
  std::size_t done = 0;
  // The inner loop stops on a full chunk, with more still true, or at the end of the input, with
  // more false. With exactly 16384 rows a second pass reads nothing and leaves through the
  // empty-chunk test.
  for (bool more = true; more;) {
    chunk.clear();
    setups.clear();
    tilts.clear();
    times.clear();
    Triple p;
    std::optional<Instant> t;
    // The size is tested first so that no row is read and then lost when the chunk is already
    // full.
    while (chunk.size() < chunk_size && (more = rows.next(p, t))) {
      setups.push_back(columns.empty() ? base : build_model(columns.row(rows, base_inputs), rows.where()));
      tilts.push_back(tilt_of_time ? frames_of.at(*t, rows.where()).tilt().angle
                                   : tilt_of(base, 0.0));
      chunk.push_back(p);
      // times is indexed like chunk further down, so it stays aligned only if every row of an
      // input with times delivers one.
      if (t) times.push_back(*t);
    }
    if (chunk.empty()) break;
    // Runs before the evaluation, so a coordinate that does not fit stops the chunk before any of
    // its rows is written; rows of earlier chunks have already been passed to the output.
    if (t96) check_points(chunk, "input", done);
    fields.resize(chunk.size());
    model_flags.resize(chunk.size());
    // A nonzero result is retried once on a single thread, and only a second failure ends the run.
    // The short-circuit keeps the retry from running after a success.
    if (field::external_field(setups, tilts, chunk, fields, model_flags, threads) != 0 &&
        field::external_field(setups, tilts, chunk, fields, model_flags, 1) != 0)
      throw InputError("the field could not be computed");
    text.clear();
    for (std::size_t i = 0; i < chunk.size(); ++i) {
      if (rows.has_time()) {
        append_time_columns(text, times[i]);
        text += ',';
      }
      for (int k = 0; k < 3; ++k) {
        if (k) text += ',';
        append_number(text, chunk[i][k]);
      }
      append_field(text, setups[i], fields[i].data());
      // Tilts are held in radians and printed in degrees: 0.2 becomes about 11.46.
      if (rows.has_time()) append_values(text, {tilts[i] * (180.0 / std::numbers::pi)});
      const int status = field::point_status(chunk[i], fields[i], model_flags[i]);
      // Without times a point is labelled by its row number over the whole input, which is why
      // done grows only after the chunk has been formatted.
      flags.add(status, rows.has_time() ? format_utc(times[i]) : "row " + std::to_string(done + i + 1));
      text += ',';
      text += std::to_string(status);
      // Uses the pressure and Bz of the row's own setup, so parameters from columns count here as
      // well.
      if (solar_wind) append_inside_magnetopause(text, setups[i].pdyn(), setups[i].bz_imf(), chunk[i].data());
      text += '\n';
    }
    out.write(text);
    done += chunk.size();
    progress.advance(chunk.size());
  }
  progress.done();
  flags.warn("field");
  const int closed = out.close();
  // A failure to finish the output takes precedence over failed points, and failed points turn an
  // otherwise good run into exit_failed.
  return closed != exit_ok ? closed : flags.failed() ? exit_failed : exit_ok;
}

}  // namespace qeb2g::cli
