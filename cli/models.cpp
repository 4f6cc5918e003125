/*
 * Turns parsed options and CSV columns into field model inputs, and a built model back into text
 * for CSV rows and titles. option_inputs makes the base inputs; ModelColumns builds a model from
 * that base once, to learn which parameter columns apply, and its row method then lays a row's
 * values over the base. Both walk the core's parameter table, so ids, names and aliases come from
 * there. Parse errors and the core's refusals leave here as InputError.
 */
#include "models.hpp"

#include <cmath>
#include <cstdio>

#include "cli_error.hpp"
#include "numbers.hpp"
#include "qeb2g/constants.hpp"
#include "qeb2g/t96.hpp"

namespace qeb2g::cli {

// Kept apart from the core's parameter table: a new parameter or a changed default has to be
// entered here by hand, and a new option in MODEL_PARAMETER_OPTIONS as well.
const char* const model_options_help =
    "Model parameters (a parameter the model does not take is refused; one not given\n"
    "takes its default; a CSV column of the same name, per row, replaces the option):\n"
    "  t87, t89:  --level L      activity level 0 to 5, fractions interpolate (2)\n"
    "  t96, t01, ts05: --pdyn P  solar-wind dynamic pressure, nPa, above 0 (2)\n"
    "             --dst D        Dst index, nT (0)\n"
    "             --by-imf B     IMF GSM y component, nT (0); also --by, column imf_by\n"
    "             --bz-imf B     IMF GSM z component, nT (0); also --bz, column imf_bz\n"
    "  t01:       --g1 G --g2 G  the 2001 model's solar-wind indices (0)\n"
    "  ts05:      --w1 W ... --w6 W  the 2005 model's storm integrals (0)\n"
    "             (qeb2g drivers writes pdyn, dst, imf_by, imf_bz, g1, g2, w1..w6\n"
    "             columns: pipe them in)\n"
    "  any:       --tilt A       dipole tilt angle with its unit (0.3rad or 17deg; |A| <=\n"
    "                            90deg); without it, the tilt of each row's time\n"
    "t01 and ts05: the storm-time models (docs/storm_models.md).\n";

namespace {

// The option of a parameter: its name with '-' for '_'.
std::string option_of(const field::ParameterInfo& p) {
  std::string o = p.name;
  for (char& c : o)
    if (c == '_') c = '-';
  return o;
}

// The unit brings its own leading space and whatever follows it, so calls chain: "pdyn", 2 and "
// nPa, " append "pdyn 2 nPa, ".
void append_value(std::string& out, std::string_view label, double value, std::string_view unit) {
  out += label;
  out += ' ';
  append_number(out, value);
  out += unit;
}

}  // namespace

// --external wins over a positional word. `first` may be null; otherwise it tells the caller
// whether the first positional word was used up as the model's name.
std::string_view external_model(const Args& args, bool* first) {
  if (first) *first = false;
  if (const auto e = args.get("external")) return *e;
  if (first) *first = true;
  return args.first("model (--external none, t87, t89, t96, t01 or ts05)");
}

field::ModelInputs option_inputs(const Args& args, std::string_view external,
                                 std::string_view internal, std::string_view stop) {
  field::ModelInputs in;
  in.external = external;
  in.internal = internal;
  in.stop = stop;
  for (int k = 0; k < field::parameter_count; ++k) {
    const field::ParameterInfo& p = field::parameters()[k];
    if (p.id == field::Parameter::tilt) {
      if (const auto tilt = args.get("tilt")) in[p.id] = parse_angle(*tilt, "--tilt", true);
      continue;
    }
    const std::string option = option_of(p);
    // Index 1 holds the second spelling of the option (by for by-imf), index 0 the second column
    // name, which ModelColumns looks up; either may be null.
    const char* alias = p.aliases[1];
    if (alias && args.has(option) && args.has(alias))
      throw InputError("--" + option + " and --" + alias + " are one option: give one");
    std::optional<std::string_view> text = args.get(option);
    std::string given = "--" + option;
    if (!text && alias) {
      text = args.get(alias);
      given = std::string("--") + alias;
    }
    // A parameter not given is left as ModelInputs has it, not set to a default here. The text is
    // only checked for being a finite number; further checks come with build_model.
    if (text) in[p.id] = parse_number(*text, given);
  }
  return in;
}

field::Model build_model(const field::ModelInputs& in, std::string_view where) {
  try {
    return field::make_model(in);
  } catch (const field::ModelError& e) {
    throw InputError(where.empty() ? std::string(e.what())
                                   : std::string(where) + ": " + e.what());
  }
}

// The base inputs must build a model on their own: build_model throws before a column is looked
// up, even if every row would replace the refused value. Columns are kept in the order of the
// parameter table.
ModelColumns::ModelColumns(const Lookup& column, const field::ModelInputs& base,
                           std::string_view command) {
  // What the model takes, from the core: the model of the options.
  const field::Model model = build_model(base);
  const bool stop = model.stop != field::Stop::none;
  for (int k = 0; k < field::parameter_count; ++k) {
    const field::ParameterInfo& p = field::parameters()[k];
    if (p.id == field::Parameter::tilt) continue;  // the time's, or --tilt
    auto c = column(p.name);
    if (!c && p.aliases[0]) c = column(p.aliases[0]);
    if (!c) continue;
    // A stop uses pdyn and bz_imf whatever the external model, so these columns are kept even with
    // external none, ahead of the refusal below.
    const bool for_stop =
        stop && (p.id == field::Parameter::pdyn || p.id == field::Parameter::bz_imf);
    if (field::takes(model.external, p.id) || for_stop) {
      columns_.emplace_back(p.id, *c);
      continue;
    }
    if (model.external == field::External::none) {
      // The default model takes no parameter: a column of them means the
      // model was forgotten, and every row would miss the field it describes.
      throw InputError(std::string("the input has a ") + p.name +
                       " column, but the external model is none: name the model it belongs "
                       "to, or drop the column");
    }
    // qeb2g drivers writes the solar wind with the 2001 and the 2005 models'
    // indices together: a model of the solar wind reads what it takes and
    // leaves the other indices without a word.
    const bool solar_wind = field::takes(model.external, field::Parameter::pdyn);
    // Under t96, for example, a g1 or w1 column is skipped silently, while a level column, which
    // neither storm model takes, still reaches the warning.
    if (solar_wind && (field::takes(field::External::t01, p.id) ||
                  field::takes(field::External::ts05, p.id)))
      continue;
    std::fprintf(stderr, "qeb2g %s: warning: column %s ignored: not a parameter of %s\n",
                 std::string(command).c_str(), p.name, field::name(model.external));
  }
}

void dipole_field(double tilt, const Triple& pos, double b[3]) {
  float f[3];
  qeb2g::t96::dipole_field(static_cast<float>(tilt), static_cast<float>(pos[0]),
                           static_cast<float>(pos[1]), static_cast<float>(pos[2]), f[0], f[1],
                           f[2]);
  b[0] = f[0];
  b[1] = f[1];
  b[2] = f[2];
}

void append_field(std::string& out, const field::Model& model, const double b[3]) {
  for (int k = 0; k < 3; ++k) {
    out += ',';
    // The overload decides the digits: the float nearest 0.1 prints as 0.1, but the same value
    // widened to double would print as 0.10000000149011612.
    if (model.external == field::External::t96) {
      append_number(out, static_cast<float>(b[k]));  // exact: b holds a widened float
    } else {
      append_number(out, b[k]);
    }
  }
}

std::string model_title(const field::Model& m) {
  constexpr double rad_to_deg = 180.0 / constants::pi;
  std::string out;
  // Rounded to six decimals, so that noise from the conversion to radians and back stays out of
  // the title: 0.3 rad shows as 17.188734 deg.
  const double tilt_deg = std::round(m.tilt * rad_to_deg * 1e6) / 1e6;
  switch (m.external) {
    case field::External::none:
      out = "no external field (";
      append_value(out, "tilt", tilt_deg, " deg)");
      break;
    case field::External::t87:
    case field::External::t89:
      out = m.external == field::External::t87 ? "T87 (" : "T89 (";
      append_value(out, "level", m.level, ", ");
      append_value(out, "tilt", tilt_deg, " deg)");
      break;
    case field::External::t96:
      out = "T96 (";
      append_value(out, "tilt", tilt_deg, " deg, ");
      append_value(out, "pdyn", m.t96.pdyn, " nPa, ");
      append_value(out, "Dst", m.t96.dst, " nT, ");
      append_value(out, "By", m.t96.by_imf, " nT, ");
      append_value(out, "Bz", m.t96.bz_imf, " nT)");
      break;
    // The title leaves out g1, g2 and w1 to w6, so two storm models that differ only in these get
    // the same title.
    case field::External::t01:
    case field::External::ts05:
      out = m.external == field::External::t01 ? "T01 (" : "TS05 (";
      append_value(out, "tilt", tilt_deg, " deg, ");
      append_value(out, "pdyn", m.storm.pdyn, " nPa, ");
      append_value(out, "Dst", m.storm.dst, " nT, ");
      append_value(out, "By", m.storm.by_imf, " nT, ");
      append_value(out, "Bz", m.storm.bz_imf, " nT)");
      break;
  }
  return out;
}

}  // namespace qeb2g::cli
