// The field models from the command line: the options and CSV columns of
// their parameters, read into the core's field::ModelInputs and built (and
// checked) by field::make_model, whose message the tool reports.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "args.hpp"
#include "csv.hpp"
#include "qeb2g/field.hpp"
#include "triple_rows.hpp"

namespace qeb2g::cli {

// The options of the parameters: --level, --pdyn, --dst, --by-imf (--by),
// --bz-imf (--bz), --g1, --g2, --w1 ... --w6, --tilt.
#define MODEL_PARAMETER_OPTIONS                                                              \
  ::qeb2g::cli::OptionSpec{"level"}, ::qeb2g::cli::OptionSpec{"pdyn"},                       \
      ::qeb2g::cli::OptionSpec{"dst"}, ::qeb2g::cli::OptionSpec{"by-imf"},                   \
      ::qeb2g::cli::OptionSpec{"by"}, ::qeb2g::cli::OptionSpec{"bz-imf"},                    \
      ::qeb2g::cli::OptionSpec{"bz"}, ::qeb2g::cli::OptionSpec{"g1"},                        \
      ::qeb2g::cli::OptionSpec{"g2"}, ::qeb2g::cli::OptionSpec{"w1"},                        \
      ::qeb2g::cli::OptionSpec{"w2"}, ::qeb2g::cli::OptionSpec{"w3"},                        \
      ::qeb2g::cli::OptionSpec{"w4"}, ::qeb2g::cli::OptionSpec{"w5"},                        \
      ::qeb2g::cli::OptionSpec{"w6"}, ::qeb2g::cli::OptionSpec{"tilt"}

// Help text of the model options, for the subcommands' help.
extern const char* const model_options_help;

// external_model: the external model of --external NAME, or (the older
// spelling of field and map) of the first positional word, which `first`
// then says; "" when neither is given: InputError "missing model".
std::string_view external_model(const Args& args, bool* first = nullptr);

// option_inputs: the ModelInputs of the options (external, internal and stop
// as given; every parameter option read, --tilt an angle with its unit).
field::ModelInputs option_inputs(const Args& args, std::string_view external,
                                 std::string_view internal = "igrf",
                                 std::string_view stop = "none");

// build_model: field::make_model, its ModelError as an InputError; `where`
// names a CSV row ("" for the options).
field::Model build_model(const field::ModelInputs& in, std::string_view where = "");

// The parameter columns of an input, found by their names (by_imf or
// imf_by, ...): a row's value replaces the option's (the row wins).
class ModelColumns {
 public:
  using Lookup = std::function<std::optional<std::size_t>(std::string_view)>;
  // Columns of parameters the model does not take are ignored with a
  // warning of `command`; with external none, such a column (other than
  // the pdyn and bz_imf of a stop) is refused: the model was forgotten.
  // `column` finds a column by name.
  ModelColumns(const Lookup& column, const field::ModelInputs& base, std::string_view command);
  ModelColumns(const TripleRows& rows, const field::ModelInputs& base, std::string_view command)
      : ModelColumns([&](std::string_view n) { return rows.column(n); }, base, command) {}
  bool empty() const { return columns_.empty(); }
  // The row's inputs: base with the row's values, number(column) each.
  template <class Number>
  field::ModelInputs row(const Number& number, const field::ModelInputs& base) const {
    field::ModelInputs in = base;
    for (const auto& [p, column] : columns_) in[p] = number(column);
    return in;
  }
  field::ModelInputs row(const TripleRows& rows, const field::ModelInputs& base) const {
    return row([&](std::size_t c) { return rows.number(c); }, base);
  }

 private:
  std::vector<std::pair<field::Parameter, std::size_t>> columns_;
};

// The tilt of a model that has none given: the time's (NaN without a time).
using ModelSetup = field::Model;

// The tilt a point of `field` takes: the model's given one, else `of_time`.
inline double tilt_of(const field::Model& m, double of_time) {
  return m.tilt_given ? m.tilt : of_time;
}

// dipole_field: the Earth's centred tilted dipole (30574 nT RE^3) at a GSM
// point, the single-precision dipole of the 1996 model, for total fields.
void dipole_field(double tilt, const Triple& pos, double b[3]);

// append_field: the three components as CSV fields ",bx,by,bz"; the 1996
// model's components are written as the floats they are.
void append_field(std::string& out, const field::Model& model, const double b[3]);

// model_title: "T96 (tilt 0 deg, pdyn 2 nPa, Dst -20 nT, By 0 nT, Bz -2 nT)".
std::string model_title(const field::Model& model);

}  // namespace qeb2g::cli
