// Field lines of the 1996 model's dipole plus an external model.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "common.hpp"
#include "lines.hpp"
#include "mag/levels.hpp"
#include "model_rows.hpp"
#include "qeb2g/field.hpp"
#include "qeb2g/t87.hpp"
#include "qeb2g/t89.hpp"
#include "qeb2g/t96.hpp"
#include "qeb2g/trace.hpp"
#include "t96/driver.hpp"

namespace qeb2g::python {
namespace {

// Traces field lines from GSM start points and returns them to Python as a dict of arrays.
// trace_lines checks the model rows, options and starts before any tracing; then each row builds
// its own Setup and passes it to trace::trace_line behind the plain function Setup::field. Results
// go into vectors with one slot per row, so threads do not write to the same place, and the Python
// arrays are made after the loop. The NaN below marks equator values that a line does not have.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The field of one line: the 1996 model's centred dipole (moment 30574 nT
// RE^3, single precision, tilted by the model's tilt in GSM) plus the
// external model, at GSM positions in RE.  What the models derive from the
// model's inputs is made once per line, then every evaluation is a pure
// function.
struct Setup {
  field::Model model;
  // Sine and cosine of the tilt in double precision, as the T87 and T89 calls take them; the
  // dipole and T96 are set up from the tilt rounded to float.
  double sps = 0, cps = 1;
  t96::DipoleTilt dipole{};
  mag::T87Level t87{};
  mag::T89Level t89{};
  // False for every other external model as well as for T96 inputs outside the domain; `t96` holds
  // a real setup only when this is true.
  bool t96_valid = false;
  t96::DriverSetup t96{};

  // Only the chosen external model's constants are derived. The others keep their empty defaults,
  // so field must switch on the same `model.external` and not read them.
  explicit Setup(const field::Model& m) : model(m), sps(std::sin(m.tilt)), cps(std::cos(m.tilt)) {
    const float tilt_f = static_cast<float>(m.tilt);
    dipole = t96::dipole_tilt(tilt_f);
    if (m.external == field::External::t87) t87 = mag::t87_level(m.level);
    if (m.external == field::External::t89) t89 = mag::t89_level(m.level);
    t96_valid = m.external == field::External::t96 && t96::t96_inputs_valid(m.t96, tilt_f);
    if (t96_valid) t96 = t96::driver_setup(m.t96, tilt_f);
  }

  // The callback given to trace::FieldFn, which carries the Setup as an untyped pointer. The
  // external field is written to b first and the dipole added at the end, so each case has to set
  // all three components.
  static void field(const void* self, const double x[3], double b[3]) {
    const Setup& s = *static_cast<const Setup*>(self);
    const float xf[3] = {static_cast<float>(x[0]), static_cast<float>(x[1]),
                         static_cast<float>(x[2])};
    float d[3];
    t96::dipole_field_of(s.dipole, xf[0], xf[1], xf[2], d[0], d[1], d[2]);
    switch (s.model.external) {
      case field::External::none:
        // The dipole is added to b below, so b must start from zero when there is no external
        // model.
        b[0] = b[1] = b[2] = 0;
        break;
      case field::External::t87:
        mag::t87_field(s.t87, x, s.sps, s.cps, b);
        break;
      case field::External::t89:
        mag::t89_field(s.t89, x, s.sps, s.cps, b);
        break;
      case field::External::t96: {
        // The NaN stays when the inputs are outside the model's domain, and adding the dipole
        // keeps it NaN; the line does not fall back to the dipole alone.
        float e[3] = {NAN, NAN, NAN};
        if (s.t96_valid) t96::t96_point_checked(s.t96, xf[0], xf[1], xf[2], e[0], e[1], e[2]);
        for (int k = 0; k < 3; ++k) b[k] = e[k];
        break;
      }
      case field::External::t01:
      case field::External::ts05: {
        // These two models have nothing prepared in Setup: the full model description is passed at
        // each evaluation.
        const field::Vec3 e = field::external_point(s.model, s.model.tilt, {x[0], x[1], x[2]});
        for (int k = 0; k < 3; ++k) b[k] = e[k];
        break;
      }
    }
    for (int k = 0; k < 3; ++k) b[k] += d[k];
  }
};

py::dict trace_lines(const py::object& start, const std::string& external,
                     const std::string& stop, const py::dict& params, const py::dict& options,
                     int threads) {
  const char* f = "trace_field_lines";
  const Points p = points(start, f, "start");
  ModelRows model(f, "none", external, stop, params);
  const std::size_t n =
      common_rows(f, {p.rows, model.rows()}, {"start", model.rows_name()});
  model.check(n);
  const trace::TraceOptions opt = trace_options(options);
  check_starts(f, p, n);

  std::vector<trace::FieldLine> lines(n);
  // With a spacing of zero or less this stays empty, which serves as the flag below: trace_line
  // then gets a null pointer and the result has no "points" entry.
  std::vector<std::vector<trace::Vec3>> shapes(opt.output_spacing > 0 ? n : 0);
  for_rows(n, thread_count(threads), [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      // `fn` keeps only the address of `s`, so `s` has to live until trace_line returns.
      const Setup s(model.at(i));
      // The dipole (and the 1996 model) in single precision: |B| to about 1e-7.
      const trace::FieldFn fn{&s, Setup::field, 1e-7};
      const double* x = p[i];
      // The row's own model takes part in making its options, so they are derived again for each
      // line from the shared `opt`.
      lines[i] = trace::trace_line(fn, {x[0], x[1], x[2]}, field::make_trace_options(s.model, opt),
                                   shapes.empty() ? nullptr : &shapes[i]);
    }
  });

