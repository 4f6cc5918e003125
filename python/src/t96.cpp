// The 1996 external field model over rows.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "common.hpp"
#include "qeb2g/batch.hpp"
#include "qeb2g/t96.hpp"
#include "t96/driver.hpp"
#include "t96/field_x4.hpp"

namespace qeb2g::python {
namespace {

// The model's inputs of one row, in single precision as its interface is.
struct Row {
  float tilt;
  t96::T96Params p;
};

bool same(const Row& a, const Row& b) {
  // Bitwise: a setup made for one value never answers for another, and a
  // NaN compares as itself.
  return std::memcmp(&a, &b, sizeof(Row)) == 0;
}

// The setup of a row's inputs, null outside the model's domain.
struct RowSetup {
  bool valid = false;
  t96::DriverSetup setup{};
  void make(const Row& r) {
    valid = t96::t96_inputs_valid(r.p, r.tilt);
    if (valid) setup = t96::driver_setup(r.p, r.tilt);
  }
  void at(const float x[3], float b[3]) const {
    if (valid) {
      t96::t96_point_checked(setup, x[0], x[1], x[2], b[0], b[1], b[2]);
    } else {
      b[0] = b[1] = b[2] = NAN;
    }
  }
};

py::array t96_field(const py::object& pos, const py::object& tilt, const py::object& pdyn,
                    const py::object& dst, const py::object& by_imf, const py::object& bz_imf,
                    int threads) {
  const char* f = "t96_field";
  const Points p = points(pos, f, "pos");
  const Column t = column(tilt, f, "tilt"), pd = column(pdyn, f, "pdyn"),
               ds = column(dst, f, "dst"), by = column(by_imf, f, "by_imf"),
               bz = column(bz_imf, f, "bz_imf");
  const std::size_t n =
      common_rows(f, {p.rows, t.rows, pd.rows, ds.rows, by.rows, bz.rows},
                  {"pos", "tilt", "pdyn", "dst", "by_imf", "bz_imf"});
  const bool single = p.single && t.scalar && pd.scalar && ds.scalar && by.scalar && bz.scalar;
  py::array_t<float> out = single ? py::array_t<float>(3)
                                  : py::array_t<float>({static_cast<py::ssize_t>(n),
                                                        py::ssize_t{3}});
  float* o = out.mutable_data();
  const bool per_row = t.rows > 1 || pd.rows > 1 || ds.rows > 1 || by.rows > 1 || bz.rows > 1;
  const auto row = [&](std::size_t i) {
    Row r{};
    r.tilt = static_cast<float>(t[i]);
    r.p = {static_cast<float>(pd[i]), static_cast<float>(ds[i]), static_cast<float>(by[i]),
           static_cast<float>(bz[i])};
    return r;
  };
  const Row first = row(0);
  if (!per_row && n > 0 && t96::t96_inputs_valid(first.p, first.tilt)) {
    // One parameter set and tilt: the batch's way, its setup once and the
    // points four at a time where the CPU has AVX (the same bits as
    // t96_call), converted to single precision in blocks.
    const t96::DriverSetup setup = t96::driver_setup(first.p, first.tilt);
    for_rows(n, thread_count(threads), [&](std::size_t begin, std::size_t end) {
      constexpr std::size_t kBlock = 256;
      float x[kBlock][3];
      for (std::size_t i = begin; i < end; i += kBlock) {
        const std::size_t m = std::min(kBlock, end - i);
        for (std::size_t k = 0; k < m; ++k) {
          const double* q = p[i + k];
          for (int c = 0; c < 3; ++c) x[k][c] = static_cast<float>(q[c]);
        }
        t96::t96_points(setup, x, reinterpret_cast<float(*)[3]>(o + 3 * i), m);
      }
    });
    return out;
  }
  for_rows(n, thread_count(threads), [&](std::size_t begin, std::size_t end) {
    Row previous = row(begin);
    RowSetup setup;
    setup.make(previous);
    for (std::size_t i = begin; i < end; ++i) {
      const Row r = per_row ? row(i) : previous;
      // Each row answers as a batch of its own inputs would: the setup is
      // made again where the inputs change.
      if (per_row && i > begin && !same(r, previous)) setup.make(r);
      previous = r;
      const double* x = p[i];
      const float position[3] = {static_cast<float>(x[0]), static_cast<float>(x[1]),
                                 static_cast<float>(x[2])};
      setup.at(position, o + 3 * i);
    }
  });
  return out;
}

// The model's own centred dipole (single precision, moment 30574 nT RE^3).
py::array dipole(const py::object& pos, const py::object& tilt, int threads) {
  const char* f = "t96_dipole";
  const Points p = points(pos, f, "pos");
  const Column t = column(tilt, f, "tilt");
  const std::size_t n = common_rows(f, {p.rows, t.rows}, {"pos", "tilt"});
  const bool single = p.single && t.scalar;
  py::array_t<float> out = single ? py::array_t<float>(3)
                                  : py::array_t<float>({static_cast<py::ssize_t>(n),
                                                        py::ssize_t{3}});
  float* o = out.mutable_data();
  for_rows(n, thread_count(threads), [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      // Each row the sine and cosine of its own tilt (no cache across rows).
      const float tilt_f = static_cast<float>(t[i]);
      const double* x = p[i];
      if (!std::isfinite(tilt_f)) {
        o[3 * i] = o[3 * i + 1] = o[3 * i + 2] = NAN;
        continue;
      }
      t96::dipole_field_of(t96::dipole_tilt(tilt_f), static_cast<float>(x[0]),
                           static_cast<float>(x[1]), static_cast<float>(x[2]), o[3 * i],
                           o[3 * i + 1], o[3 * i + 2]);
    }
  });
  return out;
}

// The C++ batch API itself on float32 positions: the reference of the tests
// and of the benchmark.
py::array batch_t96_field(const py::array_t<float, py::array::c_style>& pos, float tilt,
                          float pdyn, float dst, float by_imf, float bz_imf, int threads) {
  if (pos.ndim() != 2 || pos.shape(1) != 3) throw py::value_error("pos must have shape (N, 3)");
  const auto n = static_cast<std::size_t>(pos.shape(0));
  py::array_t<float> out({static_cast<py::ssize_t>(n), py::ssize_t{3}});
  const auto* in = reinterpret_cast<const batch::Vec3f*>(pos.data());
  auto* b = reinterpret_cast<batch::Vec3f*>(out.mutable_data());
  int status;
  {
    py::gil_scoped_release unlocked;
    status = batch::t96_field({in, n}, tilt, {pdyn, dst, by_imf, bz_imf}, {b, n}, threads);
  }
  if (status != 0) throw std::runtime_error("qeb2g: no worker thread could be started");
  return out;
}


// Seconds per point of `calls` one-point evaluations in C++ as a one-point
// batch answers them (the setup made, then the point): the benchmark's
// reference for the cost of a one-point call from Python.
double time_one_point(const py::array_t<float, py::array::c_style>& pos, float tilt, float pdyn,
                      float dst, float by_imf, float bz_imf, long calls) {
  if (pos.size() != 3) throw py::value_error("pos must hold one point");
  const float* x = pos.data();
  float b[3];
  py::gil_scoped_release unlocked;
  const auto start = std::chrono::steady_clock::now();
  const Row r{tilt, {pdyn, dst, by_imf, bz_imf}};
  for (long i = 0; i < calls; ++i) {
    RowSetup s;
    s.make(r);
    s.at(x, b);
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return took.count() / static_cast<double>(calls > 0 ? calls : 1);
}

}  // namespace

void init_t96(py::module_& m) {
  using namespace pybind11::literals;
  m.def("t96_field", &t96_field, "pos"_a, "tilt"_a, "pdyn"_a, "dst"_a, "by_imf"_a, "bz_imf"_a,
        "threads"_a = 1, "1996 external field (nT, GSM, float32) at GSM positions (RE).");
  m.def("t96_dipole", &dipole, "pos"_a, "tilt"_a, "threads"_a = 1,
        "The 1996 model's centred dipole field (nT, GSM, float32) at GSM positions (RE).");
  m.def("_time_one_point", &time_one_point, "pos"_a, "tilt"_a, "pdyn"_a, "dst"_a, "by_imf"_a,
        "bz_imf"_a, "calls"_a, "Seconds per one-point evaluation in C++ (benchmark).");
  m.def("_batch_t96_field", &batch_t96_field, "pos"_a, "tilt"_a, "pdyn"_a, "dst"_a, "by_imf"_a,
        "bz_imf"_a, "threads"_a = 1, "qeb2g::batch::t96_field itself (tests, benchmark).");
}

}  // namespace qeb2g::python
