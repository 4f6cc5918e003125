// footprint: a satellite's position in GSM and its north and south magnetic
// footprints along its orbit.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <system_error>
#include <vector>

#include "args.hpp"
#include "cli_error.hpp"
#include "commands.hpp"
#include "numbers.hpp"
#include "output.hpp"
#include "point_flags.hpp"
#include "progress.hpp"
#include "qeb2g/footprint.hpp"
#include "qeb2g/sgp4.hpp"
#include "sat_sets.hpp"
#include "csv.hpp"
#include "models.hpp"
#include "time_arg.hpp"
#include "time_column.hpp"
#include "trace_setup.hpp"

namespace qeb2g::cli {
namespace {

// Writes one CSV row per time with a satellite's GSM position, its traced field line and the
// element set used. Times hands out each row's instant and field model, from the time options or
// from CSV; run_footprint gathers them into blocks, computes a block on the requested threads and
// writes its rows in input order. Reading, computing and writing alternate, so a long CSV is never
// held whole. Rows with an error are still written, then counted by code, reported after the last
// block and reflected in the exit status.
const char* const footprint_help =
    "usage: qeb2g footprint FILE [--sat NAME|NUMBER] [field options]\n"
    "                       [--max-age DAYS] [--quiet]\n"
    "                       --from T0 --to T1 --step DT | --at TIME... | --in CSV\n"
    "                       [--out FILE]\n"
    "A satellite's position and its magnetic footprints along its orbit: at each\n"
    "time, the position from the element sets of FILE (two- or three-line sets; the\n"
    "set nearest in epoch, SGP4/SDP4), its TEME position taken as the equatorial frame\n"
    "of date and turned into GSM (Earth radii of 6371.2 km), and the field line\n"
    "through it traced to both ends.  --sat picks one satellite of a file of several.\n"
    "--in CSV (\"-\": standard input) gives the times by its time column (utc, time,\n"
    "mjd or days1950) and each time's model parameters by columns of their names\n"
    "(pdyn, dst, imf_by, imf_bz, g1, g2, w1..w6, level; the row wins over the option),\n"
    "so qeb2g drivers ... | qeb2g footprint FILE --external ts05 --in - traces a\n"
    "satellite through a storm.\n"
    "Output CSV: utc,mjd,x,y,z (the satellite, GSM RE),error (0; -1 no set, -2 time\n"
    "outside the IGRF, otherwise the propagator's code, as qeb2g sat's), then the\n"
    "columns of qeb2g trace from status on, then set_epoch (UTC) and age_days of the\n"
    "set used, as for qeb2g sat.  A satellite below the inner sphere (--height) has\n"
    "status below_inner: its line's end going down is no footprint (_end below_inner,\n"
    "nan footprint columns); going up, the line may still come down on the sphere.\n"
    "Rows with an error (the exit status is then 1), rows below the inner sphere and\n"
    "rows more than --max-age days (30) from their set's epoch get one warning line per\n"
    "kind on standard error, as checksum warnings do; --quiet drops them.\n"
    "With --external t96, t01, ts05 or --stop shue98, a last column inside_magnetopause: 1 if the\n"
    "satellite lies inside the magnetopause of Shue et al. (1998) of the pdyn and bz,\n"
    "else 0 (nan without a position).\n";

constexpr OptionSpec footprint_options[] = {TIME_OPTIONS, TRACE_OPTIONS,    {"sat"}, {"in"},
                                            {"max-age"},  {"quiet", false}, {"out"}};

// The times of the rows: from --at or --from/--to/--step, or from the time
// column of --in's CSV, whose parameter columns give each time its model
// (the output of qeb2g drivers, say).
class Times {
 public:
  // Exactly one source is set up: reader_, column_ and columns_ with --in, points_ without. next()
  // and size() tell the two apart by whether points_ holds a value.
  Times(const Args& args, const field::ModelInputs& base)
      : base_(base), model_(build_model(base)) {
    // This has to come before columns_ is made from base_ below, so that the inputs handed to
    // build_model for each row carry the model already loaded.
    base_.igrf_model = model_.igrf_model;  // read once, for every row
    if (const auto in = args.get("in")) {
      // Time options beside --in are refused rather than ignored, since either source alone fixes
      // the list of rows.
      if (args.has("at") || args.has("from") || args.has("to") || args.has("step"))
        throw InputError("give the times with --in or with --at, --from/--to/--step, not both");
      bool explicit_scale = false;
      const TimeScale scale = time_scale(args, &explicit_scale);
      scale_ = scale;
      reader_.emplace(std::string(*in), std::vector<std::string_view>{});
      // The time column is looked up in the reader's header, so reader_ must exist first.
      // explicit_scale tells it whether the scale was named by an option or is only the default.
      column_.emplace(*reader_, scale, explicit_scale);
      if (!column_->index())
        throw InputError(reader_->where() + ": no time column (utc, time_utc, time, mjd or days1950)");
      columns_.emplace([&](std::string_view n) { return reader_->column(n); }, base_, "footprint");
    } else {
      points_.emplace(args, std::vector<std::string_view>{});
      scale_ = points_->scale();
    }
  }
  std::string header() const { return time_header(scale_); }
  std::string columns(const Instant& t) const { return time_columns(scale_, t); }
  // The next row's time and model; false at the end.
  bool next(Instant& t, field::Model& model) {
    // Without --in the options' model serves every time, so it is copied rather than built again.
    if (points_) {
      if (done_ == points_->size()) return false;
      t = (*points_)[done_++];
      model = model_;
      return true;
    }
    // fields_ is refilled here, and both the time and the model below are read from it, so the
    // three steps must stay in this order within one call.
    if (!reader_->next(fields_)) return false;
    t = column_->at(*reader_, fields_);
    // With no parameter columns the options' model is copied. Otherwise the row's numbers are laid
    // over base_ and a model is built from the result, with the reader's position at hand for
    // messages.
    model = columns_->empty()
                ? model_
                : build_model(columns_->row([&](std::size_t c) { return reader_->number(fields_, c); },
                                            base_),
                              reader_->where());
    return true;
  }
  // The number of CSV rows is not known before they are read, so it is 0 here and the progress
  // display starts without a total.
  std::size_t size() const { return points_ ? points_->size() : 0; }

