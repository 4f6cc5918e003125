// trace: field lines through GSM start points, with their footprints.
#include <algorithm>
#include <cctype>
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
#include "progress.hpp"
#include "qeb2g/field.hpp"
#include "qeb2g/trace.hpp"
#include "time_arg.hpp"
#include "trace_setup.hpp"

namespace qeb2g::cli {
namespace {

const char* const trace_help =
    "usage: qeb2g trace [field options] [--time TIME] [X,Y,Z...] [--at X,Y,Z] [--in FILE|-]\n"
    "                   [--mjd|--days1950] [--out FILE]\n"
    "The magnetic field line through each start point (GSM, Earth radii), traced both\n"
    "ways to the inner sphere (100 km up), the outer limit or the magnetopause, with\n"
    "its two footprints, its equatorial crossing (minimum |B|), length and apex.\n"
    "Start points: words X,Y,Z, --at X,Y,Z, --in FILE (\"-\": standard input) or CSV\n"
    "piped to standard input, with a header naming the columns x,y,z and, per row,\n"
    "optionally: time (ISO-8601 UTC text; numbers with --mjd or --days1950), level,\n"
    "pdyn, dst, by, bz; a row's value replaces the option's.  Without a time column,\n"
    "--time TIME gives the time of every row.\n"
    "Output CSV: x,y,z,utc,mjd (days1950 with --days1950),status, then for the north\n"
    "(n_) and south (s_) ends: _end (inner, outer, magnetopause, steps, length,\n"
    "not_finite), _x,_y,_z (GSM, RE), _geo_x,_geo_y,_geo_z (GEO, RE), _lat,_lon\n"
    "(geocentric, degrees), _gdlat,_height (WGS84 geodetic latitude, degrees, and\n"
    "height, km); then eq_x,eq_y,eq_z,eq_b (GSM RE; nT), length and apex (RE).\n"
    "status: closed, open_north, open_south (that end escaped), open_both, limit,\n"
    "not_finite.  The north end is the one reached along B.\n";

constexpr OptionSpec trace_options[] = {
    TRACE_OPTIONS, {"time"}, {"at", true, true}, {"in"}, {"mjd", false}, {"days1950", false},
    {"out"}};

struct Row {
  Triple x;
  Instant t;
  field::Model model;
};

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::vector<std::string_view> split(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const auto comma = line.find(',');
    std::string_view f = line.substr(0, comma);
    while (!f.empty() && (f.front() == ' ' || f.front() == '\t')) f.remove_prefix(1);
    while (!f.empty() && (f.back() == ' ' || f.back() == '\t' || f.back() == '\r')) f.remove_suffix(1);
    fields.push_back(f);
    if (comma == std::string_view::npos) return fields;
    line.remove_prefix(comma + 1);
  }
}

// The rows of a CSV text of start points (with optional per-row inputs).
std::vector<Row> read_rows(std::string_view text, std::string_view source, const Row& base,
                           TimeScale scale, bool explicit_scale) {
  std::vector<Row> rows;
  // Column indices; -1: absent.
  int ix = 0, iy = 1, iz = 2, itime = -1, ilevel = -1, ipdyn = -1, idst = -1, iby = -1, ibz = -1;
  bool first = true;
  std::size_t line_no = 0;
  while (!text.empty()) {
    const auto nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    ++line_no;
    const std::string_view trimmed = line.substr(0, line.find_last_not_of(" \t\r") + 1);
    if (trimmed.empty() || trimmed.find_first_not_of(" \t") == std::string_view::npos ||
        trimmed[trimmed.find_first_not_of(" \t")] == '#')
      continue;
    const std::vector<std::string_view> f = split(line);
    const std::string where = std::string(source) + " line " + std::to_string(line_no);
    if (first) {
      first = false;
      if (!to_number(f[0])) {  // a header
        ix = iy = iz = -1;
        for (std::size_t k = 0; k < f.size(); ++k) {
          const std::string name = lower(f[k]);
          const int i = static_cast<int>(k);
          if (name == "x") ix = i;
          else if (name == "y") iy = i;
          else if (name == "z") iz = i;
          else if (name == "time" || name == "utc") itime = i;
          else if (name == "level") ilevel = i;
          else if (name == "pdyn") ipdyn = i;
          else if (name == "dst") idst = i;
          else if (name == "by") iby = i;
          else if (name == "bz") ibz = i;
        }
        if (ix < 0 || iy < 0 || iz < 0) throw InputError(where + ": the header needs columns x, y, z");
        continue;
      }
    }
    const auto field_at = [&](int i, const char* name) {
      if (i >= static_cast<int>(f.size())) {
        throw InputError(where + ": no " + name + " column in this row");
      }
      return f[i];
    };
    const auto number_at = [&](int i, const char* name) {
      return parse_number(field_at(i, name), where + " " + name);
    };
    Row r = base;
    r.x = {number_at(ix, "x"), number_at(iy, "y"), number_at(iz, "z")};
    if (itime >= 0) r.t = parse_time(field_at(itime, "time"), scale, explicit_scale);
    if (ilevel >= 0) r.model.level = number_at(ilevel, "level");
    if (ipdyn >= 0) r.model.t96.pdyn = to_float(number_at(ipdyn, "pdyn"), where + " pdyn");
    if (idst >= 0) r.model.t96.dst = to_float(number_at(idst, "dst"), where + " dst");
    if (iby >= 0) r.model.t96.by_imf = to_float(number_at(iby, "by"), where + " by");
    if (ibz >= 0) r.model.t96.bz_imf = to_float(number_at(ibz, "bz"), where + " bz");
    if (itime < 0 && r.t.jt[0] == 0) throw InputError("give --time TIME or a time column");
    check_field_model(r.model, where);
    rows.push_back(r);
  }
  return rows;
}

// The whole text of a file, or of standard input for "-".
std::string read_all(std::string_view name) {
  const bool in = name == "-";
  if (in && isatty(0)) throw InputError("no start points (give X,Y,Z, --at or --in, or pipe CSV)");
  std::FILE* f = in ? stdin : std::fopen(std::string(name).c_str(), "rb");
  if (!f) throw InputError("cannot read " + std::string(name) + ": " + std::strerror(errno));
  std::string text;
  char buf[65536];
  std::size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, got);
  const bool failed = std::ferror(f);
  if (!in) std::fclose(f);
  if (failed) throw InputError("cannot read " + std::string(name));
  if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  return text;
}

