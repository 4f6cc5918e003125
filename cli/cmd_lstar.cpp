// lstar: radiation-belt coordinates (Bmirror, I, K, Lm, L*) of particles.
#include <cmath>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "args.hpp"
#include "cli_error.hpp"
#include "commands.hpp"
#include "frame_time.hpp"
#include "numbers.hpp"
#include "output.hpp"
#include "progress.hpp"
#include "qeb2g/field.hpp"
#include "qeb2g/lstar.hpp"
#include "time_arg.hpp"
#include "trace_setup.hpp"
#include "triple_rows.hpp"

namespace qeb2g::cli {
namespace {

// Computes the radiation-belt coordinates for each pair of input point and pitch angle.
// Consecutive rows of the same time form a block that shares one field and one lstar::Source; the
// points are turned into GSM, all pairs are computed on the threads, and the results are written
// in input order. To see where a block ends, the loop always holds one row read ahead, which
// becomes the first row of the next block.
const char* const lstar_help =
    "usage: qeb2g lstar [--internal igrf|dipole] [--external none|t87|t89|t96] [--level L]\n"
    "                   [--pdyn P --dst D --by BY --bz BZ] [--time TIME] [X,Y,Z...] [--in FILE|-]\n"
    "                   [--geo|--geodetic] [--alpha DEG[,DEG...]] [--igrf-degree N] [--igrf-year Y|mid]\n"
    "                   [--lines N] [--no-lstar] [--threads N] [--out FILE]\n"
    "Radiation-belt coordinates of a particle at each point (GSM, Earth radii; GEO with\n"
    "--geo; with --geodetic lat,lon,height: WGS84 degrees and km) and each local pitch angle of --alpha (degrees, default 90): the field there,\n"
    "its mirror field Bmirror = Blocal / sin^2 alpha, the line's least |B| and where it\n"
    "lies, the second invariant I between the mirror points (RE) and K = I sqrt(Bmirror)\n"
    "(G^1/2 RE), McIlwain's Lm (Hilton's formula, M the dipole moment of the IGRF of the\n"
    "time) and Roederer's L* (the flux through the drift shell's polar cap on r = 1 RE,\n"
    "--lines lines of the shell in MLT, default 10; --no-lstar: Lm only).  --igrf-degree\n"
    "truncates the IGRF, --igrf-year takes it at another decimal year (mid: the middle of\n"
    "the time's year); the dipole moment is then that IGRF's.  See docs/lstar.md.\n"
    "Output CSV: x,y,z (lat,lon,height with --geodetic),utc,mjd,alpha,status,blocal,bmirror,bmin,bmin_x,bmin_y,bmin_z\n"
    "(GSM), i,k,lm,lstar,mlt (of the point, h).  status: ok, loss_cone (a mirror point\n"
    "below 100 km: Lm given, L* not), mirror_below_surface, line_open, shell_open,\n"
    "shell_split, drift_loss_cone, limit, invalid_input, model_refused; what is not\n"
    "computed is empty.\n";

constexpr OptionSpec lstar_options[] = {
    {"internal"},    {"external"},     {"level"},         {"pdyn"},  {"dst"},
    {"by"},          {"bz"},           {"threads"},       {"geo", false}, {"geodetic", false},
    {"alpha"},       {"igrf-degree"},  {"igrf-year"},     {"lines"}, {"no-lstar", false},
    {"out"},         TRIPLE_ROW_OPTIONS};

// Splits at commas and parses each piece: in 30,60,90 the pieces start at 0, 3 and 6. The result
// has at least one entry even for text without a comma, and run_lstar divides by that size.
std::vector<double> parse_alphas(std::string_view text) {
  std::vector<double> out;
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    // After a trailing comma start equals the length of the text, which substr accepts; the piece
    // is then empty and goes to parse_number like the others.
    const std::string_view word = text.substr(start, comma == std::string_view::npos
                                                         ? std::string_view::npos
                                                         : comma - start);
    out.push_back(parse_number(word, "--alpha"));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

// A value, or an empty cell for what was not computed.
void append_cell(std::string& out, double v) {
  // The comma is written before the value is tested, so an empty cell still takes its place in the
  // row.
  out += ',';
  if (std::isfinite(v)) append_number(out, v);
}

}  // namespace

// Model, angles, IGRF choice and the rows' frame and units are settled before the header. The exit
// status depends only on closing the output: a status such as line_open is a result, not a
// failure.
int run_lstar(Words words) {
  const Args args(words, lstar_options);
  if (args.help()) return print_help(lstar_help, triple_rows_help);
  const field::Model model = parse_field_model(args);
  const int threads = parse_count(args.get("threads").value_or("1"), "--threads", 1, 256);
  const std::vector<double> alphas = parse_alphas(args.get("alpha").value_or("90"));
  lstar::Options opt;
  if (const auto n = args.get("lines")) opt.mlt_lines = parse_count(*n, "--lines", 4, 256);
  opt.lstar = !args.has("no-lstar");
  // 0 stands for no --igrf-degree; it cannot be confused with a given value, since the smallest
  // accepted is 1.
  const int degree = args.get("igrf-degree")
                         ? parse_count(*args.get("igrf-degree"), "--igrf-degree", 1,
                                       igrf::Model::igrf14().degree())
                         : 0;
  const std::optional<std::string_view> year_arg = args.get("igrf-year");
  // Either option calls for an Igrf built here for each block, in place of the one the Source
  // would take from the field.
  const bool own_igrf = degree > 0 || year_arg.has_value();
  if (own_igrf && model.igrf_model) {
    throw InputError("--igrf-degree and --igrf-year take the built-in IGRF-14, not --igrf-file");
  }
  if (own_igrf && model.internal != field::Internal::igrf) {
    throw InputError("--igrf-degree and --igrf-year take --internal igrf");
  }
  const bool geo = args.has("geo"), geodetic = args.has("geodetic");
  if (geo && geodetic) throw InputError("give one of --geo, --geodetic");

  TripleRows rows(args, args.positional(),
                  geodetic ? std::array<std::string_view, 3>{"lat", "lon", "height|h|alt"}
                           : std::array<std::string_view, 3>{"x", "y", "z"});
  if (geodetic) {
    rows.require_frame("geodetic", "lstar --geodetic",
                       " (write them with qeb2g sat ... --frame geodetic)");
  } else {
    // The unit is checked for Cartesian points only, as geodetic rows carry degrees and
    // kilometres.
    require_earth_radii(rows, "lstar");
    rows.require_frame(geo ? "geo" : "gsm", "lstar",
                       geo ? " (write them with qeb2g sat ... --frame geo --unit re)"
                           : " (write them with qeb2g sat ... --frame gsm --unit re)");
  }
  if (!rows.has_time()) {
    throw InputError("no time: give --time TIME, or CSV with a utc, mjd or days1950 column");
  }
  Output out(args.get("out"));
  out.write(std::string(geodetic ? "lat,lon,height" : "x,y,z") +
            ",utc,mjd,alpha,status,blocal,bmirror,bmin,bmin_x,bmin_y,bmin_z,i,k,lm,lstar,mlt\n");
  Progress progress("points", 0);
  // Blocks of rows of one time: their source is built once, every point and
  // pitch angle of the block computed on the pool, the rows written in order.
  constexpr std::size_t block = 256;
  // Optional, so that it can be rebuilt in place for each block. It is declared before source,
  // which is made from it, and so is destroyed after it.
  std::optional<field::Field> field;
  std::optional<lstar::Source> source;
  // Holds one entry per input row, in the input's own frame for printing, while x, a and res hold
  // one per row and pitch angle.
  std::vector<Triple> given;
  std::vector<lstar::Vec3> x;
  std::vector<double> a;
  std::vector<lstar::Result> res;
  std::string text;
  Triple p;
  std::optional<Instant> t, next_t;
  // The first row is read ahead here; with no rows the loop is skipped and only the header is
  // written.
  bool pending = rows.next(p, next_t);
  while (pending) {
    // Copied because reading ahead overwrites next_t while the block still needs its own time for
    // the output.
    t = next_t;
    // The row last read is the first of this block, so where() still names the row whose time is
    // checked.
    check_igrf_time(*t, rows.where());
    field.emplace(model, t->jt);
    if (own_igrf) {
      const double y = igrf::decimal_year(t->days1950);
      double year = y;
      if (year_arg) {
        // mid takes the middle of the block's own year: 2015.2 gives 2015 + 0.5 = 2015.5. A number
        // is used as it stands, whatever the row's time.
        year = *year_arg == "mid" ? std::floor(y) + 0.5 : parse_number(*year_arg, "--igrf-year");
      }
      source.emplace(*field, igrf::Igrf(igrf::Model::igrf14(), year, degree));
      // The dipole moment is not finite when the year lies outside the model's span, so this one
      // test covers a year given by number.
      if (!std::isfinite(source->moment())) {
        throw InputError("--igrf-year outside the IGRF's span (1900 to 2030)");
      }
    } else {
      source.emplace(*field);
    }
    given.clear();
    x.clear();
    a.clear();
    // The body runs before the test, so the pending row is always taken and each pass of the outer
    // loop makes progress.
    do {
      given.push_back(p);
      const lstar::Vec3 pos = geodetic ? source->geodetic_to_gsm(p[0], p[1], p[2])
                              : geo    ? source->geo_to_gsm({p[0], p[1], p[2]})
                                       : lstar::Vec3{p[0], p[1], p[2]};
      // Each point is repeated once per angle: two angles and points P, Q give x = P, P, Q, Q and
      // a = 90, 45, 90, 45 for --alpha 90,45.
      for (double alpha : alphas) x.push_back(pos), a.push_back(alpha);
      // This overwrites p, which was stored in given above. A block ends at 256 points or when
      // either part of the time differs; a longer run of one time simply continues in a new block
      // with its source built again.
      pending = rows.next(p, next_t);
    } while (pending && given.size() < block && next_t->jt[0] == t->jt[0] &&
             next_t->jt[1] == t->jt[1]);
    res.resize(x.size());
    // If the threaded call reports failure, every pair of the block is computed one after another
    // on this thread instead.
    if (lstar::compute(*source, x, a, opt, res, threads) != 0) {
      for (std::size_t k = 0; k < x.size(); ++k) res[k] = lstar::compute(*source, x[k], a[k], opt);
    }
    text.clear();
    for (std::size_t k = 0; k < x.size(); ++k) {
      // Integer division undoes the repetition: with two angles, k = 3 belongs to row 1, and k % 2
      // = 1 to the second angle.
      const Triple& q = given[k / alphas.size()];
      const lstar::Result& r = res[k];
      // The first cell has no comma before it, so it is written apart from the other two.
      append_number(text, q[0]);
      append_values(text, {q[1], q[2]});
      text += ',';
      append_time_columns(text, *t);
      append_cell(text, a[k]);
      text += ',';
      text += lstar::name(r.status);
      for (double v : {r.blocal, r.bmirror, r.bmin, r.bmin_gsm[0], r.bmin_gsm[1], r.bmin_gsm[2],
                       r.i, r.k, r.lm, r.lstar, r.mlt})
        append_cell(text, v);
      text += '\n';
    }
    out.write(text);
    // Counts input points, not the rows written, which are more when several angles are given.
    progress.advance(given.size());
  }
  progress.done();
  return out.close();
}

}  // namespace qeb2g::cli
