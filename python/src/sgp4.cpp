// The revised SGP4/SDP4 over times, each time propagated from the set its
// selection rule chooses.
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <pybind11/stl.h>

#include "common.hpp"
#include "qeb2g/sgp4.hpp"
#include "qeb2g/tle.hpp"

namespace qeb2g::python {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Status of a time without a set to propagate (none chosen).
constexpr int no_set = -1;

sgp4::Options options_of(const std::string& gravity, const std::string& opsmode) {
  sgp4::Options o;
  if (gravity == "wgs72") {
    o.gravity = sgp4::Gravity::wgs72;
  } else if (gravity == "wgs72old") {
    o.gravity = sgp4::Gravity::wgs72old;
  } else if (gravity == "wgs84") {
    o.gravity = sgp4::Gravity::wgs84;
  } else {
    throw py::value_error("sgp4: gravity must be 'wgs72', 'wgs72old' or 'wgs84', not '" + gravity + "'");
  }
  if (opsmode == "improved") {
    o.opsmode = sgp4::OpsMode::improved;
  } else if (opsmode == "afspc") {
    o.opsmode = sgp4::OpsMode::afspc;
  } else {
    throw py::value_error("sgp4: opsmode must be 'improved' or 'afspc', not '" + opsmode + "'");
  }
  return o;
}

py::tuple propagate(const std::vector<tle::ElementSet>& sets, const py::object& days1950,
                    const std::string& rule, const std::string& gravity,
                    const std::string& opsmode, int threads) {
  const Column t = column(days1950, "sgp4", "days1950");
  const tle::Choice choice = choice_named(rule, "sgp4");
  const sgp4::Options opt = options_of(gravity, opsmode);
  const tle::Timeline timeline(sets);
  const std::size_t n = t.rows;
  StateArrays out(n, t.scalar);
  double *r = out.position.mutable_data(), *v = out.velocity.mutable_data();
  int* s = out.status.mutable_data();
  for_rows(n, thread_count(threads), [&](std::size_t begin, std::size_t end) {
    // A satellite is immutable once built: one per run of rows of the same set.
    std::optional<sgp4::Satellite> sat;
    const tle::ElementSet* built = nullptr;
    for (std::size_t i = begin; i < end; ++i) {
      const tle::ElementSet* set = timeline.choose(t[i], choice);
      int si = no_set;
      if (set) {
        if (!sat || set != built) {
          sat.emplace(*set, opt);
          built = set;
        }
        const sgp4::State st = sat->at(t[i]);
        si = static_cast<int>(st.error);
        for (int k = 0; k < 3; ++k) {
          r[3 * i + k] = st.position[k];
          v[3 * i + k] = st.velocity[k];
        }
      }
      s[i] = si;
      // A sub-orbital epoch is a notice: the state is computed.
      if (si != 0 && si != static_cast<int>(sgp4::Error::suborbital))
        for (int k = 0; k < 3; ++k) r[3 * i + k] = v[3 * i + k] = nan;
    }
  });
  return out.tuple();
}

}  // namespace

void init_sgp4(py::module_& m) {
  using namespace pybind11::literals;
  m.def("sgp4", &propagate, "sets"_a, "days1950"_a, "rule"_a = "nearest", "gravity"_a = "wgs72",
        "opsmode"_a = "improved", "threads"_a = 1,
        "Revised SGP4/SDP4: position (km) and velocity (km/s), TEME, and status per time.");
  py::list names;
  for (int k = 0; k <= static_cast<int>(sgp4::Error::time_range); ++k)
    names.append(sgp4::message(static_cast<sgp4::Error>(k)));
  m.attr("SGP4_ERRORS") = names;
}

}  // namespace qeb2g::python
