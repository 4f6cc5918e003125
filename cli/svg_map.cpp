/*
 * Draws a grid of field values as a standalone SVG page, built up in one string. render_svg() fits
 * the map to the page, fixes the logarithmic colour range and its number of bands, and hands the
 * same Frame, range and bands to the drawing helpers, so that cells, curves, ticks and legend
 * agree. The helpers only append to the string, and later elements cover earlier ones, so the
 * order of the calls is the stacking order. The clip path named "plot" is written first because
 * the Earth, the curves and the field lines refer to it.
 */
#include "svg_map.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "numbers.hpp"

namespace qeb2g::cli {
namespace {

// One band spans a factor of 10^(1/8), about 1.33, in value.
constexpr int bands_per_decade = 8;
// At eight bands per decade this allows twelve decades of colour.
constexpr int max_bands = 96;

// Page layout, pixels.
constexpr double margin_left = 72, margin_top = 66, margin_bottom = 58, margin_right = 130;
// Upper limits for the plot rectangle: one of them is reached and the other side follows from the
// map's proportions.
constexpr double max_plot_width = 720, max_plot_height = 560;

// The viridis colour map at nine evenly spaced stops.
constexpr std::array<std::array<int, 3>, 9> viridis = {{{68, 1, 84},
                                                        {72, 40, 120},
                                                        {62, 73, 137},
                                                        {49, 104, 142},
                                                        {38, 130, 142},
                                                        {31, 158, 137},
                                                        {53, 183, 121},
                                                        {110, 206, 88},
                                                        {253, 231, 37}}};

std::string colour(double f) {
  f = std::clamp(f, 0.0, 1.0) * (viridis.size() - 1);
  // Capped at the last but one stop so that i + 1 stays inside the table: f = 1 gives i = 7 with
  // weight 1, the last colour.
  const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(f), viridis.size() - 2);
  const double w = f - static_cast<double>(i);
  char buf[8];
  int rgb[3];
  for (int k = 0; k < 3; ++k) {
    rgb[k] = static_cast<int>(std::lround(viridis[i][k] * (1 - w) + viridis[i + 1][k] * w));
  }
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
  return buf;
}

// Maps plot coordinates to page pixels with one scale for both axes, so circles stay round. SVG's
// y grows downward, hence v1 lies at the top; `reversed` puts h1 at the left edge.
struct Frame {
  double left, top, width, height;  // plot rectangle, pixels
  double px_per_unit;
  double h0, h1, v0, v1;
  bool reversed;
  double x(double h) const { return left + (reversed ? h1 - h : h - h0) * px_per_unit; }
  double y(double v) const { return top + (v1 - v) * px_per_unit; }
};

void attr(std::string& out, const char* name, double value) {
  out += ' ';
  out += name;
  out += "=\"";
  append_fixed(out, value, 2);
  out += '"';
}

// <rect x= y= width= height= EXTRA/>
void rect(std::string& out, double x, double y, double width, double height, const std::string& extra) {
  out += "<rect";
  attr(out, "x", x);
  attr(out, "y", y);
  attr(out, "width", width);
  attr(out, "height", height);
  out += extra;
  out += "/>";
}

// Escapes only `s`. `anchor` and `extra` go into the tag as they are, so they must already be
// valid markup, and `extra` must begin with a space.
void text(std::string& out, double x, double y, const char* anchor, const std::string& s,
          const char* extra = "") {
  out += "<text";
  attr(out, "x", x);
  attr(out, "y", y);
  out += " text-anchor=\"";
  out += anchor;
  out += '"';
  out += extra;
  out += '>';
  for (const char c : s) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '&') out += "&amp;";
    else out += c;
  }
  out += "</text>\n";
}

// A step of 1, 2 or 5 times a power of ten giving about six ticks.
double tick_step(double span) {
  // For a span of 25, raw is 4.17 and p is 1, so the step is 5; for 50, raw is 8.33, beyond 5p,
  // and the last return gives 10. The span must be positive for the logarithm to be finite.
  const double raw = span / 6;
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double m : {1.0, 2.0, 5.0}) {
    if (raw <= m * p) return m * p;
  }
  return 10 * p;
}

// A step of 0.5 gives one decimal, a step of 20 none. The 1e-9 keeps a step such as 0.1 from
// gaining a digit when its logarithm lands just below a whole number.
int decimals_of(double step) { return std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9))); }

