// footprint: a satellite's position in GSM and its north and south magnetic
// footprints along its orbit.
#include <string>
#include <system_error>
#include <vector>

#include "args.hpp"
#include "cli_error.hpp"
#include "commands.hpp"
#include "numbers.hpp"
#include "output.hpp"
#include "progress.hpp"
#include "qeb2g/footprint.hpp"
#include "time_arg.hpp"
#include "trace_setup.hpp"

namespace qeb2g::cli {
namespace {

const char* const footprint_help =
    "usage: qeb2g footprint FILE [--sat NAME|NUMBER] [field options]\n"
    "                       --from T0 --to T1 --step DT | --at TIME... [--out FILE]\n"
    "A satellite's position and its magnetic footprints along its orbit: at each\n"
    "time, the position from the element sets of FILE (two- or three-line sets; the\n"
    "set nearest in epoch, SGP4/SDP4), its TEME position taken as the equatorial frame\n"
    "of date and turned into GSM (Earth radii of 6371.2 km), and the field line\n"
    "through it traced to both ends.  --sat picks one satellite of a file of several.\n"
    "Output CSV: utc,mjd,x,y,z (the satellite, GSM RE),error (0; -1 no set, -2 time\n"
    "outside the IGRF, otherwise the propagator's code), then the columns of\n"
    "qeb2g trace from status on.\n";

constexpr OptionSpec footprint_options[] = {TIME_OPTIONS, TRACE_OPTIONS, {"sat"}, {"out"}};

}  // namespace

int run_footprint(Words words) {
  const Args args(words, footprint_options);
  if (args.help()) return print_help(footprint_help, trace_options_help);
  const std::string file(args.only("element file"));
  const field::Model model = parse_field_model(args);
  const trace::TraceOptions opt = parse_trace_options(args, model);
  const int threads = parse_count(args.get("threads").value_or("1"), "--threads", 1, 256);
  const TimePoints times(args, {});

  std::vector<tle::ElementSet> sets;
  try {
    sets = tle::read_element_file(file).sets;
  } catch (const tle::FormatError& e) {
    throw InputError(e.what());
  } catch (const std::system_error& e) {
    throw InputError(e.what());
  }
  if (const auto sat = args.get("sat")) sets = tle::select(sets, *sat);
  if (sets.empty()) throw InputError(file + ": no element set" + (args.has("sat") ? " of that satellite" : ""));
  const long first = sets.front().catalog_number;
  for (const tle::ElementSet& s : sets) {
    if (s.catalog_number != first) {
      throw InputError(file + " holds several satellites: pick one with --sat");
    }
  }
  const tle::Timeline timeline(std::move(sets));

  Output out(args.get("out"));
  out.write(times.header() + ",x,y,z,error" + line_header() + "\n");
  Progress progress("times", times.size());
  constexpr std::size_t block = 256;
  std::vector<double> mjd;
  std::vector<Instant> instants;
  std::vector<field::SatelliteFootprint> rows(block);
  std::string text;
  bool all_ok = true;
  for (std::size_t b = 0; b < times.size(); b += block) {
    const std::size_t n = std::min(block, times.size() - b);
    mjd.clear();
    instants.clear();
    for (std::size_t i = 0; i < n; ++i) {
      instants.push_back(times[b + i]);
      mjd.push_back(instants.back().days1950);
    }
    const std::span<field::SatelliteFootprint> part(rows.data(), n);
    if (field::satellite_footprints(timeline, mjd, model, opt, part, threads) != 0) {
      for (std::size_t i = 0; i < n; ++i)
        rows[i] = field::satellite_footprint(timeline, mjd[i], model, opt);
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
      text += '\n';
      out.write(text);
      all_ok = all_ok && r.error == 0;
    }
    progress.advance(n);
  }
  progress.done();
  const int closed = out.close();
  return closed != exit_ok ? closed : all_ok ? exit_ok : exit_failed;
}

}  // namespace qeb2g::cli
