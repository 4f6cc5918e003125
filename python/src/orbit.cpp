// Satellite positions from an element-set file of the Java host.
#include <cmath>
#include <limits>
#include <string>

#include "common.hpp"
#include "qeb2g/orbit.hpp"

namespace qeb2g::python {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Raises OSError or ValueError, with the library's messages, unless `file`
// can serve requests up to `t_max` (days since 1950): the file is scanned as
// the latest request will scan it.  Messages of a good scan are dropped (the
// requests themselves report theirs).
void check_element_file(const std::string& file, double t_max) {
  Capture capture;
  double mjd1 = 0, mjd2 = 0;
  int status;
  {
    py::gil_scoped_release unlocked;
    status = orbit::load_elements(file.c_str(), t_max, mjd1, mjd2);
  }
  std::string text = capture.text();
  while (!text.empty() && text.back() == '\n') text.pop_back();
  if (status == -2) {
    if (text.rfind("cannot open", 0) == 0 || text.rfind("cannot read", 0) == 0) {
      PyErr_SetString(PyExc_OSError, text.c_str());
      throw py::error_already_set();
    }
    raise_input("", literal(file + " is not an element-set file: " + text), {});
  }
  if (status < 0 && mjd1 == -1) {
    raise_input("", literal(file + " holds no complete element set" +
                            (text.empty() ? std::string() : ": " + text)),
                {});
  }
}

py::tuple sat_pos(const std::string& file, const py::object& days1950, int threads) {
  // The library takes the name as a C string, which would stop at a NUL.
  if (file.find('\0') != std::string::npos)
    raise_input("sat_pos", "embedded null byte in the file name", {});
  const Column t = column(days1950, "sat_pos", "days1950");
  double t_max = -std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < t.rows; ++i)
    if (std::isfinite(t[i]) && t[i] > t_max) t_max = t[i];
  check_element_file(file, std::isfinite(t_max) ? t_max : 0.0);

  const std::size_t n = t.rows;
  StateArrays out(n, t.scalar);
  double *r = out.position.mutable_data(), *v = out.velocity.mutable_data();
  int* s = out.status.mutable_data();
  Capture capture;
  for_rows(n, thread_count(threads), [&](std::size_t begin, std::size_t end) {
    capture.join();
    for (std::size_t i = begin; i < end; ++i) {
      const double ti = t[i];
      int si = -1;
      if (std::isfinite(ti)) {
        // At exactly 0 the query reads no file and repeats this thread's
        // last set at its own epoch: loading the file for 0 first makes that
        // the file's first set, whatever ran before on the thread.
        if (ti == 0) {
          double mjd1 = 0, mjd2 = 0;
          orbit::load_elements(file.c_str(), 0, mjd1, mjd2);
        }
        si = orbit::sat_pos(file.c_str(), ti, r + 3 * i, v + 3 * i);
      }
      s[i] = si;
      if (si != 0)
        for (int k = 0; k < 3; ++k) r[3 * i + k] = v[3 * i + k] = nan;
    }
    Capture::leave();
  });
  capture.warn();
  return out.tuple();
}

}  // namespace

void init_orbit(py::module_& m) {
  using namespace pybind11::literals;
  m.def("sat_pos", &sat_pos, "file"_a, "days1950"_a, "threads"_a = 1,
        "Satellite position (km) and velocity (km/s), inertial equatorial frame of the element "
        "sets, and status (0 or -1), from a host element-set file.");
}

}  // namespace qeb2g::python
