// map: a picture of the field strength of a model over the noon-midnight
// meridian or the equatorial plane.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "args.hpp"
#include "cli_error.hpp"
#include "commands.hpp"
#include "models.hpp"
#include "numbers.hpp"
#include "output.hpp"
#include "progress.hpp"
#include "qeb2g/trace.hpp"
#include "svg_map.hpp"
#include "qeb2g/constants.hpp"

extern char** environ;

namespace qeb2g::cli {
namespace {

const char* const map_help =
    "usage: qeb2g map t87|t89|t96|t01|ts05 [model options] --out FILE.svg|FILE.png|- [--plane xz|xy]\n"
    "                 [--range X0:X1,V0:V1] [--grid N] [--external] [--scale LO:HI]\n"
    "                 [--lines LAT,...] [--threads N]\n"
    "A standalone SVG picture of the field strength |B| of a model, on a log colour\n"
    "scale, over the noon-midnight meridian (--plane xz, y = 0; the default) or the\n"
    "equatorial plane (--plane xy, z = 0) of GSM, axes in Earth radii, the Sun on\n"
    "the left.  |B| is of the total field, the Earth's centred dipole (30574 nT RE^3,\n"
    "tilted by --tilt) plus the model's external field; --external: the external\n"
    "field alone; the legend says which.  The 1996 model's magnetopause is drawn in\n"
    "red.  --out FILE.png renders the picture with rsvg-convert (refused when it is\n"
    "not installed); --out - writes the SVG to standard output.\n"
    "  --range X0:X1,V0:V1  the plane's extent in RE (default -45:15,-25:25)\n"
    "  --grid N             cells across x (default 240, 10 to 2000)\n"
    "  --scale LO:HI        colour range in nT (default: the picture's own range)\n"
    "  --lines LAT,...      draw the field lines whose northern footprints, 100 km up\n"
    "                       (at 1.0157 RE), lie at these magnetic latitudes (SM,\n"
    "                       degrees) on the noon and the midnight meridian, traced\n"
    "                       through the same total field, each labelled with its\n"
    "                       latitude (on --plane xy, their projections on z = 0)\n"
    "  --threads N          split the cells over N threads; the picture is the same\n";

constexpr OptionSpec map_options[] = {
    MODEL_PARAMETER_OPTIONS, {"out"},          {"plane"},
    {"range"},        {"grid"},         {"external", false}, {"scale"},
    {"threads"},      {"lines"}};

struct Interval {
  double lo, hi;
};

Interval parse_interval(std::string_view text, std::string_view what) {
  const auto colon = text.find(':', 1);  // a leading '-' is a sign
  if (colon == std::string_view::npos) {
    throw InputError(std::string(what) + ": '" + std::string(text) + "' is not LO:HI");
  }
  const Interval iv{parse_number(text.substr(0, colon), what),
                    parse_number(text.substr(colon + 1), what)};
  if (!(iv.lo < iv.hi)) throw InputError(std::string(what) + ": LO must be below HI");
  return iv;
}

// The 1996 model's magnetopause in the plane: the surface sigma = s0 of the
// driver's ellipsoidal coordinate, symmetric about the x axis, so the same
// curve rho(x) in either plane.  From sigma's definition,
//   rho^2 = am^2 (s0^2 - 1) - d^2 (1 - 1/s0^2),  d = max(0, am + x - xm),
// with xm = 5.48 / k, am = 70 / k, k = (pdyn / 2)^0.14 (the driver's constants),
// so the nose is at x = xm + am (s0 - 1) and tailward of x = xm - am the
// boundary is a cylinder of radius am sqrt(s0^2 - 1).
std::vector<std::pair<double, double>> t96_magnetopause(double pdyn, double x_min) {
  constexpr double s0 = 1.08, x0_ref = 5.48, m0 = 70.0, p0 = 2.0, exponent = 0.14;
  const double k = std::pow(pdyn / p0, exponent);
  const double xm = x0_ref / k, am = m0 / k;
  const double nose = xm + am * (s0 - 1);
  const auto rho = [&](double x) {
    const double d = std::max(0.0, am + x - xm);
    return std::sqrt(std::max(0.0, am * am * (s0 * s0 - 1) - d * d * (1 - 1 / (s0 * s0))));
  };
  constexpr int n = 400;
  std::vector<std::pair<double, double>> upper;
  for (int i = 0; i <= n; ++i) {
    // Denser near the nose, where the curve bends fastest.
    const double u = double(i) / n;
    const double x = nose - (nose - x_min) * u * u;
    upper.emplace_back(x, rho(x));
  }
  std::vector<std::pair<double, double>> curve(upper.rbegin(), upper.rend());
  for (const auto& [x, r] : upper) {
    if (x != nose) curve.emplace_back(x, -r);
  }
  return curve;
}

const char* plane_name(bool xz) {
  return xz ? "noon-midnight meridian (y = 0)" : "equatorial plane (z = 0)";
}

// The total field of the picture (dipole plus external) for the tracer.
void total_field(const void* context, const double x[3], double b[3]) {
  const ModelSetup& setup = *static_cast<const ModelSetup*>(context);
  const Triple p{x[0], x[1], x[2]};
  double d[3];
  const field::Vec3 e = field::external_point(setup, setup.tilt, p);
  b[0] = e[0], b[1] = e[1], b[2] = e[2];
  dipole_field(setup.tilt, p, d);
  for (int k = 0; k < 3; ++k) b[k] += d[k];
}

// The field lines of --lines: for every magnetic (SM) latitude, the line from
// the northern footprint on the noon and on the midnight meridian, projected
// on the plane.
std::vector<MapLine> traced_lines(std::string_view list, const ModelSetup& setup, bool xz) {
  std::vector<MapLine> lines;
  trace::TraceOptions opt;
  opt.output_spacing = 0.05;
  opt.stop_at_magnetopause = setup.external == field::External::t96;
  if (opt.stop_at_magnetopause) opt.magnetopause_pdyn = setup.t96.pdyn;
  // The 1996 model's values are single precision: the crossing's search (not
  // drawn) stops at their rounding, as for field::Field.
  const trace::FieldFn field{&setup, total_field, setup.external == field::External::t96 ? 1e-7 : 0.0};
  std::vector<trace::Vec3> points;
  while (!list.empty()) {
    const auto comma = list.find(',');
    const double lat = parse_number(list.substr(0, comma), "--lines");
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    if (!(lat > 0 && lat < 90)) throw InputError("--lines: latitudes must lie in (0, 90) degrees");
    if (lines.size() >= 200) throw InputError("--lines: at most 100 latitudes");
    const double c = std::cos(lat * constants::pi / 180), s = std::sin(lat * constants::pi / 180);
    const double ct = std::cos(setup.tilt), st = std::sin(setup.tilt);
    std::string label;
    append_fixed(label, lat, lat == std::floor(lat) ? 0 : 1);
    label += "\u00b0";
    for (const double side : {1.0, -1.0}) {
      // SM (side c, 0, s) r0 turned into GSM by the tilt.
      const double r0 = trace::default_r0;
      trace::trace_line(field, {r0 * (side * c * ct + s * st), 0, r0 * (s * ct - side * c * st)},
                        opt, &points);
      MapLine line;
      line.label = label;
      for (const trace::Vec3& p : points) line.points.emplace_back(p[0], xz ? p[2] : p[1]);
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

// The picture's format, from the name given to --out: "-" (SVG on standard
// output), FILE.svg or a name without an extension (SVG), FILE.png (PNG,
// rendered by rsvg-convert).  InputError for any other extension, so a name
// never gets a format it does not say.
enum class PictureFormat { svg, png };

std::string lower_extension(std::string_view path) {
  const auto slash = path.rfind('/');
  const std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = base.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  std::string ext(base.substr(dot + 1));
  for (char& c : ext) c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
  return ext;
}

// Whether an executable `name` is on PATH.
bool on_path(const char* name) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "";
  while (!dirs.empty()) {
    const auto colon = dirs.find(':');
    const std::string_view dir = dirs.substr(0, colon);
    dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    std::string candidate(dir.empty() ? std::string_view(".") : dir);
    candidate.append("/").append(name);
    if (::access(candidate.c_str(), X_OK) == 0) return true;
  }
  return false;
}

const char* const renderer = "rsvg-convert";

PictureFormat picture_format(std::string_view out_path) {
  if (out_path == "-") return PictureFormat::svg;
  const std::string ext = lower_extension(out_path);
  if (ext.empty() || ext == "svg") return PictureFormat::svg;
  if (ext == "png") {
    if (!on_path(renderer)) {
      throw InputError("--out " + std::string(out_path) +
                       ": a PNG needs rsvg-convert (Debian package librsvg2-bin), which is not "
                       "on PATH; give a .svg name instead");
    }
    return PictureFormat::png;
  }
  throw InputError("--out " + std::string(out_path) +
                   ": the picture is written as .svg or .png (or - for SVG on standard output), "
                   "not ." + ext);
}

// Renders the SVG text to a PNG with rsvg-convert, run directly (no shell)
// with the file names as its arguments: temporary files in TMPDIR, removed
// on every exit; the PNG then goes to `path` as any output does.
void write_png(const std::string& path, const std::string& svg) {
  Output out(path);  // an unwritable place is refused before rendering
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string dir = tmpdir && *tmpdir ? tmpdir : "/tmp";
  TempPath svg_file, png_file;
  {
    std::FILE* f = create_temp(dir + "/qeb2g-map-XXXXXX.svg", 4, svg_file);
    const bool ok = std::fwrite(svg.data(), 1, svg.size(), f) == svg.size();
    if (std::fclose(f) != 0 || !ok) {
      throw OutputError("cannot write the temporary SVG file " + svg_file.path());
    }
  }
  std::fclose(create_temp(dir + "/qeb2g-map-XXXXXX.png", 4, png_file));
  std::string arg0 = renderer, format = "--format=png", out_opt = "--output";
  std::string png_path = png_file.path(), svg_path = svg_file.path();
  char* argv[] = {arg0.data(), format.data(), out_opt.data(), png_path.data(), svg_path.data(),
                  nullptr};
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, renderer, nullptr, nullptr, argv, environ);
  if (spawned != 0) {
    throw OutputError(std::string("cannot run rsvg-convert: ") + std::strerror(spawned));
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw OutputError("cannot wait for rsvg-convert");
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw OutputError("rsvg-convert could not render " + path);
  }
  std::FILE* png = std::fopen(png_path.c_str(), "rb");
  if (!png) throw OutputError("cannot read the rendered PNG " + png_path);
  char buf[1 << 16];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, png)) > 0) out.write(std::string_view(buf, n));
  const bool read_ok = !std::ferror(png);
  std::fclose(png);
  if (!read_ok) throw OutputError("cannot read the rendered PNG " + png_path);
  out.close();
}