bool same_field(const Row& a, const Row& b) {
  return a.t.jt[0] == b.t.jt[0] && a.t.jt[1] == b.t.jt[1] &&
         std::memcmp(&a.model, &b.model, sizeof a.model) == 0;
}

}  // namespace

int run_trace(Words words) {
  const Args args(words, trace_options);
  if (args.help()) return print_help(trace_help, trace_options_help);
  bool explicit_scale = false;
  const TimeScale scale = time_scale(args, &explicit_scale);
  Row base{};
  base.model = parse_field_model(args, true);
  if (const auto t = args.get("time")) base.t = parse_time(*t, scale, explicit_scale);
  const trace::TraceOptions opt = parse_trace_options(args, base.model);
  const int threads = parse_count(args.get("threads").value_or("1"), "--threads", 1, 256);

  // Start points: words and --at use the options; a file or standard input
  // may add per-row columns.
  std::vector<Row> rows;
  const auto add_point = [&](std::string_view text, const char* what) {
    Row r = base;
    r.x = parse_triple(text, what);
    if (r.t.jt[0] == 0) throw InputError("give --time TIME for start points on the command line");
    check_field_model(r.model, "options");
    rows.push_back(r);
  };
  for (const std::string_view w : args.positional()) add_point(w, "start point");
  for (const std::string_view w : args.all("at")) add_point(w, "--at");
  if (const auto in = args.get("in")) {
    const std::vector<Row> more = read_rows(read_all(*in), *in == "-" ? "standard input" : *in,
                                            base, scale, explicit_scale);
    rows.insert(rows.end(), more.begin(), more.end());
  } else if (rows.empty()) {
    rows = read_rows(read_all("-"), "standard input", base, scale, explicit_scale);
  }

  Output out(args.get("out"));
  std::string header = "x,y,z,utc,";
  header += scale == TimeScale::mjd ? "mjd" : "days1950";
  out.write(header + line_header() + "\n");
  Progress progress("lines", rows.size());
  // Blocks of rows: the fields of a block (one per run of rows with the same
  // time and model) are built, its lines traced on the pool, its rows written.
  constexpr std::size_t block = 256;
  std::vector<field::Field> fields;
  fields.reserve(block);
  std::vector<trace::FieldFn> fns(block);
  std::vector<trace::Vec3> starts(block);
  std::vector<trace::FieldLine> lines(block);
  std::vector<std::size_t> field_of(block);
  std::string text;
  for (std::size_t b = 0; b < rows.size(); b += block) {
    const std::size_t n = std::min(block, rows.size() - b);
    fields.clear();
    for (std::size_t i = 0; i < n; ++i) {
      const Row& r = rows[b + i];
      if (i == 0 || !same_field(r, rows[b + i - 1])) {
        fields.emplace_back(r.model, r.t.jt);
        if (!fields.back().valid()) {
          throw InputError("time " + format_utc(r.t) +
                           " lies outside the IGRF's span (1900-01-01 to 2030-01-01)");
        }
      }
      field_of[i] = fields.size() - 1;
      starts[i] = r.x;
    }
    for (std::size_t i = 0; i < n; ++i) fns[i] = fields[field_of[i]].fn();
    if (trace::trace_lines(std::span(fns.data(), n), std::span(starts.data(), n), opt,
                           std::span(lines.data(), n), threads) != 0) {
      for (std::size_t i = 0; i < n; ++i) lines[i] = trace::trace_line(fns[i], starts[i], opt);
    }
    for (std::size_t i = 0; i < n; ++i) {
      const Row& r = rows[b + i];
      const field::Field& f = fields[field_of[i]];
      field::Line line{lines[i], field::footprint(f, lines[i].north),
                       field::footprint(f, lines[i].south)};
      text.clear();
      for (int k = 0; k < 3; ++k) {
        if (k) text += ',';
        append_number(text, r.x[k]);
      }
      text += ',';
      text += format_utc(r.t);
      text += ',';
      append_number(text, scale == TimeScale::mjd ? (r.t.jt[0] - 2400000.5) + r.t.jt[1] : r.t.days1950);
      append_line(text, line);
      text += '\n';
      out.write(text);
    }
    progress.advance(n);
  }
  progress.done();
  return out.close();
}

}  // namespace qeb2g::cli