// Band index of a value, or -1 for masked, -2 for no value.
int band_of(double value, double lo, double hi, int bands) {
  // The sign is tested first because a negative value marks a masked cell. Zero and NaN fail the
  // negated comparison on the next line and count as having no value, as does positive infinity.
  if (value < 0) return -1;
  if (!(value > 0) || !std::isfinite(value)) return -2;
  const double f = (std::log10(value) - lo) / (hi - lo);
  // With lo = 1, hi = 3 and 16 bands, 100 falls in band 8. A value of 1000 would give 16 and is
  // clamped to 15, and values outside a fixed scale take the end colours in the same way.
  return std::clamp(static_cast<int>(std::floor(f * bands)), 0, bands - 1);
}

// The colour range in log10(nT), snapped to whole bands.
std::pair<double, double> log_range(const MapGrid& grid, const MapDecor& decor) {
  double lo = HUGE_VAL, hi = -HUGE_VAL;
  // A given scale counts only if its lower limit is positive and below the upper one; otherwise
  // the range comes from the positive finite values of the grid.
  if (decor.scale_lo > 0 && decor.scale_hi > decor.scale_lo) {
    lo = std::log10(decor.scale_lo);
    hi = std::log10(decor.scale_hi);
  } else {
    for (const double v : grid.values) {
      if (v > 0 && std::isfinite(v)) {
        lo = std::min(lo, std::log10(v));
        hi = std::max(hi, std::log10(v));
      }
    }
    // lo is still above hi when no cell had a usable value; one decade keeps the later divisions
    // by hi - lo away from zero.
    if (lo > hi) return {0, 1};
  }
  // Values from 30 to 2000 have logarithms 1.477 and 3.301, which widen to 1.375 and 3.375, that
  // is 16 bands.
  lo = std::floor(lo * bands_per_decade) / bands_per_decade;
  hi = std::ceil(hi * bands_per_decade) / bands_per_decade;
  // Needed when all values are equal and sit on a band edge: 100 alone gives 2 and 2, widened here
  // to 2.125.
  if (hi <= lo) hi = lo + 1.0 / bands_per_decade;
  // Gives up the low end and keeps the strongest values apart; what lies below the new lo is drawn
  // in the lowest band.
  if ((hi - lo) * bands_per_decade > max_bands) lo = hi - double(max_bands) / bands_per_decade;
  return {lo, hi};
}

void raster(std::string& out, const MapGrid& grid, const Frame& f, double lo, double hi, int bands) {
  // One path per band, each run of equal cells in a row one rectangle, in
  // cell units scaled to pixels.
  std::vector<std::string> paths(bands + 1);  // the last: cells with no value
  for (int r = 0; r < grid.rows; ++r) {
    // Row 0 belongs to v0 and so goes to the bottom of the picture, where y is largest.
    const int screen_row = grid.rows - 1 - r;
    int c = 0;
    while (c < grid.columns) {
      const int b = band_of(grid.values[std::size_t(r) * grid.columns + c], lo, hi, bands);
      int end = c + 1;
      while (end < grid.columns &&
             band_of(grid.values[std::size_t(r) * grid.columns + end], lo, hi, bands) == b) {
        ++end;
      }
      // Masked cells get no rectangle, so the white page shows through, whereas cells with no
      // value go to the extra last path and turn grey.
      if (b != -1) {
        // Mirrors the run as a whole: among 10 columns, cells 2 to 4 (end = 5) start at 5 on the
        // screen and fill 5 to 7.
        const int first = f.reversed ? grid.columns - end : c;
        std::string& p = paths[b == -2 ? bands : b];
        p += 'M';
        p += std::to_string(first);
        p += ' ';
        p += std::to_string(screen_row);
        p += 'h';
        p += std::to_string(end - c);
        p += "v1h-";
        p += std::to_string(end - c);
        p += 'z';
      }
      c = end;
    }
  }
  out += "<g shape-rendering=\"crispEdges\" transform=\"translate(";
  append_fixed(out, f.left, 2);
  out += ' ';
  append_fixed(out, f.top, 2);
  out += ") scale(";
  // The paths count in whole cells, which keeps them short; this scale stretches one cell to its
  // size in pixels.
  append_fixed(out, f.width / grid.columns, 6);
  out += ' ';
  append_fixed(out, f.height / grid.rows, 6);
  out += ")\">\n";
  for (int b = 0; b <= bands; ++b) {
    if (paths[b].empty()) continue;
    out += "<path fill=\"";
    // Takes the colour at the middle of the band, as legend() does, so that map and legend match.
    out += b == bands ? std::string("#d0d0d0") : colour((b + 0.5) / bands);
    out += "\" d=\"";
    out += paths[b];
    out += "\"/>\n";
  }
  out += "</g>\n";
}

