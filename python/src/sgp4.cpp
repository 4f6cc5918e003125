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

// The propagator's code of a time without a set to propagate (none chosen).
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
    raise_input("sgp4", "{0} must be 'wgs72', 'wgs72old' or 'wgs84', not '" + literal(gravity) + "'",
                {"gravity"});
  }
  if (opsmode == "improved") {
    o.opsmode = sgp4::OpsMode::improved;
  } else if (opsmode == "afspc") {
    o.opsmode = sgp4::OpsMode::afspc;
  } else {
    raise_input("sgp4", "{0} must be 'improved' or 'afspc', not '" + literal(opsmode) + "'",
                {"opsmode"});
  }
  return o;
}

// The sets of the one satellite the caller means (the core's choice, with
// its words): InputError for no set, none of `satellite`, or several
// satellites and no `satellite`.
std::vector<tle::ElementSet> one_satellite(std::vector<tle::ElementSet> sets,
                                           const std::optional<std::string>& satellite,
                                           const std::string& source) {
  try {
    return tle::satellite_timeline(std::move(sets), satellite, source).sets();
  } catch (const tle::SelectionError& e) {
    const std::string text = e.what();
    raise_input("", literal(text) + (text.ends_with("choose one") ? " with {0}=" : ""),
                {"satellite"});
  }
}

// Rows of satellite states: position, velocity and status (the core's table,
// sgp4::state_status), the propagator's code and the age of the set used.
py::tuple propagate(const std::vector<tle::ElementSet>& sets, const py::object& days1950,
                    const std::string& rule, const std::string& gravity,
                    const std::string& opsmode, double max_age, int threads) {
  const Column t = column(days1950, "sgp4", "days1950");
  const tle::Choice choice = choice_named(rule, "sgp4");
  const sgp4::Options opt = options_of(gravity, opsmode);
  if (const char* why = sgp4::max_age_error(max_age))
    raise_input("sgp4", std::string("{0}: ") + why, {"max_age"});
  const tle::Timeline timeline(sets);
  const std::size_t n = t.rows;
  StateArrays out(n, t.scalar);
  py::array_t<int> error = t.scalar ? py::array_t<int>(std::vector<py::ssize_t>{})
                                    : py::array_t<int>(static_cast<py::ssize_t>(n));
  py::array_t<double> age = values(n, t.scalar);
  double *r = out.position.mutable_data(), *v = out.velocity.mutable_data();
  int *s = out.status.mutable_data(), *e = error.mutable_data();
  double* a = age.mutable_data();
  for_rows(n, thread_count(threads), [&](std::size_t begin, std::size_t end) {
    // A satellite is immutable once built: one per run of rows of the same set.
    std::optional<sgp4::Satellite> sat;
    const tle::ElementSet* built = nullptr;
    for (std::size_t i = begin; i < end; ++i) {
      const tle::ElementSet* set = timeline.choose(t[i], choice);
      s[i] = sgp4::state_failed;
      e[i] = no_set;
      a[i] = nan;
      for (int k = 0; k < 3; ++k) r[3 * i + k] = v[3 * i + k] = nan;
      if (!set) continue;
      if (!sat || set != built) {
        sat.emplace(*set, opt);
        built = set;
      }
      const sgp4::State st = sat->at(t[i]);
      e[i] = static_cast<int>(st.error);
      a[i] = t[i] - sat->epoch_days1950();
      // A decayed satellite's state is given as computed (as the tool gives it).
      if (st.error != sgp4::Error::none && st.error != sgp4::Error::decayed) continue;
      for (int k = 0; k < 3; ++k) {
        r[3 * i + k] = st.position[k];
        v[3 * i + k] = st.velocity[k];
      }
      s[i] = sgp4::state_status(r + 3 * i, a[i], max_age);
    }
  });
  return py::make_tuple(out.position, out.velocity, out.status, error, age);
}

// The age of the set of nearest epoch at each time (days; NaN without a set)
// and whether it is past the age limit (sgp4::far_from_epoch): the age
// column and flag of satellite footprints.
py::tuple set_ages(const std::vector<tle::ElementSet>& sets, const py::object& days1950,
                   double max_age) {
  const char* f = "set_ages";
  const Column t = column(days1950, f, "days1950");
  if (const char* why = sgp4::max_age_error(max_age))
    raise_input(f, std::string("{0}: ") + why, {"max_age"});
  const tle::Timeline timeline(sets);
  py::array_t<double> age = values(t.rows, t.scalar);
  py::array_t<bool> far = t.scalar ? py::array_t<bool>(std::vector<py::ssize_t>{})
                                   : py::array_t<bool>(static_cast<py::ssize_t>(t.rows));
  double* a = age.mutable_data();
  bool* flag = far.mutable_data();
  for (std::size_t i = 0; i < t.rows; ++i) {
    const tle::ElementSet* set = timeline.choose(t[i]);
    a[i] = set ? t[i] - tle::epoch_days1950(*set) : nan;
    flag[i] = set && sgp4::far_from_epoch(a[i], max_age);
  }
  return py::make_tuple(age, far);
}

}  // namespace

void init_sgp4(py::module_& m) {
  using namespace pybind11::literals;
  m.def("sgp4", &propagate, "sets"_a, "days1950"_a, "rule"_a = "nearest", "gravity"_a = "wgs72",
        "opsmode"_a = "improved", "max_age"_a = sgp4::default_max_age_days, "threads"_a = 1,
        "Revised SGP4/SDP4: position (km) and velocity (km/s), TEME, status, the propagator's "
        "code and the age (days) of the set used, per time.");
  m.def("one_satellite", &one_satellite, "sets"_a, "satellite"_a = py::none(), "source"_a = "",
        "The sets of one satellite: those `satellite` names, or all when they are of one.");
  m.attr("DEFAULT_MAX_AGE") = sgp4::default_max_age_days;
  m.def("set_ages", &set_ages, "sets"_a, "days1950"_a, "max_age"_a,
        "Age (days) of the set of nearest epoch per time, and whether it is past max_age.");
  py::list names;
  for (int k = 0; k <= static_cast<int>(sgp4::Error::time_range); ++k)
    names.append(sgp4::message(static_cast<sgp4::Error>(k)));
  m.attr("SGP4_ERRORS") = names;
}

}  // namespace qeb2g::python