void write_picture(const std::string& path, PictureFormat format, const std::string& svg) {
  if (format == PictureFormat::png) {
    write_png(path, svg);
    return;
  }
  Output out(path);
  out.write(svg);
  out.close();
}

}  // namespace

int run_map(Words words) {
  const Args args(words, map_options);
  if (args.help()) return print_help(map_help, model_options_help);
  const ModelSetup setup =
      build_model(option_inputs(args, args.only("model (t87, t89, t96, t01 or ts05)")));
  const std::string out_path(args.require("out"));
  const PictureFormat format = picture_format(out_path);
  const std::string_view plane = args.get("plane").value_or("xz");
  if (plane != "xz" && plane != "xy") throw InputError("--plane must be xz or xy");
  const bool xz = plane == "xz";
  Interval h{-45, 15}, v{-25, 25};
  if (const auto range = args.get("range")) {
    const auto comma = range->find(',');
    if (comma == std::string_view::npos) throw InputError("--range: give X0:X1,V0:V1");
    h = parse_interval(range->substr(0, comma), "--range");
    v = parse_interval(range->substr(comma + 1), "--range");
    if (std::fabs(h.lo) > 1e4 || std::fabs(h.hi) > 1e4 || std::fabs(v.lo) > 1e4 ||
        std::fabs(v.hi) > 1e4) {
      throw InputError("--range: keep within 10000 RE of the Earth");
    }
  }
  MapDecor decor;
  if (const auto scale = args.get("scale")) {
    const Interval s = parse_interval(*scale, "--scale");
    if (!(s.lo > 0)) throw InputError("--scale: LO must be above 0 nT");
    decor.scale_lo = s.lo;
    decor.scale_hi = s.hi;
  }
  const int columns = parse_count(args.get("grid").value_or("240"), "--grid", 10, 2000);
  const int threads = parse_threads(args.get("threads").value_or("1"));
  const bool total = !args.has("external");

  MapGrid grid;
  grid.h0 = h.lo;
  grid.h1 = h.hi;
  grid.v0 = v.lo;
  grid.v1 = v.hi;
  grid.columns = columns;
  grid.rows = std::max(2, static_cast<int>(std::lround(columns * (v.hi - v.lo) / (h.hi - h.lo))));
  grid.rows = std::min(grid.rows, 4000);
  grid.values.assign(std::size_t(grid.rows) * grid.columns, 0.0);
  const double dh = (h.hi - h.lo) / grid.columns, dv = (v.hi - v.lo) / grid.rows;
  // The cells outside the Earth, by index, and their points.
  std::vector<std::size_t> cells;
  std::vector<Triple> points;
  for (std::size_t i = 0; i < grid.values.size(); ++i) {
    const double a = h.lo + (double(i % grid.columns) + 0.5) * dh;
    const double b = v.lo + (double(i / grid.columns) + 0.5) * dv;
    if (a * a + b * b < 1) {
      grid.values[i] = masked_cell;
      continue;
    }
    cells.push_back(i);
    points.push_back(xz ? Triple{a, 0, b} : Triple{a, b, 0});
  }
  std::vector<Triple> fields(points.size());
  {
    // In blocks, for the progress bar; the batch API gives every point the
    // same value whatever the block.
    constexpr std::size_t block = 1 << 14;
    Progress progress("map", points.size(), out_path == "-");
    for (std::size_t start = 0; start < points.size(); start += block) {
      const std::size_t n = std::min(block, points.size() - start);
      const auto in = std::span<const Triple>(points).subspan(start, n);
      const auto b = std::span<Triple>(fields).subspan(start, n);
      if (field::external_field(setup, setup.tilt, in, b, {}, threads) != 0)
        for (std::size_t i = 0; i < n; ++i) b[i] = field::external_point(setup, setup.tilt, in[i]);
      progress.advance(n);
    }
  }
  for (std::size_t j = 0; j < points.size(); ++j) {
    Triple& f = fields[j];
    if (total) {
      double d[3];
      dipole_field(setup.tilt, points[j], d);
      for (int k = 0; k < 3; ++k) f[k] += d[k];
    }
    grid.values[cells[j]] = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
  }

  decor.title = std::string(total ? "|B|, dipole + " : "|B|, external field of ") + model_title(setup);
  decor.subtitle = std::string(plane_name(xz)) + ", GSM";
  decor.h_label = "x GSM, RE";
  decor.v_label = xz ? "z GSM, RE" : "y GSM, RE";
  if (setup.external == field::External::t96) {
    decor.curves.push_back(t96_magnetopause(setup.t96.pdyn, h.lo));
    decor.subtitle += "; red: the model magnetopause (σ = 1.08)";
  }
  if (const auto list = args.get("lines")) {
    decor.lines = traced_lines(*list, setup, xz);
    decor.subtitle += "; black: field lines, labelled by footprint latitude";
  }
  decor.legend_title = total ? "total |B|, nT" : "external |B|, nT";
  write_picture(out_path, format, render_svg(grid, decor));
  return exit_ok;
}

}  // namespace qeb2g::cli
