#include "models.hpp"

#include <cmath>

#include "cli_error.hpp"
#include "numbers.hpp"
#include "qeb2g/batch.hpp"
#include "qeb2g/t87.hpp"
#include "qeb2g/t89.hpp"
#include "qeb2g/t96.hpp"
#include "qeb2g/constants.hpp"

namespace qeb2g::cli {

const char* const model_options_help =
    "Model options:\n"
    "  t87, t89: --level L   activity level 0 to 5 (fractions interpolate)\n"
    "            --tilt A    dipole tilt angle with its unit (0.3rad or 17deg; |A| <= 90deg;\n"
    "                        default 0)\n"
    "  t96:      --tilt A    dipole tilt angle as above\n"
    "            --pdyn P    solar-wind dynamic pressure, nPa (above 0)\n"
    "            --dst D     Dst index, nT\n"
    "            --by B      IMF GSM y component, nT\n"
    "            --bz B      IMF GSM z component, nT\n";

namespace {

void refuse(const Args& args, std::string_view option, std::string_view model) {
  if (args.has(option)) {
    throw InputError("option --" + std::string(option) + " does not apply to " + std::string(model));
  }
}

double require_number(const Args& args, std::string_view option) {
  return parse_number(args.require(option), "--" + std::string(option));
}

void append_value(std::string& out, std::string_view label, double value, std::string_view unit) {
  out += label;
  out += ' ';
  append_number(out, value);
  out += unit;
}

}  // namespace

ModelSetup parse_model(std::string_view name, const Args& args,
                       std::span<const std::string_view> per_row) {
  ModelSetup setup;
  if (name == "t87") {
    setup.model = Model::t87;
  } else if (name == "t89") {
    setup.model = Model::t89;
  } else if (name == "t96") {
    setup.model = Model::t96;
  } else {
    throw InputError("unknown model '" + std::string(name) + "' (t87, t89 or t96)");
  }
  if (const auto tilt = args.get("tilt")) {
    // The tilt of the dipole axis from the GSM z axis lies within +-90
    // degrees; a bare number could be either unit, so the unit is required.
    setup.tilt = parse_angle(*tilt, "--tilt", true);
    constexpr double right_angle = constants::pi / 2;
    if (!(std::fabs(setup.tilt) <= right_angle)) {
      throw InputError("--tilt: '" + std::string(*tilt) + "' is beyond 90 deg (|tilt| <= 90 deg)");
    }
  }
  // A parameter each row gives (a CSV column) may be left out here.
  const auto number = [&](std::string_view option) {
    for (const std::string_view p : per_row)
      if (p == option && !args.has(option)) return 0.0;
    return require_number(args, option);
  };
  if (setup.model == Model::t96) {
    refuse(args, "level", name);
    setup.pdyn = number("pdyn");
    setup.dst = number("dst");
    setup.by_imf = number("by");
    setup.bz_imf = number("bz");
    ModelSetup checked = setup;  // a value from the rows is checked with its row
    if (!args.has("pdyn")) checked.pdyn = 1.0;
    check_setup(checked, "");
  } else {
    for (const char* option : {"pdyn", "dst", "by", "bz"}) refuse(args, option, name);
    setup.level = number("level");
    check_setup(setup, "");
  }
  return setup;
}

void check_setup(const ModelSetup& setup, std::string_view where) {
  const auto what = [&](const char* name) {
    return where.empty() ? "--" + std::string(name) : std::string(where) + ", column " + name;
  };
  if (setup.model == Model::t96) {
    if (!(setup.pdyn > 0)) throw InputError(what("pdyn") + " must be above 0 nPa");
    to_float(setup.tilt, where.empty() ? "--tilt" : std::string(where) + ", tilt");
    to_float(setup.pdyn, what("pdyn"));
    to_float(setup.dst, what("dst"));
    to_float(setup.by_imf, what("by"));
    to_float(setup.bz_imf, what("bz"));
  } else if (!(setup.level >= 0 && setup.level <= 5)) {
    throw InputError(what("level") + " must be from 0 to 5");
  }
}

void check_points(const ModelSetup& setup, const std::vector<Triple>& points,
                  std::string_view source, std::size_t first) {
  if (setup.model != Model::t96) return;
  for (std::size_t i = 0; i < points.size(); ++i) {
    for (const double c : points[i]) {
      to_float(c, std::string(source) + ", point " + std::to_string(first + i + 1));
    }
  }
}

void external_field(const ModelSetup& setup, const Triple& pos, double b[3]) {
  switch (setup.model) {
    case Model::t87:
      qeb2g::mag::t87_field(pos.data(), setup.level, std::sin(setup.tilt), std::cos(setup.tilt), b);
      return;
    case Model::t89:
      qeb2g::mag::t89_field(pos.data(), setup.level, std::sin(setup.tilt), std::cos(setup.tilt), b);
      return;
    case Model::t96: {
      const float xyz[3] = {static_cast<float>(pos[0]), static_cast<float>(pos[1]),
                            static_cast<float>(pos[2])};
      float f[3];
      qeb2g::t96::t96_call(xyz, static_cast<float>(setup.tilt), static_cast<float>(setup.pdyn),
                           static_cast<float>(setup.dst), static_cast<float>(setup.by_imf),
                           static_cast<float>(setup.bz_imf), f);
      b[0] = f[0];
      b[1] = f[1];
      b[2] = f[2];
      return;
    }
  }
}

void external_fields(const ModelSetup& setup, std::span<const Triple> points,
                     std::span<Triple> fields, int threads) {
  int status = 0;
  switch (setup.model) {
    case Model::t87:
      status = qeb2g::batch::t87_field(points, setup.level, std::sin(setup.tilt),
                                       std::cos(setup.tilt), fields, threads);
      break;
    case Model::t89:
      status = qeb2g::batch::t89_field(points, setup.level, std::sin(setup.tilt),
                                       std::cos(setup.tilt), fields, threads);
      break;
    case Model::t96: {
      std::vector<qeb2g::batch::Vec3f> in(points.size()), out(points.size());
      for (std::size_t i = 0; i < points.size(); ++i) {
        for (int k = 0; k < 3; ++k) in[i][k] = static_cast<float>(points[i][k]);
      }
      const qeb2g::t96::T96Params params{
          static_cast<float>(setup.pdyn), static_cast<float>(setup.dst),
          static_cast<float>(setup.by_imf), static_cast<float>(setup.bz_imf)};
      status = qeb2g::batch::t96_field(in, static_cast<float>(setup.tilt), params, out, threads);
      if (status == 0) {
        for (std::size_t i = 0; i < points.size(); ++i) {
          for (int k = 0; k < 3; ++k) fields[i][k] = out[i][k];
        }
      }
      break;
    }
  }
  if (status != 0) {
    for (std::size_t i = 0; i < points.size(); ++i) external_field(setup, points[i], fields[i].data());
  }
}

void dipole_field(const ModelSetup& setup, const Triple& pos, double b[3]) {
  float f[3];
  qeb2g::t96::dipole_field(static_cast<float>(setup.tilt), static_cast<float>(pos[0]),
                           static_cast<float>(pos[1]), static_cast<float>(pos[2]), f[0], f[1],
                           f[2]);
  b[0] = f[0];
  b[1] = f[1];
  b[2] = f[2];
}

void append_field(std::string& out, const ModelSetup& setup, const double b[3]) {
  for (int k = 0; k < 3; ++k) {
    out += ',';
    if (setup.model == Model::t96) {
      append_number(out, static_cast<float>(b[k]));  // exact: b holds a widened float
    } else {
      append_number(out, b[k]);
    }
  }
}

std::string model_title(const ModelSetup& setup) {
  constexpr double rad_to_deg = 180.0 / constants::pi;
  std::string out;
  const double tilt_deg = std::round(setup.tilt * rad_to_deg * 1e6) / 1e6;
  switch (setup.model) {
    case Model::t87:
    case Model::t89:
      out = setup.model == Model::t87 ? "T87 (" : "T89 (";
      append_value(out, "level", setup.level, ", ");
      append_value(out, "tilt", tilt_deg, " deg)");
      break;
    case Model::t96:
      out = "T96 (";
      append_value(out, "tilt", tilt_deg, " deg, ");
      append_value(out, "pdyn", setup.pdyn, " nPa, ");
      append_value(out, "Dst", setup.dst, " nT, ");
      append_value(out, "By", setup.by_imf, " nT, ");
      append_value(out, "Bz", setup.bz_imf, " nT)");
      break;
  }
  return out;
}

}  // namespace qeb2g::cli
