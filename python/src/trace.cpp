// Field lines of the 1996 model's dipole plus an external model.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "common.hpp"
#include "lines.hpp"
#include "mag/levels.hpp"
#include "qeb2g/t87.hpp"
#include "qeb2g/t89.hpp"
#include "qeb2g/t96.hpp"
#include "qeb2g/trace.hpp"
#include "t96/driver.hpp"

namespace qeb2g::python {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

enum class External { none = 0, t87 = 1, t89 = 2, t96 = 3 };

// The field of one line: the 1996 model's centred dipole (moment 30574 nT
// RE^3, single precision, tilted by `tilt` in GSM) plus the external model
// of the inputs, at GSM positions in RE.  What the models derive from the
// inputs is made once (`made`), then every evaluation is a pure function.
struct Setup {
  External model;
  double tilt, sps, cps, level;
  float pdyn, dst, by_imf, bz_imf;
  t96::DipoleTilt dipole{};
  mag::T87Level t87{};
  mag::T89Level t89{};
  bool t96_valid = false;
  t96::DriverSetup t96{};

  Setup made() const {
    Setup s = *this;
    const float tilt_f = static_cast<float>(tilt);
    s.dipole = t96::dipole_tilt(tilt_f);
    if (model == External::t87) s.t87 = mag::t87_level(level);
    if (model == External::t89) s.t89 = mag::t89_level(level);
    const t96::T96Params p{pdyn, dst, by_imf, bz_imf};
    s.t96_valid = model == External::t96 && t96::t96_inputs_valid(p, tilt_f);
    if (s.t96_valid) s.t96 = t96::driver_setup(p, tilt_f);
    return s;
  }

  static void field(const void* self, const double x[3], double b[3]) {
    const Setup& s = *static_cast<const Setup*>(self);
    const float xf[3] = {static_cast<float>(x[0]), static_cast<float>(x[1]),
                         static_cast<float>(x[2])};
    float d[3];
    t96::dipole_field_of(s.dipole, xf[0], xf[1], xf[2], d[0], d[1], d[2]);
    switch (s.model) {
      case External::none:
        b[0] = b[1] = b[2] = 0;
        break;
      case External::t87:
        mag::t87_field(s.t87, x, s.sps, s.cps, b);
        break;
      case External::t89:
        mag::t89_field(s.t89, x, s.sps, s.cps, b);
        break;
      case External::t96: {
        float e[3] = {NAN, NAN, NAN};
        if (s.t96_valid) t96::t96_point_checked(s.t96, xf[0], xf[1], xf[2], e[0], e[1], e[2]);
        for (int k = 0; k < 3; ++k) b[k] = e[k];
        break;
      }
    }
    for (int k = 0; k < 3; ++k) b[k] += d[k];
  }
};

py::dict trace_lines(const py::object& start, int model, const py::object& tilt,
                     const py::object& level, const py::object& pdyn, const py::object& dst,
                     const py::object& by_imf, const py::object& bz_imf, const py::dict& options,
                     int threads) {
  const char* f = "trace_field_lines";
  if (model < 0 || model > 3) throw py::value_error("trace_field_lines: unknown model");
  const Points p = points(start, f, "start");
  const Column t = column(tilt, f, "tilt"), l = column(level, f, "level"),
               pd = column(pdyn, f, "pdyn"), ds = column(dst, f, "dst"),
               by = column(by_imf, f, "by_imf"), bz = column(bz_imf, f, "bz_imf");
  const std::size_t n =
      common_rows(f, {p.rows, t.rows, l.rows, pd.rows, ds.rows, by.rows, bz.rows},
                  {"start", "tilt", "level", "pdyn", "dst", "by_imf", "bz_imf"});
  const bool per_row = t.rows > 1 || l.rows > 1 || pd.rows > 1 || ds.rows > 1 || by.rows > 1 ||
                       bz.rows > 1;
  std::vector<Setup> setups(per_row ? n : 1);
  for (std::size_t i = 0; i < setups.size(); ++i) {
    setups[i] = Setup{static_cast<External>(model), t[i], std::sin(t[i]), std::cos(t[i]), l[i],
                      static_cast<float>(pd[i]), static_cast<float>(ds[i]),
                      static_cast<float>(by[i]), static_cast<float>(bz[i])}
                    .made();
  }
  const trace::TraceOptions opt = trace_options(options);
  check_rows(f, opt, pd, bz, n);

  std::vector<trace::FieldLine> lines(n);
  std::vector<std::vector<trace::Vec3>> shapes(opt.output_spacing > 0 ? n : 0);
  for_rows(n, thread_count(threads), [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      const Setup& s = setups[per_row ? i : 0];
      // The dipole (and the 1996 model) in single precision: |B| to about 1e-7.
      const trace::FieldFn fn{&s, Setup::field, 1e-7};
      const double* x = p[i];
      lines[i] = trace::trace_line(fn, {x[0], x[1], x[2]}, row_options(opt, pd[i], bz[i]),
                                   shapes.empty() ? nullptr : &shapes[i]);
    }
  });

