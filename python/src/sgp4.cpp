// The revised SGP4/SDP4 (qeb2g/sgp4.hpp): a satellite built once from an
// element set, propagated over numpy arrays of times.
#include <string>

#include "common.hpp"
#include "qeb2g/sgp4.hpp"
#include "qeb2g/tle.hpp"

namespace qeb2g::python {
namespace {

sgp4::Options options(const std::string& gravity, const std::string& opsmode) {
  sgp4::Options o;
  if (gravity == "wgs72") {
    o.gravity = sgp4::Gravity::wgs72;
  } else if (gravity == "wgs72old") {
    o.gravity = sgp4::Gravity::wgs72old;
  } else if (gravity == "wgs84") {
    o.gravity = sgp4::Gravity::wgs84;
  } else {
    throw py::value_error("Satellite: gravity must be 'wgs72', 'wgs72old' or 'wgs84', not '" +
                          gravity + "'");
  }
  if (opsmode == "i") {
    o.opsmode = sgp4::OpsMode::improved;
  } else if (opsmode == "a") {
    o.opsmode = sgp4::OpsMode::afspc;
  } else {
    throw py::value_error("Satellite: opsmode must be 'i' or 'a', not '" + opsmode + "'");
  }
  return o;
}

// Position (km), velocity (km/s) and error code at every time; `minutes`
// false: the times are days since 1950.
py::tuple propagate(const sgp4::Satellite& sat, const py::object& times, bool minutes,
                    int threads) {
  const char* name = minutes ? "minutes" : "days1950";
  const Column t = column(times, minutes ? "Satellite.propagate" : "Satellite.at", name);
  const std::size_t n = t.rows;
  py::array_t<double> position = vectors(n, t.scalar), velocity = vectors(n, t.scalar);
  py::array_t<int> error = t.scalar ? py::array_t<int>(std::vector<py::ssize_t>{})
                                    : py::array_t<int>(static_cast<py::ssize_t>(n));
  double *r = position.mutable_data(), *v = velocity.mutable_data();
  int* e = error.mutable_data();
  // A Satellite keeps no state between propagations: nothing to prepare.
  for_rows(n, thread_count(threads), nullptr, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      const sgp4::State s = minutes ? sat.propagate(t[i]) : sat.at(t[i]);
      for (int k = 0; k < 3; ++k) {
        r[3 * i + k] = s.position[k];
        v[3 * i + k] = s.velocity[k];
      }
      e[i] = static_cast<int>(s.error);
    }
  });
  return py::make_tuple(position, velocity, error);
}

}  // namespace

void init_sgp4(py::module_& m) {
  using namespace pybind11::literals;
  py::class_<sgp4::Satellite>(
      m, "Satellite",
      "The revised SGP4/SDP4 (Vallado et al. 2006) of one element set: near-Earth SGP4 and, for "
      "periods of 225 minutes or more, the deep-space lunar-solar and resonance terms.  "
      "Positions km, velocities km/s, TEME.  Built once, never changed.")
      .def(py::init([](const tle::ElementSet& set, const std::string& gravity,
                       const std::string& opsmode) {
             return sgp4::Satellite(set, options(gravity, opsmode));
           }),
           "elements"_a, "gravity"_a = "wgs72", "opsmode"_a = "i")
      .def(
          "propagate",
          [](const sgp4::Satellite& s, const py::object& minutes, int threads) {
            return propagate(s, minutes, true, threads);
          },
          "minutes"_a, "threads"_a = 1,
          "(position, velocity, error) at minutes since the epoch; error 0 or the code "
          "(sgp4_message tells it); vectors nan for codes other than 6 (decayed).")
      .def(
          "at",
          [](const sgp4::Satellite& s, const py::object& days1950, int threads) {
            return propagate(s, days1950, false, threads);
          },
          "days1950"_a, "threads"_a = 1,
          "(position, velocity, error) at days since 1950-01-01 00:00 UTC.")
      .def_property_readonly("epoch_days1950", &sgp4::Satellite::epoch_mjd)
      .def_property_readonly("status",
                             [](const sgp4::Satellite& s) { return static_cast<int>(s.status()); })
      .def_property_readonly("deep_space", &sgp4::Satellite::deep_space)
      .def_property_readonly("resonance", &sgp4::Satellite::resonance)
      .def_property_readonly("catalog_number", &sgp4::Satellite::catalog_number);
  m.def(
      "sgp4_message", [](int code) { return std::string(sgp4::message(static_cast<sgp4::Error>(code))); },
      "code"_a, "The text of an SGP4 error code.");
}

}  // namespace qeb2g::python