 private:
  // The options' model inputs, the starting point of each CSV row's own inputs.
  field::ModelInputs base_;
  field::Model model_;
  TimeScale scale_ = TimeScale::mjd;
  std::optional<TimePoints> points_;
  // Index of the next entry of points_; unused with --in.
  std::size_t done_ = 0;
  std::optional<RowReader> reader_;
  std::optional<TimeColumn> column_;
  std::optional<ModelColumns> columns_;
  // Views of the row last read, not copies: they are good only until the next row is read.
  std::vector<std::string_view> fields_;
};

// The warning of the rows with an error code.
std::string error_text(int error) {
  // The two negative codes are handled before the cast below, which is meant for the propagator's
  // own codes. Code 0 does not get here, because run_footprint tallies only rows with an error.
  if (error == -1) return "without an element set (error -1)";
  if (error == -2) return "outside the IGRF's span, 1900 to 2030 (error -2)";
  return std::string("refused by the propagator: ") +
         sgp4::message(static_cast<sgp4::Error>(error)) + " (error " + std::to_string(error) + ")";
}

}  // namespace

// The options, the time source and the element sets are all taken before the output is made, so an
// error in them is raised before the header is written. A bad CSV row is met only when its block
// is read, after earlier blocks have gone out.
int run_footprint(Words words) {
  const Args args(words, footprint_options);
  if (args.help()) return print_help(footprint_help, trace_options_help);
  const std::string file(args.only("element file"));
  const field::ModelInputs base = trace_model_inputs(args);
  // Built from the options alone, this model only decides whether the last column exists; the rows
  // are traced with the models that Times gives.
  const field::Model model = build_model(base);
  const trace::TraceOptions opt = parse_trace_options(args);
  const int threads = parse_threads(args.get("threads").value_or("1"));
  Times times(args, base);

  const double max_age = parse_max_age(args.get("max-age"));
  const bool quiet = args.has("quiet");
  const tle::Timeline timeline = read_sets(file, args.get("sat"), quiet, "footprint");

  Output out(args.get("out"));
  // Settled once for the whole output, because the header and each row must agree on the number of
  // columns.
  const bool inside_column = model.external == field::External::t96 ||
                             model.external == field::External::t01 ||
                             model.external == field::External::ts05 ||
                             model.stop == field::Stop::shue98;
  out.write(times.header() + ",x,y,z,error" + line_header() + ",set_epoch,age_days" +
            (inside_column ? ",inside_magnetopause\n" : "\n"));
  // Codes stand in the order they were first met, which is also the order of their warnings. A
  // linear search is enough for so few.
  std::vector<std::pair<int, Tally>> errors;  // one tally per error code met
  Tally far, below;
  Progress progress("times", times.size());
  constexpr std::size_t block = 256;
  std::vector<double> days;
  std::vector<Instant> instants;
  std::vector<field::Model> models;
  // Allocated once at full block size and reused; only the first n entries belong to the current
  // block.
  std::vector<field::SatelliteFootprint> rows(block);
  std::string text;
  bool all_ok = true;
  for (bool more = true; more;) {
    days.clear();
    instants.clear();
    models.clear();
    Instant t;
    field::Model m;
    // The size is tested first, so a full block does not read a row it has no room for, and more
    // stays true for another pass. With 600 times the passes take 256, 256 and 88, and the third
    // sets more to false.
    while (days.size() < block && (more = times.next(t, m))) {
      instants.push_back(t);
      days.push_back(t.days1950);
      models.push_back(m);
    }
    const std::size_t n = days.size();
    // Reached when the times end exactly on a block boundary, as 512 do after two full blocks, or
    // when there are none at all.
    if (n == 0) break;
    const std::span<field::SatelliteFootprint> part(rows.data(), n);
    // When the threaded call reports failure, the whole block is computed again one row at a time
    // on this thread, with the trace options made for each row's model.
    if (field::satellite_footprints(timeline, days, models, opt, part, threads) != 0) {
      for (std::size_t i = 0; i < n; ++i)
        rows[i] = field::satellite_footprint(timeline, days[i], models[i],
                                             field::make_trace_options(models[i], opt));
    }
    for (std::size_t i = 0; i < n; ++i) {
      const field::SatelliteFootprint& r = rows[i];
      text = times.columns(instants[i]);
      for (const double v : r.gsm) {
        text += ',';
        append_number(text, v);
      }
      text += ',';
      text += std::to_string(r.error);
      append_line(text, r.line);
      text += ',';
      const std::string utc = format_utc(instants[i]);
      // The set is chosen again here for its epoch and age. With no set, the comma already written
      // and \",nan\" below leave set_epoch empty and age_days nan, so the column count holds.
      if (const tle::ElementSet* set = timeline.choose(days[i])) {
        const double epoch = tle::epoch_days1950(*set);
        text += format_utc(instant_from_days1950(epoch));
        text += ',';
        append_age(text, days[i] - epoch);
        // A row with an error counts only under its code, so it does not also raise the age or
        // inner-sphere warning.
        if (r.error == 0 && sgp4::far_from_epoch(days[i] - epoch, max_age)) far.add(utc);
        if (r.error == 0 && r.line.line.status == trace::LineStatus::below_inner) below.add(utc);
      } else {
        text += ",nan";
      }
      if (inside_column)
        append_inside_magnetopause(text, models[i].pdyn(), models[i].bz_imf(), r.gsm.data());
      text += '\n';
      out.write(text);
      if (r.error != 0) {
        // The first row with a code adds its tally, and later ones find it.
        auto e = std::find_if(errors.begin(), errors.end(), [&](const auto& k) { return k.first == r.error; });
        if (e == errors.end()) e = errors.insert(errors.end(), {r.error, Tally{}});
        e->second.add(utc);
      }
      all_ok = all_ok && r.error == 0;
    }
    progress.advance(n);
  }
  progress.done();
  for (const auto& [error, tally] : errors) tally.warn("footprint", error_text(error).c_str(), quiet);
  // The text has a fixed length apart from one %g number, so 96 bytes hold it; 30 gives \"more
  // than 30 days from ...\".
  char far_text[96];
  std::snprintf(far_text, sizeof far_text, "more than %g days from the epoch of the set used", max_age);
  far.warn("footprint", far_text, quiet);
  below.warn("footprint", "below the inner sphere (--height): status below_inner", quiet);
  const int closed = out.close();
  // A failure to finish the output takes precedence over row errors, which give exit_failed only
  // when the close succeeded.
  return closed != exit_ok ? closed : all_ok ? exit_ok : exit_failed;
}

}  // namespace qeb2g::cli
