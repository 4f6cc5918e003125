// trace: field lines through GSM start points, with their footprints.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <optional>
#include <string>
#include <vector>

#include "args.hpp"
#include "cli_error.hpp"
#include "commands.hpp"
#include "csv.hpp"
#include "numbers.hpp"
#include "output.hpp"
#include "point_flags.hpp"
#include "progress.hpp"
#include "qeb2g/field.hpp"
#include "qeb2g/trace.hpp"
#include "time_arg.hpp"
#include "trace_setup.hpp"
#include "triple_rows.hpp"

namespace qeb2g::cli {
namespace {

const char* const trace_help =
    "usage: qeb2g trace [field options] [--time TIME] [X,Y,Z...] [--at X,Y,Z] [--in FILE|-]\n"
    "                   [--mjd|--days1950] [--out FILE]\n"
    "The magnetic field line through each start point (GSM, Earth radii), traced both\n"
    "ways to the inner sphere (100 km up), the outer limit or the magnetopause, with\n"
    "its two footprints, its equatorial crossing (minimum |B|), length and apex.\n"
    "Start points: words X,Y,Z, --at X,Y,Z, --in FILE (\"-\": standard input) or CSV\n"
    "piped to standard input, with a header naming the columns x,y,z or x_re,y_re,z_re\n"
    "(positions in km, x_km ..., are refused), so qeb2g sat FILE --frame gsm --unit re\n"
    "... | qeb2g trace traces the lines through an orbit.  Per row, optionally: a time\n"
    "(a column utc: ISO-8601; else time: ISO-8601, or numbers with --mjd or\n"
    "--days1950; else mjd; else days1950) and the model's parameters: level (t87,\n"
    "t89); pdyn, dst, by_imf or imf_by, bz_imf or imf_bz (t96, t01, ts05; plain by,\n"
    "bz are a field's own components and are not read); g1, g2 (t01); w1..w6 (ts05),\n"
    "as qeb2g drivers writes them; a row's value replaces the option's (the row\n"
    "wins), and sizes the magnetopause of --stop; with --stop shue98 or t96, pdyn and\n"
    "bz_imf are read for it with any model.  Another parameter column with\n"
    "--external none is refused; one the model does not take is ignored, with a\n"
    "warning.  Without a time column, --time TIME gives the time of every row.\n"
    "A start point inside the Earth (more than 20 km below its surface) is refused;\n"
    "one between the surface and the inner sphere has status below_inner.\n"
    "Output CSV: x,y,z,utc,mjd (days1950 with --days1950),status, then for the north\n"
    "(n_) and south (s_) ends: _end (inner, outer, magnetopause, steps, length,\n"
    "not_finite, below_inner), _x,_y,_z (GSM, RE) and _geo_x,_geo_y,_geo_z (GEO, RE)\n"
    "of the end point, then its footprint: _lat,_lon (geocentric, degrees), _gdlat,\n"
    "_height (WGS84 geodetic latitude, degrees, and height, km), nan unless _end is\n"
    "inner (an end that escaped or stopped is no footprint); then eq_x,eq_y,eq_z,eq_b\n"
    "(GSM RE; nT), length and apex (RE).\n"
    "status: closed, open_north, open_south (that end escaped), open_both, limit,\n"
    "not_finite.  The north end is the one reached along B.  With --external t96,\n"
    "t01, ts05 or\n"
    "--stop shue98, a last column inside_magnetopause: 1 if the start point lies\n"
    "inside the magnetopause of Shue et al. (1998) of the row's pdyn and bz, else 0.\n";

// Words given as positional arguments and words given with --at end up in one list in run_trace,
// so the two forms can be mixed.
constexpr OptionSpec trace_options[] = {
    TRACE_OPTIONS, {"at", true, true}, TRIPLE_ROW_OPTIONS, {"out"}};

// One start point with everything its trace needs. Each row starts from copies of the command
// line's model and trace options, so a value read from one CSV row never carries over to the next.
struct Row {
  Triple x;
  Instant t;
  field::Model model;
  trace::TraceOptions opt;  // the magnetopause of the row's solar wind
};

// Tells whether two rows can share one Field. Both parts of the two-part Julian date are compared
// exactly, so the same instant split differently counts as another time, which costs an extra
// Field but no accuracy. The start point and the trace options are left out because a Field is
// built from the model and the time alone.
bool same_field(const Row& a, const Row& b) {
  return a.t.jt[0] == b.t.jt[0] && a.t.jt[1] == b.t.jt[1] && a.model == b.model;
}

}  // namespace

// Settles the options first, then works through the start points in blocks: read and check up to
// 256 rows, build their fields, trace the lines, and write the rows in input order. An InputError
// in a block is thrown before any of that block is written, while the blocks before it have
// already gone to the output.
int run_trace(Words words) {
  const Args args(words, trace_options);
  if (args.help()) return print_help(trace_help, trace_options_help);
  const TimeScale scale = time_scale(args);
  field::ModelInputs base_inputs = trace_model_inputs(args);
  const field::Model base = build_model(base_inputs);
  // With the model stored in the inputs, the build_model calls for CSV rows can reuse it instead
  // of loading it again.
  base_inputs.igrf_model = base.igrf_model;  // read once, for every row
  const trace::TraceOptions trace_opt = parse_trace_options(args);
  const int threads = parse_threads(args.get("threads").value_or("1"));

  // Start points: words and --at take the options; CSV rows may bring their
  // own time and model parameters (the row wins).  Read a block at a time, so
  // any number of rows runs in bounded memory.
  std::vector<std::string_view> point_words = args.positional();
  // Positional points come first and --at points after them, whatever their order on the command
  // line.
  for (const std::string_view at : args.all("at")) point_words.push_back(at);
  TripleRows input(args, point_words, {"x", "y", "z"});
  require_earth_radii(input, "trace");
  input.require_frame("gsm", "trace", " (write them with qeb2g sat ... --frame gsm --unit re)");
  const ModelColumns columns(input, base_inputs, "trace");
  const bool shue98 = base.stop == field::Stop::shue98;
  const bool solar_wind = base.external == field::External::t96 ||
                          base.external == field::External::t01 ||
                          base.external == field::External::ts05;

  // The output is opened after the options and the input's columns, units and frame have been
  // checked, so those refusals come before it.
  Output out(args.get("out"));
  std::string header = "x,y,z,utc,";
  header += scale == TimeScale::mjd ? "mjd" : "days1950";
  // Where the solar wind is known (the t96 model's, or the Shue stop's), the
  // start point against the Shue magnetopause of the row's pdyn and bz.
  const bool inside_column = solar_wind || shue98;
  // The header goes out before the first row is read, so an input without rows still gives a valid
  // CSV of one line.
  out.write(header + line_header() + (inside_column ? ",inside_magnetopause\n" : "\n"));
  Progress progress("lines", 0);
  // Blocks of rows: the fields of a block (one per run of rows with the same
  // time and model) are built, its lines traced on the pool, its rows written.
  constexpr std::size_t block = 256;
  std::vector<Row> rows;
  rows.reserve(block);
  std::vector<field::Field> fields;
  fields.reserve(block);
  // These arrays run parallel to rows and keep their full size from block to block. Only the first
  // n entries belong to the current block; the rest may be left from an earlier one.
  std::vector<trace::FieldFn> fns(block);
  std::vector<trace::TraceOptions> opts(block);
  std::vector<trace::Vec3> starts(block);
  std::vector<trace::FieldLine> lines(block);
  std::vector<std::size_t> field_of(block);
  std::string text;
  // With 600 rows the rounds take 256, 256 and 88, and the third ends the loop because next
  // returned false. With exactly 256 rows more is still true after the first round, so a second
  // one finds no row and leaves at the n == 0 test.
  for (bool more = true; more;) {
    rows.clear();
    fields.clear();
    Triple p;
    std::optional<Instant> t;
    // The size test must come first: once the block is full, next is not called, so no row is read
    // and then dropped.
    while (rows.size() < block && (more = input.next(p, t))) {
      const std::string where = input.where();
      if (!t) {
        throw InputError(input.from_csv()
                             ? where + ": no time: give --time TIME, or a time column (utc, time, "
                                       "mjd or days1950)"
                             : "give --time TIME for start points on the command line");
      }
      // A line starts on or above the inner sphere, where it ends.
      check_start(p, input.from_csv() ? where : "");
      Row r{p, *t, base, trace_opt};
      // The row's model is built from the command line's inputs with the row's own values put over
      // them. Without model columns the base model is used as it is.
      if (!columns.empty()) r.model = build_model(columns.row(input, base_inputs), where);
      // The options are derived again from trace_opt for each row, since the magnetopause depends
      // on the solar wind of that row's model.
      r.opt = field::make_trace_options(r.model, trace_opt);
      const std::size_t i = rows.size();
      // Only the row just before is compared, so rows sorted by time share best. Rows with times
      // A, A, B, A build three fields, and field_of becomes 0, 0, 1, 2. The test i == 0 also keeps
      // back() from being called on an empty vector.
      if (i == 0 || !same_field(r, rows.back())) {
        fields.emplace_back(r.model, r.t.jt);
        // The time is examined only when the Field came out invalid, so ordinary rows skip this
        // check.
        if (!fields.back().valid()) check_time(r.t, r.model);
      }
      field_of[i] = fields.size() - 1;
      starts[i] = r.x;
      opts[i] = r.opt;
      rows.push_back(r);
    }
    const std::size_t n = rows.size();
    if (n == 0) break;
    // The functions are taken only once the block's fields are complete. Taken earlier, one that
    // refers to its Field could be left dangling if the vector moved its elements.
    for (std::size_t i = 0; i < n; ++i) fns[i] = fields[field_of[i]].fn();
    // The spans are cut to n, so a short last block does not trace leftover starts. On a nonzero
    // result every line of the block is traced again here, one after the other, and overwrites
    // whatever the call left in lines.
    if (trace::trace_lines_each(std::span(fns.data(), n), std::span(starts.data(), n),
                                std::span(opts.data(), n), std::span(lines.data(), n),
                                threads) != 0) {
      for (std::size_t i = 0; i < n; ++i) lines[i] = trace::trace_line(fns[i], starts[i], opts[i]);
    }
    text.clear();
    for (std::size_t i = 0; i < n; ++i) {
      const Row& r = rows[i];
      const field::Field& f = fields[field_of[i]];
      field::Line line{lines[i], field::footprint(f, lines[i].north),
                       field::footprint(f, lines[i].south)};
      for (int k = 0; k < 3; ++k) {
        if (k) text += ',';
        append_number(text, r.x[k]);
      }
      text += ',';
      text += format_utc(r.t);
      text += ',';
      // The offset is taken from the large part first, so that the small part keeps its digits:
      // 2451545.0 and 0.25 give 51544.5 + 0.25 = 51544.75. Adding the two parts first would round
      // the time to steps of about 40 microseconds.
      append_number(text, scale == TimeScale::mjd ? (r.t.jt[0] - 2400000.5) + r.t.jt[1] : r.t.days1950);
      append_line(text, line);
      // This must be the same condition as in the header, or the rows and the header would differ
      // in their number of columns.
      if (inside_column)
        append_inside_magnetopause(text, r.model.pdyn(), r.model.bz_imf(), r.x.data());
      text += '\n';
    }
    out.write(text);
    progress.advance(n);
  }
  progress.done();
  // Closing gives the exit status, so its result has to be returned and not dropped.
  return out.close();
}

}  // namespace qeb2g::cli
