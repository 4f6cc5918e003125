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
    "--days1950; else mjd; else days1950) and the model's parameters level\n"
    "(t87, t89) or pdyn, dst, imf_by, imf_bz (t96; plain by, bz are a field's own\n"
    "components and are not read); a row's value replaces the option's, and sizes\n"
    "the magnetopause of --stop; with --stop shue98, pdyn and imf_bz are read for it\n"
    "with any model.  Another parameter column with --external none is refused; one\n"
    "the model does not take is ignored, with a warning.  Without a time column, --time TIME gives the time of every row.\n"
    "A start point below the inner sphere is refused (a line ends there).\n"
    "Output CSV: x,y,z,utc,mjd (days1950 with --days1950),status, then for the north\n"
    "(n_) and south (s_) ends: _end (inner, outer, magnetopause, steps, length,\n"
    "not_finite, below_inner), _x,_y,_z (GSM, RE) and _geo_x,_geo_y,_geo_z (GEO, RE)\n"
    "of the end point, then its footprint: _lat,_lon (geocentric, degrees), _gdlat,\n"
    "_height (WGS84 geodetic latitude, degrees, and height, km), nan unless _end is\n"
    "inner (an end that escaped or stopped is no footprint); then eq_x,eq_y,eq_z,eq_b\n"
    "(GSM RE; nT), length and apex (RE).\n"
    "status: closed, open_north, open_south (that end escaped), open_both, limit,\n"
    "not_finite.  The north end is the one reached along B.  With --external t96 or\n"
    "--stop shue98, a last column inside_magnetopause: 1 if the start point lies\n"
    "inside the magnetopause of Shue et al. (1998) of the row's pdyn and bz, else 0.\n";

constexpr OptionSpec trace_options[] = {
    TRACE_OPTIONS, {"at", true, true}, TRIPLE_ROW_OPTIONS, {"out"}};

struct Row {
  Triple x;
  Instant t;
  field::Model model;
  trace::TraceOptions opt;  // the magnetopause of the row's solar wind
};

// The model parameters a CSV column may give per row.  The IMF columns are
// named imf_by, imf_bz (or by_imf, bz_imf), as for qeb2g field: plain by, bz
// are a field's own components (the output of qeb2g field), never the IMF.
struct RowParameter {
  const char* name;
  std::array<std::string_view, 2> columns;
  bool t96;  // a parameter of the 1996 model (else the level of t87, t89)
};
constexpr RowParameter row_parameters[] = {{"level", {"level", "level"}, false},
                                           {"pdyn", {"pdyn", "pdyn"}, true},
                                           {"dst", {"dst", "dst"}, true},
                                           {"by", {"imf_by", "by_imf"}, true},
                                           {"bz", {"imf_bz", "bz_imf"}, true}};

// The parameters that size the magnetopause of Shue et al. (1998).
bool sizes_shue98(const RowParameter& p) {
  return std::string_view(p.name) == "pdyn" || std::string_view(p.name) == "bz";
}

void set_parameter(Row& r, const RowParameter& p, double v, const std::string& where) {
  field::Model& m = r.model;
  const std::string_view name = p.name;
  if (name == "level") m.level = v;
  else if (m.external != field::External::t96)  // read for the magnetopause alone
    (name == "pdyn" ? r.opt.magnetopause_pdyn : r.opt.magnetopause_bz) = v;
  else if (name == "pdyn") m.t96.pdyn = to_float(v, where + " pdyn");
  else if (name == "dst") m.t96.dst = to_float(v, where + " dst");
  else if (name == "by") m.t96.by_imf = to_float(v, where + " imf_by");
  else m.t96.bz_imf = to_float(v, where + " imf_bz");
}

bool same_field(const Row& a, const Row& b) {
  return a.t.jt[0] == b.t.jt[0] && a.t.jt[1] == b.t.jt[1] &&
         std::memcmp(&a.model, &b.model, sizeof a.model) == 0;
}

}  // namespace