  py::dict out = lines_dict(lines, p.single && !per_row);
  if (!shapes.empty()) {
    py::list pts;
    for (const auto& s : shapes) {
      py::array_t<double> a({static_cast<py::ssize_t>(s.size()), py::ssize_t{3}});
      if (!s.empty()) std::memcpy(a.mutable_data(), s.data(), s.size() * sizeof(trace::Vec3));
      pts.append(a);
    }
    out["points"] = pts;
  }
  return out;
}

py::list names_of(auto name, int count) {
  py::list out;
  for (int k = 0; k < count; ++k) out.append(name(k));
  return out;
}

}  // namespace

trace::TraceOptions row_options(const trace::TraceOptions& opt, double pdyn, double bz) {
  trace::TraceOptions row = opt;
  if (row.stop_at_magnetopause) {
    row.magnetopause_pdyn = pdyn;
    row.magnetopause_bz = bz;
  }
  return row;
}

void check_rows(const char* f, const trace::TraceOptions& opt, const Column& pdyn,
                const Column& bz, std::size_t rows) {
  for (std::size_t i = 0; i < rows; ++i) {
    if (const char* why = trace::check_magnetopause(row_options(opt, pdyn[i], bz[i]))) {
      std::string text = std::string(f) + ": " + why;
      if (pdyn.rows > 1 || bz.rows > 1) text += " (row " + std::to_string(i) + ")";
      throw py::value_error(text);
    }
  }
}

trace::TraceOptions trace_options(const py::dict& options) {
  trace::TraceOptions opt;
  opt.tolerance = options["tolerance"].cast<double>();
  opt.r0 = options["r0"].cast<double>();
  opt.r_outer = options["r_outer"].cast<double>();
  opt.stop_at_magnetopause = options["stop_at_magnetopause"].cast<bool>();
  opt.magnetopause = options["magnetopause"].cast<int>() == 1 ? trace::Magnetopause::shue98
                                                              : trace::Magnetopause::t96;
  opt.max_steps = options["max_steps"].cast<int>();
  opt.max_length = options["max_length"].cast<double>();
  opt.max_step = options["max_step"].cast<double>();
  opt.output_spacing = options["output_spacing"].cast<double>();
  return opt;
}

py::dict lines_dict(const std::vector<trace::FieldLine>& lines, bool single) {
  const std::size_t n = lines.size();
  py::array_t<double> north = vectors(n, single), south = vectors(n, single),
                      equator = vectors(n, single), b_eq = values(n, single),
                      length = values(n, single), apex = values(n, single);
  const auto ints = [&] {
    return single ? py::array_t<int>(std::vector<py::ssize_t>{})
                  : py::array_t<int>(static_cast<py::ssize_t>(n));
  };
  py::array_t<int> status = ints(), north_reason = ints(), south_reason = ints();
  double *pn = north.mutable_data(), *ps = south.mutable_data(), *pe = equator.mutable_data();
  for (std::size_t i = 0; i < n; ++i) {
    const trace::FieldLine& L = lines[i];
    for (int k = 0; k < 3; ++k) {
      pn[3 * i + k] = L.north.x[k];
      ps[3 * i + k] = L.south.x[k];
      pe[3 * i + k] = L.has_equator ? L.equator[k] : nan;
    }
    b_eq.mutable_data()[i] = L.has_equator ? L.b_equator : nan;
    length.mutable_data()[i] = L.length;
    apex.mutable_data()[i] = L.apex;
    status.mutable_data()[i] = static_cast<int>(L.status);
    north_reason.mutable_data()[i] = static_cast<int>(L.north.reason);
    south_reason.mutable_data()[i] = static_cast<int>(L.south.reason);
  }
  py::dict out;
  out["status"] = status;
  out["north"] = north;
  out["south"] = south;
  out["north_reason"] = north_reason;
  out["south_reason"] = south_reason;
  out["equator"] = equator;
  out["b_equator"] = b_eq;
  out["length"] = length;
  out["apex"] = apex;
  return out;
}

void init_trace(py::module_& m) {
  using namespace pybind11::literals;
  m.def("trace_lines", &trace_lines, "start"_a, "model"_a, "tilt"_a, "level"_a, "pdyn"_a,
        "dst"_a, "by_imf"_a, "bz_imf"_a, "options"_a, "threads"_a = 1,
        "Field lines through GSM start points (RE) of the dipole plus an external model.");
  m.attr("LINE_STATUS") = names_of(
      [](int k) { return trace::name(static_cast<trace::LineStatus>(k)); },
      trace::line_status_count);
  m.attr("END_REASON") = names_of(
      [](int k) { return trace::name(static_cast<trace::EndReason>(k)); },
      trace::end_reason_count);
  m.attr("DEFAULT_R0") = trace::default_r0;
}

}  // namespace qeb2g::python
