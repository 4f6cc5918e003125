// Element sets in the layouts users download (qeb2g/tle.hpp).
#include <cerrno>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <tuple>

#include <pybind11/stl.h>

#include "common.hpp"
#include "qeb2g/tle.hpp"

namespace qeb2g::python {
namespace {

// Passes checksum warnings to Python's warnings (LibraryMessage), naming
// file and line.
void warn(const std::string& source, const std::vector<tle::Warning>& warnings) {
  // PyErr_WarnEx returns a negative value when Python's filters turn the warning into an
  // exception; the loop then stops there, and the later warnings are not issued.
  for (const tle::Warning& w : warnings) {
    const std::string text =
        (source.empty() ? "line " : source + ":") + std::to_string(w.line) + ": " + w.text;
    // Level 3: the caller of the public function, past it and its wrapper.
    if (PyErr_WarnEx(library_message_category(), text.c_str(), 3) < 0) throw py::error_already_set();
  }
}

// The whole file is read and its warnings issued before the satellite is selected, so a bad
// checksum is reported even when it belongs to a set the caller did not ask for.
std::vector<tle::ElementSet> read_tle(const std::string& file,
                                      const std::optional<std::string>& satellite) {
  // Declared outside the try block because the sets and warnings are used after the GIL has been
  // taken back.
  tle::ElementSets read;
  try {
    // The GIL is released for the read alone. Leaving the try block, by an exception too, destroys
    // `unlocked` and takes the GIL back, so the handlers and warn may call Python.
    py::gil_scoped_release unlocked;
    read = tle::read_element_file(file);
  } catch (const tle::FormatError& e) {
    raise_input("", literal(e.what()), {});
  } catch (const std::system_error& e) {
    // PyErr_SetFromErrnoWithFilename takes the cause from errno, so the exception's code is stored
    // there first. Python picks the OSError subclass from it, such as FileNotFoundError for
    // ENOENT.
    errno = e.code().value();
    PyErr_SetFromErrnoWithFilename(PyExc_OSError, file.c_str());
    throw py::error_already_set();
  }
  warn(file, read.warnings);
  // A member of a local is not moved implicitly on return; without std::move the whole vector
  // would be copied.
  return satellite ? tle::select(read.sets, *satellite) : std::move(read.sets);
}

// Warnings are gathered during the parse and issued after it, with an empty source since there is
// no file to name.
tle::ElementSet parse_tle(const std::string& line1, const std::string& line2,
                          const std::string& name) {
  std::vector<tle::Warning> warnings;
  tle::ElementSet set;
  try {
    set = tle::parse_element_set(line1, line2, name, &warnings);
  } catch (const tle::FormatError& e) {
    raise_input("", literal(e.what()), {});
  }
  warn("", warnings);
  return set;
}

// The rule's name is resolved before the timeline is built. A null answer from the timeline means
// that no set applies at this time, and reaches Python as None.
std::optional<tle::ElementSet> choose_tle(const std::vector<tle::ElementSet>& sets,
                                          double days1950, const std::string& rule) {
  const tle::Choice choice = choice_named(rule, "choose_tle");
  const tle::Timeline timeline(sets);
  const tle::ElementSet* s = timeline.choose(days1950, choice);
  // The chosen set is copied into the result, so it does not depend on `timeline`, which ends with
  // this call.
  if (!s) return std::nullopt;
  return *s;
}

// Every field of a set, in declaration order: the pickled state, and what
// equality and the hash compare.
using Fields = std::tuple<std::string, long, char, std::string, int, double, double, double, double,
                          int, int, double, double, double, double, double, double, long>;

// The order here must match both Fields and the std::tie in from_fields. Many neighbours are
// doubles, so two swapped entries would still compile and would silently exchange values when a
// set is unpickled.
Fields fields(const tle::ElementSet& s) {
  return {s.name,          s.catalog_number,  s.classification,   s.international_designator,
          s.epoch_year,    s.epoch_day,       s.ndot_2,           s.nddot_6,
          s.bstar,         s.ephemeris_type,  s.element_number,   s.inclination_deg,
          s.raan_deg,      s.eccentricity,    s.arg_perigee_deg,  s.mean_anomaly_deg,
          s.mean_motion_rev_day, s.revolution_number};
}

// The inverse of fields. The length is tested before the types, so a tuple of 17 items gives a
// ValueError saying 18 fields were expected, not 17, while 18 items of which one does not convert
// give a TypeError.
tle::ElementSet from_fields(const py::tuple& state) {
  if (state.size() != std::tuple_size_v<Fields>) {
    throw py::value_error("ElementSet: a pickled state has " +
                          std::to_string(std::tuple_size_v<Fields>) + " fields, not " +
                          std::to_string(state.size()));
  }
  tle::ElementSet s;
  // The lambda is called on the spot and returns a complete Fields tuple, so the members are
  // assigned only after every item has converted.
  std::tie(s.name, s.catalog_number, s.classification, s.international_designator, s.epoch_year,
           s.epoch_day, s.ndot_2, s.nddot_6, s.bstar, s.ephemeris_type, s.element_number,
           s.inclination_deg, s.raan_deg, s.eccentricity, s.arg_perigee_deg, s.mean_anomaly_deg,
           s.mean_motion_rev_day, s.revolution_number) = [&state] {
    try {
      return state.cast<Fields>();
    } catch (const py::cast_error&) {
      throw py::type_error("ElementSet: a pickled state's fields are not of the set's types");
    }
  }();
  return s;
}

}  // namespace

// The class is registered ahead of the functions that take or return it, so pybind11 can show its
// Python name in their signatures.
void init_tle(py::module_& m) {
  using namespace pybind11::literals;
  using tle::ElementSet;
  // The fields are read-only from Python. Hash and equality are computed from them, so a set that
  // could change after entering a dict or a set would no longer be found there.
  py::class_<ElementSet>(m, "ElementSet",
                         "One two-line element set, its fields as printed: angles in degrees, mean "
                         "motion in rev/day, its derivatives in rev/day^2 and rev/day^3, B* per "
                         "Earth radius.")
      .def_readonly("name", &ElementSet::name)
      .def_readonly("catalog_number", &ElementSet::catalog_number)
      .def_property_readonly("classification",
                             [](const ElementSet& s) { return std::string(1, s.classification); })
      .def_readonly("international_designator", &ElementSet::international_designator)
      .def_readonly("epoch_year", &ElementSet::epoch_year)
      .def_readonly("epoch_day", &ElementSet::epoch_day)
      .def_readonly("ndot_2", &ElementSet::ndot_2)
      .def_readonly("nddot_6", &ElementSet::nddot_6)
      .def_readonly("bstar", &ElementSet::bstar)
      .def_readonly("ephemeris_type", &ElementSet::ephemeris_type)
      .def_readonly("element_number", &ElementSet::element_number)
      .def_readonly("inclination_deg", &ElementSet::inclination_deg)
      .def_readonly("raan_deg", &ElementSet::raan_deg)
      .def_readonly("eccentricity", &ElementSet::eccentricity)
      .def_readonly("arg_perigee_deg", &ElementSet::arg_perigee_deg)
      .def_readonly("mean_anomaly_deg", &ElementSet::mean_anomaly_deg)
      .def_readonly("mean_motion_rev_day", &ElementSet::mean_motion_rev_day)
      .def_readonly("revolution_number", &ElementSet::revolution_number)
      .def_property_readonly("epoch_days1950", [](const ElementSet& s) { return tle::epoch_days1950(s); },
                             "The epoch in days since 1950-01-01 00:00 UTC.")
      // A set travels to other processes (multiprocessing, Dask workers) as
      // its fields and comes back equal, so it propagates to the same bits.
      // __reduce__ rather than __getstate__/__setstate__: it serves every
      // pickle protocol and copy.copy.  The rebuilding function is the
      // package's qeb2g._element_set: functions of the compiled module do not
      // pickle.
      .def("__reduce__",
           [](const ElementSet& s) {
             // __reduce__ returns a callable and its argument tuple. The fields are therefore
             // wrapped twice: the inner tuple is the single `state` argument, and without the
             // outer one the 18 fields would arrive as 18 arguments.
             return py::make_tuple(py::module_::import("qeb2g").attr("_element_set"),
                                   py::make_tuple(py::tuple(py::cast(fields(s)))));
           })
      .def(
          "__eq__",
          [](const ElementSet& a, const ElementSet& b) { return fields(a) == fields(b); },
          py::is_operator())
      .def("__hash__", [](const ElementSet& s) { return py::hash(py::cast(fields(s))); })
      .def("__repr__", [](const ElementSet& s) {
        // std::to_string prints a double with six decimals: number 5, name A, year 2020 and day
        // 12.5 give "ElementSet(5 'A', epoch 2020 day 12.500000)". An empty name leaves out its
        // quotes as well.
        return "ElementSet(" + std::to_string(s.catalog_number) +
               (s.name.empty() ? "" : " '" + s.name + "'") + ", epoch " +
               std::to_string(s.epoch_year) + " day " + std::to_string(s.epoch_day) + ")";
      });
  m.def("_element_set", &from_fields, "state"_a, "An ElementSet from its pickled fields.");
  // The None default becomes an empty optional through pybind11/stl.h, and read_tle then returns
  // the sets of all satellites.
  m.def("read_tle", &read_tle, "file"_a, "satellite"_a = py::none(),
        "The element sets of a file of two- or three-line sets (several satellites, blank lines "
        "allowed), those of one satellite (catalogue number, Alpha-5 too, or name) when "
        "`satellite` is given; wrong checksums are warnings naming the line, faults ValueError "
        "naming the line and what was expected.");
  m.def("parse_tle", &parse_tle, "line1"_a, "line2"_a, "name"_a = "",
        "One element set from its two lines and optional name line.");
  // The list of sets is converted to a vector, and so copied, at each call; the timeline is also
  // built anew each time.
  m.def("choose_tle", &choose_tle, "sets"_a, "days1950"_a, "rule"_a = "nearest",
        "The set of one satellite to use at a time (days since 1950): of nearest epoch, or with "
        "rule='before' the latest whose epoch is not after it (None before the first).");
}

}  // namespace qeb2g::python
