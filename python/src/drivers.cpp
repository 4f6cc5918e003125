// Driving parameters of the storm-time models from solar-wind series, the
// 1989 model's level from Kp, and the magnetopause of Shue et al. (1998).
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "common.hpp"
#include "qeb2g/drivers.hpp"
#include "qeb2g/magnetopause.hpp"

namespace qeb2g::python {
namespace {

// Wraps the core's storm-time driver, Kp level, magnetopause and speed routines for Python.
// Arguments are read into columns or points, a common row count is settled where several inputs
// meet, the core computes row values, and the results are packed into numpy arrays. The solar-wind
// wrapper is the exception to row-for-row output: its series is first resampled to five minutes,
// so its arrays are as long as the core's result. No state is kept between calls, and init_drivers
// registers the functions.
py::dict solar_wind_drivers(const py::object& days1950, const py::object& by, const py::object& bz,
                            const py::object& speed, const py::object& density, const py::object& symh,
                            double fill_limit_minutes) {
  const char* f = "solar_wind_drivers";
  const Column t = column(days1950, f, "time"), cy = column(by, f, "by_imf"), cz = column(bz, f, "bz_imf"),
               cv = column(speed, f, "speed"), cn = column(density, f, "density"),
               cs = column(symh, f, "symh");
  const std::size_t n = common_rows(f, {t.rows, cy.rows, cz.rows, cv.rows, cn.rows, cs.rows},
                                    {"time", "by_imf", "bz_imf", "speed", "density", "symh"});
  // The columns are copied into plain records while the GIL is still held, so the long computation
  // below needs no Python object.
  std::vector<drivers::SolarWind> records(n);
  for (std::size_t i = 0; i < n; ++i) records[i] = {t[i], cy[i], cz[i], cv[i], cn[i], cs[i]};
  std::vector<drivers::Drivers> rows;
  {
    // The GIL is released for the resampling and the derivation only. rows is declared outside
    // this block because it must outlive it, and the lock is back at the closing brace, before any
    // numpy array is created.
    py::gil_scoped_release unlocked;
    try {
      drivers::Options opt;
      opt.fill_limit_minutes = fill_limit_minutes;
      rows = drivers::solar_wind_drivers(drivers::to_five_minute(records), opt);
    } catch (const std::invalid_argument& e) {
      // On the throw, locked is destroyed before unlocked, so the GIL is held again when pybind11
      // turns the exception into a Python ValueError. Exceptions of other types pass this handler
      // unchanged.
      py::gil_scoped_acquire locked;
      throw py::value_error(std::string(f) + ": " + e.what());
    }
  }
  // Output sizes come from the result, never from n, since the five-minute rows need not match the
  // input records in number.
  const std::size_t m = rows.size();
  py::array_t<double> time_out(m), pdyn(m), dst(m), by_out(m), bz_out(m), g1(m), g2(m);
  py::array_t<double> w({m, std::size_t{6}});
  py::array_t<bool> spun_up({m, std::size_t{7}}), filled(m);
  py::array_t<int> filled_records(m);
  // The two-dimensional arrays are filled through flat pointers, which relies on array_t's default
  // row-major layout: row 2, column 3 of w is element 6 * 2 + 3 = 15.
  double* pw = w.mutable_data();
  bool* ps = spun_up.mutable_data();
  for (std::size_t i = 0; i < m; ++i) {
    const drivers::Drivers& d = rows[i];
    time_out.mutable_data()[i] = d.days1950;
    pdyn.mutable_data()[i] = d.pdyn;
    dst.mutable_data()[i] = d.dst;
    by_out.mutable_data()[i] = d.by_gsm;
    bz_out.mutable_data()[i] = d.bz_gsm;
    g1.mutable_data()[i] = d.g1;
    g2.mutable_data()[i] = d.g2;
    for (int k = 0; k < 6; ++k) pw[6 * i + k] = d.w[k];
    // Unpacks a bit mask into seven flags, the lowest bit first: a mask of 5 (binary 101) sets
    // columns 0 and 2 and clears the others.
    for (int k = 0; k < 7; ++k) ps[7 * i + k] = (d.spun_up >> k) & 1u;
    filled.mutable_data()[i] = d.filled;
    filled_records.mutable_data()[i] = d.filled_records;
  }
  py::dict out;
  out["days1950"] = time_out;
  out["pdyn"] = pdyn;
  out["dst"] = dst;
  // The IMF components go out under the same names as the inputs, but hold the by_gsm and bz_gsm
  // of the five-minute rows.
  out["by_imf"] = by_out;
  out["bz_imf"] = bz_out;
  out["g1"] = g1;
  out["g2"] = g2;
  out["w"] = w;
  out["spun_up"] = spun_up;
  out["filled"] = filled;
  out["filled_records"] = filled_records;
  return out;
}

py::array t89_level_from_kp(const py::object& kp) {
  const Column k = column(kp, "t89_level_from_kp", "kp");
  py::array_t<double> out = values(k.rows, k.scalar);
  for (std::size_t i = 0; i < k.rows; ++i) out.mutable_data()[i] = drivers::t89_level_from_kp(k[i]);
  return out;
}

py::tuple shue98_position(const py::object& pos, const py::object& pdyn, const py::object& bz,
                          int threads) {
  const char* f = "shue98_magnetopause";
  const Points p = points(pos, f, "pos");
  const Column cp = column(pdyn, f, "pdyn"), cz = column(bz, f, "bz_imf");
  const std::size_t n = common_rows(f, {p.rows, cp.rows, cz.rows}, {"pos", "pdyn", "bz_imf"});
  // One series among the inputs is enough to make the result a series, so all three must be single
  // values for single outputs.
  const bool single = p.single && cp.scalar && cz.scalar;
  py::array_t<double> standoff = values(n, single), surface = values(n, single), distance = values(n, single);
  // An empty shape gives a zero-dimensional array, which still holds one element, so in[0] below
  // is valid for a single point.
  py::array_t<bool> inside = single ? py::array_t<bool>(std::vector<py::ssize_t>{})
                                    : py::array_t<bool>(static_cast<py::ssize_t>(n));
  // The pointers are taken before the rows are split among threads. Each row writes only its own
  // index, so the ranges need no lock.
  double *s = standoff.mutable_data(), *r = surface.mutable_data(), *d = distance.mutable_data();
  bool* in = inside.mutable_data();
  for_rows(n, thread_count(threads), [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      const magnetopause::Position q = magnetopause::shue98_position(cp[i], cz[i], p[i]);
      s[i] = q.standoff;
      r[i] = q.surface_r;
      d[i] = q.distance;
      in[i] = q.inside;
    }
  });
  return py::make_tuple(standoff, surface, distance, inside);
}

}  // namespace

