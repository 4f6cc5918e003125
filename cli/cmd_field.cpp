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
#include "numbers.hpp"
#include "output.hpp"
#include "point_flags.hpp"
#include "progress.hpp"
#include "qeb2g/geodesy.hpp"
#include "triple_rows.hpp"

namespace qeb2g::cli {
namespace {

const char* const field_help =
    "usage: qeb2g field t87|t89|t96 [model options] [X,Y,Z...] [--at X,Y,Z] [--in FILE|-]\n"
    "                   [--time TIME] [--threads N]\n"
    "External (magnetospheric) field of the Tsyganenko 1987, 1989 or 1996 model at\n"
    "GSM points in Earth radii (RE, 6371.2 km), in nT, GSM; without the Earth's\n"
    "internal field.\n"
    "Points: words X,Y,Z, --at X,Y,Z (repeatable), --in FILE (\"-\": standard input),\n"
    "or CSV piped to standard input; CSV columns x,y,z or x_re,y_re,z_re (or, without a\n"
    "header, the first three columns).  Positions in km (x_km ...) are refused: write\n"
    "GSM positions in RE, e.g. qeb2g sat FILE --frame gsm --unit re ... | qeb2g field ...\n"
    "Per-row inputs: a CSV time column (utc, time, mjd or days1950), or --time TIME\n"
    "for all points (ISO-8601 UTC, or a number with --mjd or --days1950 naming its\n"
    "scale), gives each point the dipole tilt of its time (IGRF-14 dipole, GSM; see\n"
    "qeb2g tilt) unless --tilt is given; columns level (t87, t89) and pdyn, dst, imf_by,\n"
    "imf_bz (t96) give each row its model parameters in place of the options, so a\n"
    "solar-wind time series can drive the model.\n"
    "--threads N splits the points over N threads; the output is the same.\n"
    "Output CSV: x,y,z,bx,by,bz,status, with a time: utc,mjd,x,y,z,bx,by,bz,tilt_deg,\n"
    "status (the 1996 model's values are single precision).  status 0: computed;\n"
    "1: computed, but the point lies more than 20 km below the Earth's surface\n"
    "(nearer the centre than 0.994593 RE, the WGS84 polar radius less 20 km), inside\n"
    "the sources the models describe; -1: not finite (at the origin, outside the\n"
    "model's domain), and the exit status is then 1.  Flagged rows get one warning\n"
    "line per kind on standard error.  t96 adds inside_magnetopause: 1 if the point\n"
    "lies inside the magnetopause of Shue et al. (1998) of the row's pdyn and imf_bz,\n"
    "else 0 (nan for a point that is not finite).\n";

constexpr OptionSpec field_options[] = {
    model_options[0], model_options[1], model_options[2], model_options[3], model_options[4],
    model_options[5], {"at", true, true}, {"in"},          {"time"},         {"mjd", false},
    {"days1950", false}, {"threads"}};

// The model parameters a CSV column may give per row, the option each
// replaces, and where it goes.  The IMF columns are named imf_by, imf_bz (or
// by_imf, bz_imf): plain by, bz are the field's own components, as in this
// subcommand's output.
struct RowParameter {
  std::string_view option;
  std::array<std::string_view, 2> columns;
  double ModelSetup::*value;
};
constexpr RowParameter row_parameters[] = {{"level", {"level", "level"}, &ModelSetup::level},
                                           {"pdyn", {"pdyn", "pdyn"}, &ModelSetup::pdyn},
                                           {"dst", {"dst", "dst"}, &ModelSetup::dst},
                                           {"by", {"imf_by", "by_imf"}, &ModelSetup::by_imf},
                                           {"bz", {"imf_bz", "bz_imf"}, &ModelSetup::bz_imf}};

bool same_setup(const ModelSetup& a, const ModelSetup& b) {
  return a.model == b.model && a.level == b.level && a.tilt == b.tilt && a.pdyn == b.pdyn &&
         a.dst == b.dst && a.by_imf == b.by_imf && a.bz_imf == b.bz_imf;
}

}  // namespace

int run_field(Words words) {
  const Args args(words, field_options);
  if (args.help()) return print_help(field_help, model_options_help);
  const std::string_view model_name = args.first("model (t87, t89 or t96)");
  const int threads = parse_threads(args.get("threads").value_or("1"));
  const std::vector<std::string_view>& positional = args.positional();
  std::vector<std::string_view> point_words(positional.begin() + 1, positional.end());
  for (const std::string_view at : args.all("at")) point_words.push_back(at);
  TripleRows rows(args, point_words, {"x", "y", "z"});
  require_earth_radii(rows, "field");
  rows.require_frame("gsm", "field", " (write them with qeb2g sat ... --frame gsm --unit re)");

  // Parameters from the rows: the columns this model uses.
  const bool t96 = model_name == "t96";
  std::vector<std::string_view> per_row;
  std::vector<std::pair<const RowParameter*, std::size_t>> columns;
  for (const RowParameter& p : row_parameters) {
    auto c = rows.column(p.columns[0]);
    if (!c) c = rows.column(p.columns[1]);
    if (c && (p.option == "level") == t96) {
      // A parameter of the other models: say so, rather than let the rows
      // look as if they drove this one.
      std::fprintf(stderr, "qeb2g field: warning: column %s ignored: not a parameter of %s\n",
                   std::string(p.columns[0]).c_str(), std::string(model_name).c_str());
      continue;
    }
    if (c) {
      if (args.has(p.option)) {
        throw InputError("--" + std::string(p.option) + " given, but the input has a " +
                         std::string(p.columns[0]) + " column: give one");
      }
      per_row.push_back(p.option);
      columns.emplace_back(&p, *c);
    }
  }
  const ModelSetup base = parse_model(model_name, args, per_row);
  const bool tilt_of_time = rows.has_time() && !args.has("tilt");

  // The points go through the model a chunk at a time, so memory stays
  // bounded whatever the number of rows; the batch API gives each point the
  // same value whatever the chunk it falls in, and runs of rows with the same
  // parameters go through it together.
  constexpr std::size_t chunk_size = 1 << 14;
  Output out;
  out.write(std::string(rows.has_time() ? "utc,mjd,x,y,z,bx,by,bz,tilt_deg,status"
                                        : "x,y,z,bx,by,bz,status") +
            (t96 ? ",inside_magnetopause\n" : "\n"));
  PointFlags flags;
  Progress progress("field", 0);
  FramesOfTimes frames_of(frames::radial_wind_gse);
  std::vector<Triple> chunk, fields;
  std::vector<ModelSetup> setups;
  std::vector<Instant> times;
  std::string text;
  std::size_t done = 0;
  for (bool more = true; more;) {
    chunk.clear();
    setups.clear();
    times.clear();
    Triple p;
    std::optional<Instant> t;
    while (chunk.size() < chunk_size && (more = rows.next(p, t))) {
      ModelSetup s = base;
      for (const auto& [param, column] : columns) s.*(param->value) = rows.number(column);
      if (tilt_of_time) s.tilt = frames_of.at(*t, rows.where()).tilt().angle;
      if (!columns.empty() || tilt_of_time) check_setup(s, rows.where());
      chunk.push_back(p);
      setups.push_back(s);
      if (t) times.push_back(*t);
    }
    if (chunk.empty()) break;
    check_points(base, chunk, "input", done);
    fields.resize(chunk.size());
    for (std::size_t begin = 0, end; begin < chunk.size(); begin = end) {
      end = begin + 1;
      while (end < chunk.size() && same_setup(setups[end], setups[begin])) ++end;
      external_fields(setups[begin], std::span<const Triple>(chunk).subspan(begin, end - begin),
                      std::span<Triple>(fields).subspan(begin, end - begin), threads);
    }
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
      if (rows.has_time()) append_values(text, {setups[i].tilt * (180.0 / std::numbers::pi)});
      const int status = geodesy::point_status(geodesy::below_surface_re(chunk[i]), fields[i]);
      flags.add(status, rows.has_time() ? format_utc(times[i]) : "row " + std::to_string(done + i + 1));
      text += ',';
      text += std::to_string(status);
      if (t96) append_inside_magnetopause(text, setups[i].pdyn, setups[i].bz_imf, chunk[i].data());
      text += '\n';
    }
    out.write(text);
    done += chunk.size();
    progress.advance(chunk.size());
  }
  progress.done();
  flags.warn("field");
  const int closed = out.close();
  return closed != exit_ok ? closed : flags.failed() ? exit_failed : exit_ok;
}

}  // namespace qeb2g::cli
