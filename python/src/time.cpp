// Time, sidereal angle, Sun and Earth vectors over arrays of times.
#include <cmath>

#include "common.hpp"
#include "qeb2g/frames.hpp"
#include "qeb2g/solar.hpp"
#include "qeb2g/time.hpp"

namespace qeb2g::python {
namespace {

// Turns a scalar or column of days since 1950 into sidereal angles and Sun or Earth vectors for
// Python. Each entry point reads its times with column, allocates an output in scalar or array
// form, and fills it through for_rows, where a row's time is first converted to the two-part jt by
// frames::jtime_of_days1950. Rows share only the raw output pointer and write to separate slots,
// so the ranges can run on several threads.
py::array gha(const py::object& days1950, int threads) {
  const Column t = column(days1950, "gha", "days1950");
  py::array_t<double> out = values(t.rows, t.scalar);
  double* o = out.mutable_data();
  for_rows(t.rows, thread_count(threads), [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      double jt[2];
      frames::jtime_of_days1950(t[i], jt);
      o[i] = time::gha(jt);
    }
  });
  return out;
}

// The computing function is a template argument, so one loop serves both vectors. Row i fills
// elements 3i to 3i + 2: row 2 writes o[6] to o[8].
template <void (*compute)(const double[2], double[3])>
py::array vector_of_time(const py::object& days1950, int threads, const char* function) {
  const Column t = column(days1950, function, "days1950");
  py::array_t<double> out = vectors(t.rows, t.scalar);
  double* o = out.mutable_data();
  for_rows(t.rows, thread_count(threads), [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      double jt[2];
      frames::jtime_of_days1950(t[i], jt);
      compute(jt, o + 3 * i);
    }
  });
  return out;
}

}  // namespace

void init_time(py::module_& m) {
  using namespace pybind11::literals;
  m.def("gha", &gha, "days1950"_a, "threads"_a = 1,
        "Greenwich mean sidereal angle, degrees in [0, 360), at times in days since 1950 (UT).");
  m.def(
      "sun_vect",
      [](const py::object& t, int threads) {
        return vector_of_time<time::sun_vect>(t, threads, "sun_vect");
      },
      "days1950"_a, "threads"_a = 1,
      "Geocentric Sun position (Earth -> Sun), km, equatorial frame of date.");
  m.def(
      "earth_vect",
      [](const py::object& t, int threads) {
        return vector_of_time<time::earth_vect>(t, threads, "earth_vect");
      },
      "days1950"_a, "threads"_a = 1,
      "Heliocentric Earth position (Sun -> Earth), km, ecliptic frame of date.");
}

}  // namespace qeb2g::python