void axes(std::string& out, const Frame& f, const MapDecor& decor) {
  rect(out, f.left, f.top, f.width, f.height, " fill=\"none\" stroke=\"#000\"");
  out += '\n';
  const auto ticks = [&](double a0, double a1, bool horizontal) {
    const double step = tick_step(a1 - a0);
    const int dec = decimals_of(step);
    // Counts whole multiples of the step instead of adding it up, so rounding does not build up.
    // The 1e-9 margins keep ticks that fall on the ends: -10 to 10 has a step of 5 and gets -10,
    // -5, 0, 5 and 10.
    for (double k = std::ceil(a0 / step - 1e-9); k * step <= a1 + 1e-9 * step; k += 1) {
      const double t = k * step;
      std::string label;
      append_fixed(label, t, dec);
      out += "<path stroke=\"#000\" d=\"M";
      if (horizontal) {
        append_fixed(out, f.x(t), 2);
        out += ' ';
        append_fixed(out, f.top + f.height, 2);
        out += "v5\"/>\n";
        text(out, f.x(t), f.top + f.height + 18, "middle", label);
      } else {
        append_fixed(out, f.left, 2);
        out += ' ';
        append_fixed(out, f.y(t), 2);
        out += "h-5\"/>\n";
        text(out, f.left - 8, f.y(t) + 4, "end", label);
      }
    }
  };
  ticks(f.h0, f.h1, true);
  ticks(f.v0, f.v1, false);
  text(out, f.left + f.width / 2, f.top + f.height + 40, "middle", decor.h_label);
  // Moves the origin to the label's place before turning, so the text is centred on the plot's
  // middle height and reads upward.
  out += "<text text-anchor=\"middle\" transform=\"translate(";
  append_fixed(out, f.left - 46, 2);
  out += ' ';
  append_fixed(out, f.top + f.height / 2, 2);
  out += ") rotate(-90)\">" + decor.v_label + "</text>\n";
  text(out, decor.sun_left ? f.left : f.left + f.width, f.top - 8,
       decor.sun_left ? "start" : "end", decor.sun_left ? "\u2190 Sun" : "Sun \u2192");
}

// Draws a circle of radius one map unit around the origin, then a black half over it. It is
// clipped because the origin may lie near or beyond the edge of the map.
void earth(std::string& out, const Frame& f) {
  const double cx = f.x(0), cy = f.y(0), r = f.px_per_unit;
  out += "<g clip-path=\"url(#plot)\">\n<circle fill=\"#fff\" stroke=\"#000\" stroke-width=\"0.8\"";
  attr(out, "cx", cx);
  attr(out, "cy", cy);
  attr(out, "r", r);
  out += "/>\n<path fill=\"#000\" d=\"M";
  append_fixed(out, cx, 2);
  out += ' ';
  append_fixed(out, cy - r, 2);
  out += 'A';
  append_fixed(out, r, 2);
  out += ' ';
  append_fixed(out, r, 2);
  // The arc runs from the top point to the bottom one; sweep flag 1 takes it round the right side
  // and 0 round the left. The dark half is therefore on the right when the Sun is on the left.
  out += f.reversed ? " 0 0 1 " : " 0 0 0 ";  // the night half, away from the Sun
  append_fixed(out, cx, 2);
  out += ' ';
  append_fixed(out, cy + r, 2);
  out += "z\"/>\n</g>\n";
}

void curves(std::string& out, const Frame& f, const MapDecor& decor) {
  for (const auto& curve : decor.curves) {
    if (curve.size() < 2) continue;
    out += "<polyline clip-path=\"url(#plot)\" fill=\"none\" stroke=\"#ff3030\" "
           "stroke-width=\"1.8\" points=\"";
    for (const auto& [h, v] : curve) {
      append_fixed(out, f.x(h), 2);
      out += ',';
      append_fixed(out, f.y(v), 2);
      out += ' ';
    }
    // Each point leaves a trailing space, and the last one becomes the closing quote. Curves of
    // fewer than two points were skipped, so the replaced character is that space.
    out.back() = '"';
    out += "/>\n";
  }
}