void init_drivers(py::module_& m) {
  using namespace pybind11::literals;
  m.def("solar_wind_drivers", &solar_wind_drivers, "days1950"_a, "by_imf"_a, "bz_imf"_a, "speed"_a,
        "density"_a, "symh"_a, "fill_limit_minutes"_a = 120.0,
        "Driving parameters (pdyn, G1, G2, W1..W6) of every 5-minute row of a solar-wind series.");
  m.def(
      "speed_of_velocity",
      [](const py::object& velocity) {
        // Errors in the velocity argument are reported under the name solar_wind_drivers, not
        // under the name of this binding.
        const Points v = points(velocity, "solar_wind_drivers", "velocity");
        py::array_t<double> out = values(v.rows, v.single);
        for (std::size_t i = 0; i < v.rows; ++i)
          out.mutable_data()[i] = drivers::speed_of_velocity(v[i][0], v[i][1], v[i][2]);
        return out;
      },
      "velocity"_a, "|V| of (N, 3) velocity components; NaN where a component is missing.");
  m.def("t89_level_from_kp", &t89_level_from_kp, "kp"_a,
        "The 1989 model's activity level (0 to 5) of Kp values; NaN outside [0, 9].");
  m.def("shue98_position", &shue98_position, "pos"_a, "pdyn"_a, "bz_imf"_a, "threads"_a = 1,
        "Standoff, surface radius, signed distance (RE) and inside flag of GSM points against "
        "the Shue et al. (1998) magnetopause.");
}

}  // namespace qeb2g::python
