// Coordinate frames of a time and the dipole tilt over rows, each row at its
// own time.
#include <limits>
#include <optional>
#include <string>

#include "common.hpp"
#include "qeb2g/frames.hpp"

namespace qeb2g::python {
namespace {

// Converts vectors and position-velocity states between coordinate frames and computes the dipole
// tilt, each row at its own time. Frame names and the optional solar wind are resolved once per
// call, before the row loop. The row work then goes through by_time, which hands each row the
// frames of its time and rebuilds them only when the time changes from one row to the next. Input
// grouped by time is therefore cheaper, with the same values.
frames::Frame frame_of(const std::string& name, const char* function, const char* argument) {
  // An unknown name ends in raise_input, which must not return: no return statement follows it.
  if (const auto f = frames::frame_named(name)) return *f;
  // The tool's words (qeb2g convert --to).
  raise_input(function, "{0}: unknown frame '" + literal(name) + "' (gei, geo, mag, gse, gsm, sm, gsw)",
              {argument});
}

// The wind is one vector for the whole call, not one per row. None selects the core's radial wind,
// and an array of several vectors is refused.
frames::Vec3 wind_of(const py::object& wind, const char* function) {
  if (wind.is_none()) return frames::radial_wind_gse;
  const Points w = points(wind, function, "solar_wind_gse");
  if (!w.single) raise_input(function, "{0} must have shape (3,)", {"solar_wind_gse"});
  return {w[0][0], w[0][1], w[0][2]};
}

// Evaluates `each(frames, i)` over the rows, the frames of row i's time built
// once per run of rows of the same time (frames of one time are immutable).
template <class Each>
void by_time(std::size_t n, const Column& t, const frames::Vec3& wind, int threads,
             const Each& each) {
  // The cached frames live inside the lambda, so each range owns its own and no lock is needed. A
  // range that begins in the middle of a run of equal times builds them once more.
  for_rows(n, thread_count(threads), [&](std::size_t begin, std::size_t end) {
    std::optional<frames::Frames> f;
    // This start value means nothing until f is filled; the !f test makes a first row at time 0
    // build its frames too. Only the last time is remembered: times 0, 0, 5, 0 build at rows 0, 2
    // and 3.
    double built = 0;
    for (std::size_t i = begin; i < end; ++i) {
      // Bitwise comparison: a NaN time builds its (invalid) frames each time.
      if (!f || !(built == t[i])) {
        f.emplace(frames::Frames::at_days1950(t[i], wind));
        built = t[i];
      }
      each(*f, i);
    }
  });
}

py::array convert(const py::object& v, const std::string& from, const std::string& to,
                  const py::object& days1950, const py::object& wind, int threads) {
  const char* fn = "convert";
  // Names are resolved before the arrays are read, so a wrong frame name is reported first.
  const frames::Frame a = frame_of(from, fn, "from_frame"), b = frame_of(to, fn, "to_frame");
  const frames::Vec3 w = wind_of(wind, fn);
  const Points p = points(v, fn, "v");
  const Column t = column(days1950, fn, "days1950");
  const std::size_t n = common_rows(fn, {p.rows, t.rows}, {"v", "days1950"});
  py::array_t<double> out = vectors(n, p.single && t.scalar);
  double* o = out.mutable_data();
  by_time(n, t, w, threads, [&](const frames::Frames& f, std::size_t i) {
    const double* x = p[i];
    const frames::Vec3 r = f.convert(a, b, {x[0], x[1], x[2]});
    // Three consecutive elements per row: row 4 fills elements 12 to 14.
    for (int k = 0; k < 3; ++k) o[3 * i + k] = r[k];
  });
  return out;
}

py::tuple convert_state(const py::object& r, const py::object& v, const std::string& from,
                        const std::string& to, const py::object& days1950,
                        const py::object& wind, int threads) {
  const char* fn = "convert_state";
  const frames::Frame a = frame_of(from, fn, "from_frame"), b = frame_of(to, fn, "to_frame");
  const frames::Vec3 w = wind_of(wind, fn);
  const Points pr = points(r, fn, "r"), pv = points(v, fn, "v");
  const Column t = column(days1950, fn, "days1950");
  const std::size_t n = common_rows(fn, {pr.rows, pv.rows, t.rows}, {"r", "v", "days1950"});
  // A single state comes back only if position, velocity and time are all single; otherwise both
  // outputs have n rows.
  const bool single = pr.single && pv.single && t.scalar;
  py::array_t<double> r_out = vectors(n, single), v_out = vectors(n, single);
  double *orr = r_out.mutable_data(), *ov = v_out.mutable_data();
  by_time(n, t, w, threads, [&](const frames::Frames& f, std::size_t i) {
    const double *x = pr[i], *u = pv[i];
    frames::Vec3 rt, vt;
    // Position and velocity go through together, because between frames that turn relative to each
    // other the velocity also depends on the position. Calling convert on the velocity alone would
    // lose that part. rt and vt receive the results.
    f.convert_state(a, b, {x[0], x[1], x[2]}, {u[0], u[1], u[2]}, rt, vt);
    for (int k = 0; k < 3; ++k) {
      orr[3 * i + k] = rt[k];
      ov[3 * i + k] = vt[k];
    }
  });
  return py::make_tuple(r_out, v_out);
}

py::array dipole_tilt(const py::object& days1950, const py::object& wind, bool gsw,
                      int threads) {
  const Column t = column(days1950, "dipole_tilt", "days1950");
  const frames::Vec3 w = wind_of(wind, "dipole_tilt");
  py::array_t<double> out = values(t.rows, t.scalar);
  double* o = out.mutable_data();
  by_time(t.rows, t, w, threads, [&](const frames::Frames& f, std::size_t i) {
    // Validity is asked before either tilt is read, so a row whose frames are invalid, such as one
    // with a NaN time, gives NaN and leaves the other rows alone. The gsw flag picks the tilt for
    // the whole call.
    o[i] = f.valid() ? (gsw ? f.gsw_tilt() : f.tilt()).angle
                     : std::numeric_limits<double>::quiet_NaN();
  });
  return out;
}

}  // namespace

void init_frames(py::module_& m) {
  using namespace pybind11::literals;
  m.def("convert", &convert, "v"_a, "from_frame"_a, "to_frame"_a, "days1950"_a,
        "solar_wind_gse"_a = py::none(), "threads"_a = 1,
        "Vectors (any unit) rotated from one frame of their time to another.");
  m.def("convert_state", &convert_state, "r"_a, "v"_a, "from_frame"_a, "to_frame"_a,
        "days1950"_a, "solar_wind_gse"_a = py::none(), "threads"_a = 1,
        "Positions (km) and velocities (km/s) from one frame to another.");
  m.def("dipole_tilt", &dipole_tilt, "days1950"_a, "solar_wind_gse"_a = py::none(),
        "gsw"_a = false, "threads"_a = 1, "Dipole tilt angle, radians, in GSM (or GSW).");
}

}  // namespace qeb2g::python
