// sat: satellite positions and velocities from a file of two-line element sets.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <vector>

#include "args.hpp"
#include "cli_error.hpp"
#include "commands.hpp"
#include "exec/pool.hpp"
#include "messages.hpp"
#include "numbers.hpp"
#include "output.hpp"
#include "progress.hpp"
#include "sat_frames.hpp"
#include "sat_model.hpp"
#include "sat_sets.hpp"
#include "qeb2g/sgp4.hpp"
#include "qeb2g/tle.hpp"
#include "time_arg.hpp"

namespace qeb2g::cli {
namespace {

// Turns element sets and a list of times into CSV rows of satellite states, block by block.
// run_satellite parses the options, reads the sets into a timeline, then for each block lets
// compute_block fill a vector of SatRow, possibly on several threads, and formats the rows itself
// in time order. Threads share the timeline and times for reading and write to separate rows, so
// the text does not depend on how the work was split. Tallies collected while formatting become
// the closing warnings, and failed rows also set the exit status.
const char* const sat_help =
    "usage: qeb2g sat FILE [--sat NUMBER|NAME] [--choose nearest|before] [--max-age DAYS]\n"
    "                 [--model sgp4|str3] [--mjd|--days1950] --at TIME [--at TIME...]\n"
    "                 [--threads N] [--quiet]\n"
    "       qeb2g sat FILE ... --from T0 --to T1 --step DT\n"
    "Position (km) and velocity (km/s) of a satellite from a file of two-line element\n"
    "sets, in TEME (the inertial equatorial frame of the element sets).  --model sgp4\n"
    "(the default): the revised SGP4/SDP4 of 2006 with WGS-72, deep-space terms for\n"
    "periods of 225 minutes or more; --model str3: the near-Earth SGP4 of Spacetrack\n"
    "Report No. 3 as the Java host computes it, without deep-space terms (see\n"
    "docs/orbits.md).  The file may hold two-line sets with or without a name line\n"
    "before each (a title line counts as the first set's name), several satellites\n"
    "(choose one with --sat: catalogue number, Alpha-5 too, or name) and blank lines;\n"
    "a wrong checksum is a warning naming the line.\n"
    "Each time uses the set of nearest epoch (--choose before: the latest set whose\n"
    "epoch is not after it; a time before the first set is then refused).\n"
    "Output CSV: utc,mjd,x_km,y_km,z_km,vx_km_s,vy_km_s,vz_km_s,status,set_epoch,age_days,\n"
    "  frame  (other state columns with --frame and --unit, below)\n"
    "  (utc,days1950,... with --days1950); set_epoch is the epoch (UTC) of the set\n"
    "  used, age_days the time since it (negative: before it); frame names the frame\n"
    "  of the state (gei, gsm, ..., geodetic): field and trace refuse rows not in gsm,\n"
    "  convert rows not in its --from frame.\n"
    "status 0: computed; 1: computed, but below the Earth's surface (WGS 84\n"
    "ellipsoid); 2: computed, but more than --max-age days (default 30) from the\n"
    "set's epoch; 3: both; -1: no set for the time, or outside the model's domain,\n"
    "with nan values, and the exit status is then 1.  Flagged rows get one warning\n"
    "line per kind on standard error; --quiet drops the warnings.\n"
    "--threads N splits the times over N threads; the output is the same.\n";

// run_satellite parses with this table for sat and look alike, so an option added here is accepted
// by both.
constexpr OptionSpec sat_options[] = {TIME_OPTIONS,  {"threads"},    {"quiet", false},
                                      {"sat"},       {"choose"},     {"max-age"},
                                      {"model"}, SAT_COLUMN_OPTIONS};

// Status values of a row: the core's table (qeb2g/sgp4.hpp), flags add up.
using sgp4::state_below_surface;
using sgp4::state_failed;
using sgp4::state_far_from_epoch;

// Rows computed at a time: the output streams block by block.
constexpr std::size_t block_rows = 4096;

// One computed time, passed from compute_block to the formatting loop. The epoch means something
// only when set is not null, and the state only when status is not state_failed; a row may have a
// set and still have failed.
struct SatRow {
  double position[3];
  double velocity[3];
  int status;
  const tle::ElementSet* set;  // the set used (nullptr: none)
  double epoch;                // its epoch, days since 1950
};


// A missing option means nearest; the match is exact, so other spellings or letter case are
// refused.
tle::Choice parse_choice(std::optional<std::string_view> text) {
  if (!text || *text == "nearest") return tle::Choice::nearest;
  if (*text == "before") return tle::Choice::latest_not_after;
  throw InputError("--choose: '" + std::string(*text) + "' is neither nearest nor before");
}

// Rows [begin, end) of a block, each thread over its own part with its own
// propagator of the set in use.
void compute_block(const tle::Timeline& timeline, tle::Choice choice, SatModel sat_model,
                   double max_age, const TimePoints& times, std::size_t begin,
                   std::vector<SatRow>& rows, int threads) {
  const std::size_t n = rows.size();
  // At least one worker, even for an empty block, and no more workers than rows, so that no thread
  // is started without work.
  const std::size_t workers = std::clamp<std::size_t>(static_cast<std::size_t>(threads), 1, std::max<std::size_t>(n, 1));
  const auto block = [&](std::size_t w) {
    const tle::ElementSet* built = nullptr;
    std::optional<SatPropagator> model;
    // Integer bounds cut the block into adjoining parts without gaps or overlap: 10 rows over 4
    // workers split at 0, 2, 5, 7 and 10. No two workers touch the same row, so no lock is needed
    // here.
    for (std::size_t i = n * w / workers; i < n * (w + 1) / workers; ++i) {
      SatRow& row = rows[i];
      const double t = times[begin + i].days1950;
      row.set = timeline.choose(t, choice);
      // Failure is the starting value, so both early exits below leave the row marked as failed.
      row.status = state_failed;
      if (!row.set) continue;
      // Neighbouring times often use the same set, so the propagator is rebuilt only when the
      // chosen pointer changes. Both variables are local to the worker, so no propagator is shared
      // between threads.
      if (row.set != built) {
        model.emplace(*row.set, sat_model);
        built = row.set;
      }
      // Stored before propagation, so a row whose model fails still reports which set was used and
      // its age.
      row.epoch = tle::epoch_days1950(*row.set);
      if (!model->at(t, row.position, row.velocity)) continue;
      // The age is signed, negative for a time before the epoch.
      row.status = sgp4::state_status(row.position, t - row.epoch, max_age);
    }
  };
  // Without a worker thread the blocks run here, one after another.
  if (exec::for_each_index(workers, static_cast<int>(workers), block) < 0)
    for (std::size_t w = 0; w < workers; ++w) block(w);
}

}  // namespace

// The look command shares run_satellite; the flag changes the help, the columns and the label of
// the warnings, while times, sets and propagation go the same way.
int run_sat(Words words) { return run_satellite(words, false); }

int run_satellite(Words words, bool look) {
  const Args args(words, sat_options);
  if (args.help()) {
    return look ? print_help(look_help, time_help)
                : print_help(sat_help, (std::string(sat_columns_help) + time_help).c_str());
  }
  const SatColumns columns(args, look);
  const std::string file(args.only("element file"));
  const TimePoints times(args, {});
  const int threads = parse_threads(args.get("threads").value_or("1"));
  const tle::Choice choice = parse_choice(args.get("choose"));
  const SatModel sat_model = parse_sat_model(args.get("model"));
  const double max_age = parse_max_age(args.get("max-age"));
  const bool quiet = args.has("quiet");
  const char* const command = look ? "look" : "sat";  // the label of its warnings
  // Must outlive the loop below, since the rows hold set pointers obtained from this timeline.
  const tle::Timeline timeline = read_sets(file, args.get("sat"), quiet, command);
  route_messages_to_stderr(quiet);

  Output out;
  // Done before the header is written, and skipped for an empty list, where there is no first time
  // to look at.
  if (times.size() > 0) {
    columns.check_time(times[0]);
    columns.check_time(times.latest());
  }
  // The frame column names the frame of each row's state, so that a reader
  // of GSM positions (field, trace) can refuse any other.
  const std::string frame(columns.frame_name());
  // The order here must match the order in which the loop below appends fields; an empty frame
  // name drops the last column from header and rows alike.
  out.write(times.header() + "," + columns.header() + ",status,set_epoch,age_days" +
            (frame.empty() ? "" : ",frame") + "\n");
  Progress progress("times", times.size());
  // One row can count twice: status 3 carries both flags and goes into below and far.
  Tally failed, below, far;
  char far_text[96];
  std::snprintf(far_text, sizeof far_text, "more than %g days from the epoch of the set used (status 2)", max_age);
  std::vector<SatRow> rows;
  std::string text;
  for (std::size_t begin = 0; begin < times.size(); begin += block_rows) {
    // Sets the size that compute_block takes as its row count, and clears what the previous block
    // left. With 5000 times the blocks hold 4096 and 904 rows.
    rows.assign(std::min(block_rows, times.size() - begin), SatRow{});
    compute_block(timeline, choice, sat_model, max_age, times, begin, rows, threads);
    text.clear();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const SatRow& r = rows[i];
      const Instant t = times[begin + i];
      text += times.columns(t);
      const bool valid = r.status != state_failed;
      // The state columns are appended for failed rows too, with valid false, so that the column
      // count stays the same.
      columns.append(text, t, r.position, r.velocity, valid);
      text += ',';
      text += std::to_string(r.status);
      text += ',';
      if (r.set) {
        text += format_utc(instant_from_days1950(r.epoch));
        text += ',';
        append_age(text, t.days1950 - r.epoch);
      } else {
        // The comma after the status is already written, so this leaves set_epoch empty and puts
        // nan in age_days: the row reads -1,,nan.
        text += ",nan";
      }
      if (!frame.empty()) text += "," + frame;
      text += '\n';
      if (r.status != 0) {
        const std::string utc = format_utc(t);
        if (r.status == state_failed) failed.add(utc);
        // The valid test is needed because -1 has all its bits set and would otherwise pass both
        // flag tests.
        if (valid && (r.status & state_below_surface)) below.add(utc);
        if (valid && (r.status & state_far_from_epoch)) far.add(utc);
      }
    }
    out.write(text);
    progress.advance(rows.size());
  }
  progress.done();
  // With --choose before, a time ahead of the first epoch has no set and fails as well, so the
  // warning names both causes.
  failed.warn(command, choice == tle::Choice::latest_not_after
                  ? "without a set (before the first epoch) or outside the model's domain (status -1)"
                  : "outside the model's domain (status -1)",
              quiet);
  below.warn(command, "below the Earth's surface (status 1)", quiet);
  far.warn(command, far_text, quiet);
  const int written = out.close();
  // An output error outranks failed rows. Rows flagged 1, 2 or 3 are warned about but leave the
  // exit status at exit_ok.
  return written != exit_ok ? written : failed.count == 0 ? exit_ok : exit_failed;
}

}  // namespace qeb2g::cli
