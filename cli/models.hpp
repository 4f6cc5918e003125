// The three external field models behind one call, with their parameters
// taken from named options.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "args.hpp"
#include "csv.hpp"

namespace qeb2g::cli {

enum class Model { t87, t89, t96 };

// One model with its parameters, as given on the command line.
struct ModelSetup {
  Model model = Model::t87;
  double level = 0;   // activity level 0..5 (1987 and 1989 models)
  double tilt = 0;    // dipole tilt angle, radians
  double pdyn = 0;    // solar-wind dynamic pressure, nPa (1996 model)
  double dst = 0;     // Dst index, nT (1996 model)
  double by_imf = 0;  // IMF GSM y component, nT (1996 model)
  double bz_imf = 0;  // IMF GSM z component, nT (1996 model)
};

// The options of the models: --level, --tilt (t87, t89); --tilt, --pdyn,
// --dst, --by, --bz (t96).
inline constexpr OptionSpec model_options[] = {{"level"}, {"tilt"}, {"pdyn"},
                                               {"dst"},   {"by"},   {"bz"}};

// Help text of the model options, for the subcommands' help.
extern const char* const model_options_help;

// parse_model: the model named `name` (t87, t89, t96) with its options.
// --level is required by t87 and t89 and must lie in [0, 5]; --tilt is
// optional (0); t96 requires --pdyn (above 0), --dst, --by, --bz.  An
// option of the other models is an error.
// Options named in `per_row` (columns of the input) may be left out: each row
// gives them, and its setup is checked by check_setup.
ModelSetup parse_model(std::string_view name, const Args& args,
                       std::span<const std::string_view> per_row = {});

// check_setup: InputError when a parameter is outside its model's domain
// (pdyn above 0, every t96 value a float, level 0 to 5); `where` names a CSV
// row ("" for the command line, whose options are then named).
void check_setup(const ModelSetup& setup, std::string_view where);

// check_points: InputError when a point cannot enter the model (the 1996
// model takes single precision: every coordinate must fit a float); points
// are numbered in messages from first + 1.
void check_points(const ModelSetup& setup, const std::vector<Triple>& points,
                  std::string_view source, std::size_t first = 0);

// external_field: the model's external field at a GSM point (Earth radii),
// bx, by, bz in nT, GSM.  The 1987 and 1989 models get the sine and cosine of
// the tilt; the 1996 model gets the point, the tilt and the parameters
// rounded to floats, as the Java host passes them, and its float results
// widened.  Safe on any thread (the models' caches are per thread).
void external_field(const ModelSetup& setup, const Triple& pos, double b[3]);

// external_fields: external_field at every point, over `threads` worker
// threads through the library's batch API (the same values as one scalar
// call per point with the caches filled for this setup, whatever the number
// of threads); when no worker can be started, scalar calls on this thread.
// `fields` must have the size of `points`.
void external_fields(const ModelSetup& setup, std::span<const Triple> points,
                     std::span<Triple> fields, int threads);

// dipole_field: the Earth's centred tilted dipole (30574 nT RE^3) at a GSM
// point, the single-precision dipole of the 1996 model, for total fields.
void dipole_field(const ModelSetup& setup, const Triple& pos, double b[3]);

// append_field: the three components as CSV fields ",bx,by,bz"; the 1996
// model's components are written as the floats they are.
void append_field(std::string& out, const ModelSetup& setup, const double b[3]);

// model_title: "T96 (tilt 0 deg, pdyn 2 nPa, Dst -20 nT, By 0 nT, Bz -2 nT)".
std::string model_title(const ModelSetup& setup);

}  // namespace qeb2g::cli