  // Results lose their row dimension only when both the start and the model are single; one start
  // with several model rows still gives arrays.
  py::dict out = lines_dict(lines, p.single && !model.per_row());
  if (!shapes.empty()) {
    // Lines differ in their number of points, so this is a list with one (M, 3) array per line,
    // not a single array.
    py::list pts;
    for (const auto& s : shapes) {
      py::array_t<double> a({static_cast<py::ssize_t>(s.size()), py::ssize_t{3}});
      // The copy relies on Vec3 being three packed doubles. An empty vector may have a null data
      // pointer, hence the test.
      if (!s.empty()) std::memcpy(a.mutable_data(), s.data(), s.size() * sizeof(trace::Vec3));
      pts.append(a);
    }
    out["points"] = pts;
  }
  return out;
}

// Item k of the list is name(k), so the integer codes stored by lines_dict serve directly as
// indexes into it.
py::list names_of(auto name, int count) {
  py::list out;
  for (int k = 0; k < count; ++k) out.append(name(k));
  return out;
}

}  // namespace

// The row number is added only when there are several starts. One start used with many model rows
// is tested again for each, but its message has no row to name.
void check_starts(const char* f, const Points& p, std::size_t rows) {
  for (std::size_t i = 0; i < rows; ++i) {
    const double* x = p[i];
    try {
      field::check_start({x[0], x[1], x[2]});
    } catch (const field::ModelError& e) {
      refuse(f, e, p.rows > 1 ? " (row " + std::to_string(i) + ")" : "");
    }
  }
}

// No defaults are filled in here: a missing key raises KeyError, and a value that does not convert
// fails in its cast. The combined options are then checked by the library.
trace::TraceOptions trace_options(const py::dict& options) {
  trace::TraceOptions opt;
  opt.tolerance = options["tolerance"].cast<double>();
  opt.r0 = options["r0"].cast<double>();
  opt.r_outer = options["r_outer"].cast<double>();
  opt.max_steps = options["max_steps"].cast<int>();
  opt.max_length = options["max_length"].cast<double>();
  opt.max_step = options["max_step"].cast<double>();
  opt.output_spacing = options["output_spacing"].cast<double>();
  // The library's check, its message; the public function names itself.
  if (const std::string why = trace::check_options(opt); !why.empty())
    raise_input("", literal(why), {});
  return opt;
}

// Spreads the lines over one array per quantity. `single` drops the row dimension and so goes with
// exactly one line; the indexing from zero is the same in both forms.
py::dict lines_dict(const std::vector<trace::FieldLine>& lines, bool single) {
  const std::size_t n = lines.size();
  py::array_t<double> north = vectors(n, single), south = vectors(n, single),
                      equator = vectors(n, single), b_eq = values(n, single),
                      length = values(n, single), apex = values(n, single);
  const auto ints = [&] {
    // An empty shape makes a zero-dimensional array, which still holds one element, so writing to
    // index 0 is valid.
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
      // Without an equator the position and |B| there are NaN, while the ends, length and apex are
      // still reported.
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
  m.def("trace_lines", &trace_lines, "start"_a, "external"_a, "stop"_a, "params"_a, "options"_a,
        "threads"_a = 1,
        "Field lines through GSM start points (RE) of the dipole plus an external model.");
  // Both lists are built by counting from 0, so the enum values must run without gaps up to their
  // counts.
  m.attr("LINE_STATUS") = names_of(
      [](int k) { return trace::name(static_cast<trace::LineStatus>(k)); },
      trace::line_status_count);
  m.attr("END_REASON") = names_of(
      [](int k) { return trace::name(static_cast<trace::EndReason>(k)); },
      trace::end_reason_count);
  m.attr("DEFAULT_R0") = trace::default_r0;
}

}  // namespace qeb2g::python