int run_trace(Words words) {
  const Args args(words, trace_options);
  if (args.help()) return print_help(trace_help, trace_options_help);
  const TimeScale scale = time_scale(args);
  const field::Model base = parse_field_model(args, true);
  const trace::TraceOptions opt = parse_trace_options(args, base);
  const int threads = parse_threads(args.get("threads").value_or("1"));

  // Start points: words and --at take the options; CSV rows may bring their
  // own time and model parameters.  Read a block at a time, so any number of
  // rows runs in bounded memory.
  std::vector<std::string_view> point_words = args.positional();
  for (const std::string_view at : args.all("at")) point_words.push_back(at);
  TripleRows input(args, point_words, {"x", "y", "z"});
  require_earth_radii(input, "trace");
  input.require_frame("gsm", "trace", " (write them with qeb2g sat ... --frame gsm --unit re)");
  const bool t96 = base.external == field::External::t96;
  const bool shue98 = opt.stop_at_magnetopause && opt.magnetopause == trace::Magnetopause::shue98;
  const bool level_model =
      base.external == field::External::t87 || base.external == field::External::t89;
  std::vector<std::pair<const RowParameter*, std::size_t>> columns;
  for (const RowParameter& p : row_parameters) {
    auto c = input.column(p.columns[0]);
    if (!c) c = input.column(p.columns[1]);
    if (!c) continue;
    if (!t96 && shue98 && sizes_shue98(p)) {
      columns.emplace_back(&p, *c);
      continue;
    }
    if (base.external == field::External::none) {
      // The default model takes no parameter: a column of them means the
      // --external option was forgotten, and every line would be traced
      // without the field the rows describe.
      throw InputError("the input has a " + std::string(p.columns[0]) +
                       " column, but --external is none: name the model it belongs to (" +
                       (p.t96 ? "--external t96" : "--external t87 or t89") +
                       "), or drop the column");
    }
    if (p.t96 != t96 || (!p.t96 && !level_model)) {
      std::fprintf(stderr, "qeb2g trace: warning: column %s ignored: not a parameter of --external %s\n",
                   std::string(p.columns[0]).c_str(), std::string(*args.get("external")).c_str());
      continue;
    }
    columns.emplace_back(&p, *c);
  }

  Output out(args.get("out"));
  std::string header = "x,y,z,utc,";
  header += scale == TimeScale::mjd ? "mjd" : "days1950";
  // Where the solar wind is known (the t96 model's, or the Shue stop's), the
  // start point against the Shue magnetopause of the row's pdyn and bz.
  const bool inside_column = t96 || shue98;
  out.write(header + line_header() + (inside_column ? ",inside_magnetopause\n" : "\n"));
  Progress progress("lines", 0);
  // Blocks of rows: the fields of a block (one per run of rows with the same
  // time and model) are built, its lines traced on the pool, its rows written.
  constexpr std::size_t block = 256;
  std::vector<Row> rows;
  rows.reserve(block);
  std::vector<field::Field> fields;
  fields.reserve(block);
  std::vector<trace::FieldFn> fns(block);
  std::vector<trace::TraceOptions> opts(block);
  std::vector<trace::Vec3> starts(block);
  std::vector<trace::FieldLine> lines(block);
  std::vector<std::size_t> field_of(block);
  std::string text;
  for (bool more = true; more;) {
    rows.clear();
    fields.clear();
    Triple p;
    std::optional<Instant> t;
    while (rows.size() < block && (more = input.next(p, t))) {
      const std::string where = input.where();
      if (!t) {
        throw InputError(input.from_csv()
                             ? where + ": no time: give --time TIME, or a time column (utc, time, "
                                       "mjd or days1950)"
                             : "give --time TIME for start points on the command line");
      }
      // A line starts on or above the inner sphere, where it ends: from
      // below it the tracer has no end to reach (it runs to the step limit).
      // The slack takes a footprint's own rounding (it lies on r0 to 1e-9 RE).
      const double r_start = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
      if (r_start < opt.r0 - 1e-9) {
        std::string text = input.from_csv() ? where + ": " : std::string();
        text += "start point at ";
        append_fixed(text, r_start, 6);
        text += " RE lies below the inner sphere (";
        append_fixed(text, opt.r0, 6);
        text += " RE, --height): start on or above it";
        throw InputError(text);
      }
      Row r{p, *t, base, opt};
      for (const auto& [param, column] : columns) {
        set_parameter(r, *param, input.number(column), where);
      }
      const std::string_view at = input.from_csv() ? std::string_view(where) : "options";
      check_field_model(r.model, at);
      if (t96) {
        // The magnetopause of the row's own solar wind.
        r.opt.magnetopause_pdyn = r.model.t96.pdyn;
        r.opt.magnetopause_bz = r.model.t96.bz_imf;
      }
      check_magnetopause(r.opt, at);
      const std::size_t i = rows.size();
      if (i == 0 || !same_field(r, rows.back())) {
        fields.emplace_back(r.model, r.t.jt);
        if (!fields.back().valid()) {
          throw InputError("time " + format_utc(r.t) +
                           " lies outside the IGRF's span (1900-01-01 to 2030-01-01)");
        }
      }
      field_of[i] = fields.size() - 1;
      starts[i] = r.x;
      opts[i] = r.opt;
      rows.push_back(r);
    }
    const std::size_t n = rows.size();
    if (n == 0) break;
    for (std::size_t i = 0; i < n; ++i) fns[i] = fields[field_of[i]].fn();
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
      append_number(text, scale == TimeScale::mjd ? (r.t.jt[0] - 2400000.5) + r.t.jt[1] : r.t.days1950);
      append_line(text, line);
      if (inside_column)
        append_inside_magnetopause(text, r.opt.magnetopause_pdyn, r.opt.magnetopause_bz, r.x.data());
      text += '\n';
    }
    out.write(text);
    progress.advance(n);
  }
  progress.done();
  return out.close();
}

}  // namespace qeb2g::cli