void field_lines(std::string& out, const Frame& f, const MapDecor& decor) {
  for (const MapLine& line : decor.lines) {
    if (line.points.size() < 2) continue;
    out += "<polyline clip-path=\"url(#plot)\" fill=\"none\" stroke=\"#000\" "
           "stroke-width=\"1\" points=\"";
    // Tracks the point farthest from the Earth's centre, where the label will go. Squared
    // distances are enough for comparing, and among equal ones the first is kept.
    std::pair<double, double> far = line.points.front();
    for (const auto& [h, v] : line.points) {
      append_fixed(out, f.x(h), 2);
      out += ',';
      append_fixed(out, f.y(v), 2);
      out += ' ';
      if (h * h + v * v > far.first * far.first + far.second * far.second) far = {h, v};
    }
    out.back() = '"';
    out += "/>\n";
    // The line itself is clipped but its label is not, so a label whose point lies outside the
    // plot is left out rather than written over the margins.
    if (line.label.empty() || far.first < f.h0 || far.first > f.h1 || far.second < f.v0 ||
        far.second > f.v1)
      continue;
    text(out, f.x(far.first), f.y(far.second) - 3, "middle", line.label, " font-size=\"10\"");
  }
}

void legend(std::string& out, const Frame& f, const std::string& title, double lo, double hi,
            int bands) {
  const double x = f.left + f.width + 28, w = 18, top = f.top, h = f.height;
  text(out, x + w / 2, top - 8, "middle", title);
  for (int b = 0; b < bands; ++b) {
    // Band 0 is at the bottom. The extra 0.3 pixel makes each band overlap the one below, so that
    // no light seam shows between them.
    rect(out, x, top + h * (1 - double(b + 1) / bands), w, h / bands + 0.3,
         " fill=\"" + colour((b + 0.5) / bands) + "\"");
    out += '\n';
  }
  rect(out, x, top, w, h, " fill=\"none\" stroke=\"#000\"");
  out += '\n';
  // Only whole powers of ten get a tick: a range of 1.375 to 3.375 is marked at 10^2 and 10^3, the
  // first 0.6875 of the height below the top.
  for (double k = std::ceil(lo - 1e-9); k <= hi + 1e-9; k += 1) {
    const double y = top + h * (1 - (k - lo) / (hi - lo));
    out += "<path stroke=\"#000\" d=\"M";
    append_fixed(out, x + w, 2);
    out += ' ';
    append_fixed(out, y, 2);
    out += "h5\"/>\n";
    std::string exponent;
    append_fixed(exponent, k, 0);
    out += "<text";
    attr(out, "x", x + w + 8);
    attr(out, "y", y + 4);
    out += ">10<tspan dy=\"-6\" font-size=\"9\">" + exponent + "</tspan></text>\n";
  }
}

}  // namespace

// Both spans of the grid must be positive, since the scale divides by them and the ticks take
// their logarithm.
std::string render_svg(const MapGrid& grid, const MapDecor& decor) {
  const double hspan = grid.h1 - grid.h0, vspan = grid.v1 - grid.v0;
  // The smaller ratio wins, so both sides fit. A map of 60 by 40 units gets min(12, 14) = 12
  // pixels per unit: a plot of 720 by 480 on a page of 922 by 604.
  const double s = std::min(max_plot_width / hspan, max_plot_height / vspan);
  const Frame f{margin_left, margin_top, hspan * s, vspan * s, s,
                grid.h0,     grid.h1,    grid.v0,   grid.v1, decor.sun_left};
  const auto [lo, hi] = log_range(grid, decor);
  // log_range() returns a range of whole bands, so rounding only removes floating-point error;
  // truncation could lose a band.
  const int bands = static_cast<int>(std::lround((hi - lo) * bands_per_decade));
  const double page_w = margin_left + f.width + margin_right;
  const double page_h = margin_top + f.height + margin_bottom;

  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"";
  attr(out, "width", page_w);
  attr(out, "height", page_h);
  out += " viewBox=\"0 0 ";
  append_fixed(out, page_w, 2);
  out += ' ';
  append_fixed(out, page_h, 2);
  out += "\" font-family=\"sans-serif\" font-size=\"12\">\n";
  out += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
  out += "<defs><clipPath id=\"plot\">";
  rect(out, f.left, f.top, f.width, f.height, "");
  out += "</clipPath></defs>\n";
  text(out, f.left, 22, "start", decor.title, " font-size=\"14\" font-weight=\"bold\"");
  text(out, f.left, 40, "start", decor.subtitle);
  // The cells come first and the axes after the lines, so that the plot's border stays visible
  // over whatever reaches the edge.
  raster(out, grid, f, lo, hi, bands);
  earth(out, f);
  curves(out, f, decor);
  field_lines(out, f, decor);
  axes(out, f, decor);
  legend(out, f, decor.legend_title, lo, hi, bands);
  out += "</svg>\n";
  return out;
}

}  // namespace qeb2g::cli
