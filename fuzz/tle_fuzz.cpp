// libFuzzer target: the reader of element-set files as users download them,
// over arbitrary text.
//
// Input: the bytes of a file.  Checked for every input (a violation traps,
// which libFuzzer reports):
//   - reading either gives sets or throws FormatError, nothing else;
//   - a FormatError names a line of the text (1 to its line count + 1) and
//     its message starts "fuzz.tle:LINE: ";
//   - every set read holds what its columns can spell: a catalogue number of
//     0 to 339999, a four-digit year of 1957 to 2056, an epoch day of 1 to
//     below 367, an eccentricity of 0 to below 1, finite values;
//   - every warning names a line of the text;
//   - the set chosen for a time is one of the sets, nearest or latest not
//     after it as asked, and selecting by a set's own catalogue number finds it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "qeb2g/tle.hpp"

namespace {

using namespace qeb2g::tle;

[[noreturn]] void finding(const char* what) {
  std::fprintf(stderr, "tle_fuzz: %s\n", what);
  std::fflush(stderr);
  __builtin_trap();
}

void require(bool ok, const char* what) {
  if (!ok) finding(what);
}

bool finite_fields(const ElementSet& s) {
  for (double v : {s.epoch_day, s.ndot_2, s.nddot_6, s.bstar, s.inclination_deg, s.raan_deg,
                   s.eccentricity, s.arg_perigee_deg, s.mean_anomaly_deg, s.mean_motion_rev_day}) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

void check_sets(const ElementSets& read, std::size_t lines) {
  for (const Warning& w : read.warnings) require(w.line >= 1 && w.line <= lines, "a warning's line");
  for (const ElementSet& s : read.sets) {
    require(s.catalog_number >= 0 && s.catalog_number <= 339999, "catalogue number out of range");
    require(s.epoch_year >= 1957 && s.epoch_year <= 2056, "epoch year out of range");
    require(s.epoch_day >= 1 && s.epoch_day < 367, "epoch day out of range");
    require(s.eccentricity >= 0 && s.eccentricity < 1, "eccentricity out of range");
    require(finite_fields(s), "a field not finite");
    require(!select(read.sets, std::to_string(s.catalog_number)).empty(),
            "a set not found by its own catalogue number");
  }
  if (read.sets.empty()) return;
  const Timeline timeline(read.sets);
  const double first = timeline.epochs().front(), last = timeline.epochs().back();
  for (double t : {first - 1, first, 0.5 * (first + last), last, last + 1}) {
    const ElementSet* nearest = timeline.choose(t, Choice::nearest);
    const ElementSet* before = timeline.choose(t, Choice::latest_not_after);
    require(nearest != nullptr, "no nearest set");
    require(!before || epoch_days1950(*before) <= t, "a set after the time chosen as not after it");
    require((before == nullptr) == (t < first), "no set at or before a time after the first epoch");
    const double d = std::fabs(epoch_days1950(*nearest) - t);
    for (double e : timeline.epochs()) require(d <= std::fabs(e - t), "a nearer set was passed over");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (std::size_t{1} << 20)) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::size_t lines = 0;
  for (char c : text) lines += c == '\n';
  if (!text.empty() && text.back() != '\n') ++lines;
  std::istringstream in(text);
  try {
    check_sets(read_element_sets(in, "fuzz.tle"), lines);
  } catch (const FormatError& e) {
    require(e.line() >= 1 && e.line() <= lines + 1, "an error's line outside the text");
    const std::string prefix = "fuzz.tle:" + std::to_string(e.line()) + ": ";
    require(std::string(e.what()).rfind(prefix, 0) == 0, "an error's message without its place");
  } catch (...) {
    finding("an exception other than FormatError");
  }
  return 0;
}
