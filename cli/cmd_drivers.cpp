// drivers: the storm-time models' driving parameters from a solar-wind series.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "args.hpp"
#include "cli_error.hpp"
#include "commands.hpp"
#include "csv.hpp"
#include "frame_time.hpp"
#include "numbers.hpp"
#include "output.hpp"
#include "qeb2g/drivers.hpp"
#include "time_arg.hpp"
#include "time_column.hpp"

namespace qeb2g::cli {
namespace {

// Turns a solar-wind CSV into a CSV of model driving parameters. Column positions are looked up
// once from the header, then every input row becomes one SolarWind record held in memory, because
// the averaging and the running sums need the whole series. The series passes through
// to_five_minute and then solar_wind_drivers, and each resulting row is printed. Kp takes no part
// in that computation: it waits in a list parallel to the records and is matched back to the
// output rows by time. The output is opened only after the computation has succeeded.
const char* const drivers_help =
    "usage: qeb2g drivers [--in FILE|-] [--fill-limit MINUTES] [--out FILE]\n"
    "Driving parameters of the storm-time field models from a solar-wind series:\n"
    "dynamic pressure (nPa), SYM-H or Dst, IMF By and Bz (GSM, nT), the 2001 model's\n"
    "G1, G2 and the 2005 model's W1..W6, one row per 5-minute interval from the first\n"
    "record to the last.  Records of any cadence are averaged onto the 5-minute grid;\n"
    "gaps of up to --fill-limit minutes (default 120) are interpolated linearly, longer\n"
    "ones restart the sums.  Fill values (all nines: 9999.99, 99999.9, ...) are missing.\n"
    "Input CSV with a header: a time column (utc, time_utc or time: ISO-8601; or mjd,\n"
    "days1950), by, bz (or imf_by, imf_bz, by_gsm, bz_gsm), the speed v (or speed) or\n"
    "its components vx, vy, vz, the density n (or density, np), symh (or sym_h, dst);\n"
    "optional kp (gives the 1989 model's level).\n"
    "Output CSV: utc,mjd,pdyn,dst,imf_by,imf_bz,g1,g2,w1,w2,w3,w4,w5,w6,spun_up,\n"
    "pending,filled,filled_records[,level]\n"
    "  spun_up  1 when every W and G is formed from its whole memory (W1..W6: 26.1,\n"
    "           15.4, 313.7, 17.2, 8.7, 11.9 h; G: 1 h), 0 before; pending names the\n"
    "           ones that are not (e.g. w3;w4)\n"
    "  filled   1 when the row's own record was interpolated; filled_records counts\n"
    "           the interpolated records within the row's longest memory (W3)\n"
    "The columns pdyn, dst, imf_by, imf_bz pipe into field and trace as per-row\n"
    "parameters.\n";

constexpr OptionSpec options[] = {{"in"}, {"fill-limit"}, {"out"}};

// The first of the names the header has.
std::optional<std::size_t> column(const RowReader& in, std::initializer_list<std::string_view> names) {
  // The order of the names is a preference: a header with both v and speed yields v for {"v",
  // "speed"}. The result is tested as an optional, so index 0, the first column, counts as found.
  for (std::string_view n : names) {
    if (auto c = in.column(n)) return c;
  }
  return std::nullopt;
}

std::size_t required(const RowReader& in, std::initializer_list<std::string_view> names,
                     const std::string& source) {
  // The message names only the first alias, so callers put the name they want users to see first.
  // The list must not be empty, since its first element is dereferenced.
  if (auto c = column(in, names)) return *c;
  throw InputError(source + ": no column '" + std::string(*names.begin()) + "'");
}

}  // namespace

int run_drivers(Words words) {
  const Args args(words, options);
  if (args.help()) return print_help(drivers_help);
  if (!args.positional().empty()) {
    throw InputError("drivers: unexpected argument '" + std::string(args.positional().front()) + "'");
  }
  drivers::Options opt;
  if (auto f = args.get("fill-limit")) opt.fill_limit_minutes = parse_number(*f, "--fill-limit");
  const std::string source(args.get("in").value_or("-"));
  RowReader in(source, {});
  // Used in messages only; the reader itself is given the raw "-".
  const std::string name = source == "-" ? "standard input" : source;

  const TimeColumn time(in, TimeScale::mjd, false);
  if (!time.index()) throw InputError(name + ": no time column (utc, time_utc, time, mjd or days1950)");
  const std::size_t by = required(in, {"by", "imf_by", "by_gsm", "by_imf"}, name);
  const std::size_t bz = required(in, {"bz", "imf_bz", "bz_gsm", "bz_imf"}, name);
  const std::size_t n = required(in, {"n", "density", "np"}, name);
  const std::size_t symh = required(in, {"symh", "sym_h", "dst"}, name);
  const auto v = column(in, {"v", "speed"});
  std::optional<std::array<std::size_t, 3>> vxyz;
  // A speed column wins, and the components are then not even looked up. Without it all three are
  // required, so exactly one of v and vxyz is set, which the row loop relies on when it
  // dereferences vxyz.
  if (!v) {
    vxyz = {required(in, {"vx"}, name + " (no speed column v)"), required(in, {"vy"}, name),
            required(in, {"vz"}, name)};
  }
  const auto kp_col = in.column("kp");

  std::vector<drivers::SolarWind> records;
  std::vector<double> kp;
  std::vector<std::string_view> f;
  while (in.next(f)) {
    const Instant t = time.at(in, f);
    drivers::SolarWind r;
    r.days1950 = t.days1950;
    r.by_gsm = in.number(f, by);
    r.bz_gsm = in.number(f, bz);
    r.density = in.number(f, n);
    r.symh = in.number(f, symh);
    if (v) {
      r.speed = in.number(f, *v);
    } else {
      r.speed = drivers::speed_of_velocity(in.number(f, (*vxyz)[0]), in.number(f, (*vxyz)[1]),
                                           in.number(f, (*vxyz)[2]));
    }
    records.push_back(r);
    // Pushed in step with records, so kp[i] belongs to records[i]; skipping a row in only one of
    // the two lists would shift every later level.
    if (kp_col) kp.push_back(in.number(f, *kp_col));
  }

  std::vector<drivers::Drivers> rows;
  // A series the library refuses with std::invalid_argument is reported as bad input under the
  // source's name; other exception types pass through unchanged.
  try {
    rows = drivers::solar_wind_drivers(drivers::to_five_minute(records), opt);
  } catch (const std::invalid_argument& e) {
    throw InputError(name + ": " + e.what());
  }

  Output out(args.get("out"));
  out.write(std::string("utc,mjd,pdyn,dst,imf_by,imf_bz,g1,g2,w1,w2,w3,w4,w5,w6,spun_up,pending,filled,"
                        "filled_records") +
            (kp_col ? ",level\n" : "\n"));
  std::string line;
  std::size_t k = 0;  // the input record of the row, for kp
  for (const drivers::Drivers& d : rows) {
    line.clear();
    append_time_columns(line, instant_from_days1950(d.days1950));
    append_values(line, {d.pdyn, d.dst, d.by_gsm, d.bz_gsm, d.g1, d.g2, d.w[0], d.w[1], d.w[2], d.w[3],
                         d.w[4], d.w[5]});
    line += d.spun_up == drivers::spun_up_all ? ",1," : ",0,";
    bool first = true;
    // Bits 0 to 5 of spun_up stand for w1 to w6 and bit 6 for the G sums; a clear bit is listed as
    // pending. With only bits 2 and 3 clear the text is "w3;w4". With all seven set the field
    // stays empty but keeps its commas.
    for (int i = 0; i < 7; ++i) {
      if (d.spun_up & (1u << i)) continue;
      if (!first) line += ';';
      if (i < 6) {
        line += 'w';
        line += static_cast<char>('1' + i);
      } else {
        line += 'g';
      }
      first = false;
    }
    line += d.filled ? ",1," : ",0,";
    line += std::to_string(d.filled_records);
    // 1/288 day is five minutes and 1e-9 day about 86 microseconds, a margin against rounding.
    // With one-minute records, the row at 12:00 takes the Kp of 12:04, and the record at 12:05 is
    // left to the next row. The index k is kept between rows and only moves forward, so the rows
    // must come in ascending time.
    if (kp_col) {
      // Kp of the last input record at or before the row's interval end.
      while (k + 1 < records.size() && records[k + 1].days1950 < d.days1950 + 1.0 / 288.0 - 1e-9) ++k;
      line += ',';
      append_number(line, drivers::t89_level_from_kp(kp[k]));
    }
    line += '\n';
    out.write(line);
  }
  return out.close();
}

}  // namespace qeb2g::cli
