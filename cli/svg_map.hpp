// A standalone SVG picture of a field strength over a plane: log colour scale
// in bands with a legend, axes in Earth radii, the Earth (day side white),
// and optional curves such as a magnetopause.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qeb2g::cli {

// Values on a regular grid of cells over [h0, h1] x [v0, v1] (data units,
// Earth radii): cell (row r, column c) covers h in [h0 + c dh, h0 + (c+1) dh]
// and v in [v0 + r dv, ...]; values[r * columns + c].  A value is a field
// strength in nT (> 0), NaN for "no value", or masked (< 0: not drawn, e.g.
// inside the Earth).
struct MapGrid {
  double h0 = 0, h1 = 1, v0 = 0, v1 = 1;
  int columns = 1, rows = 1;
  std::vector<double> values;
};

inline constexpr double masked_cell = -1.0;

// A traced field line drawn over the picture, with its label (written at the
// line's point farthest from the Earth).
struct MapLine {
  std::vector<std::pair<double, double>> points;  // data coordinates
  std::string label;
};

// What is written around the grid.
struct MapDecor {
  std::string title;
  std::string subtitle;
  std::string h_label;  // e.g. "x GSM, RE"
  std::string v_label;
  bool sun_left = true;  // the horizontal axis runs right to left, the Sun on the left
  std::vector<std::vector<std::pair<double, double>>> curves;  // data coordinates
  std::string legend_title = "|B|, nT";  // above the colour bar: which field it shows
  std::vector<MapLine> lines;  // field lines, black
  double scale_lo = 0;  // colour range in nT; 0: from the grid's values
  double scale_hi = 0;
};

// render_svg: the SVG text of the picture.
std::string render_svg(const MapGrid& grid, const MapDecor& decor);

}  // namespace qeb2g::cli
