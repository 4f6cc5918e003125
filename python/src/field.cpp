// The field of the magnetosphere at a time (IGRF or its dipole plus an
// external model at the tilt of the time) and its field lines with
// footprints.
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include <pybind11/stl.h>

#include "common.hpp"
#include "lines.hpp"
#include "model_rows.hpp"
#include "surface.hpp"
#include "qeb2g/field.hpp"
#include "qeb2g/footprint.hpp"
#include "qeb2g/geodesy.hpp"
#include "qeb2g/tle.hpp"

namespace qeb2g::python {
namespace {

// Marks footprint coordinates that do not exist because the line did not end on the inner sphere.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The per-row inputs of a field: its time and the model of each row.
struct FieldInputs {
  Column t;
  ModelRows model;
  std::size_t rows;                  // with the positions' rows
  bool scalar;                       // every input one value

  FieldInputs(const char* f, std::size_t point_rows, bool single_point,
              const py::object& days1950, const char* time_name, const std::string& internal,
              const std::string& external, const std::string& stop, const py::dict& params,
              const std::string& igrf_file, const char* points_name)
      : t(column(days1950, f, time_name)), model(f, internal, external, stop, params, igrf_file) {
    rows = common_rows(f, {point_rows, t.rows, model.rows()},
                       {points_name, time_name, model.rows_name()});
    scalar = single_point && t.scalar && model.scalar();
    model.check(rows);
  }
  field::Model model_of(std::size_t i) const { return model.at(i); }
};

// Evaluates `each(field, i)` over the rows, a field built once per run of
// rows of the same time and model.  When it changes the external models'
// caches are restored (each range starts with them restored), so every row
// answers as a thread that computed rows of its own inputs only.
template <class Each>
void by_field(const FieldInputs& in, int threads, const Each& each) {
  for_rows(in.rows, thread_count(threads), [&](std::size_t begin, std::size_t end) {
    std::optional<field::Field> f;
    double built_t = 0;
    for (std::size_t i = begin; i < end; ++i) {
      const double t = in.t[i];
      const field::Model m = in.model_of(i);
      if (!f || !(t == built_t || (std::isnan(t) && std::isnan(built_t))) || !(m == f->model())) {
        f.emplace(field::Field::at_days1950(m, t));
        built_t = t;
      }
      each(*f, i);
    }
  });
}

py::object field_gsm(const py::object& pos, const py::object& days1950, const char* time_name,
                     const std::string& internal, const std::string& external,
                     const py::dict& params, int part, int threads, bool with_status,
                     const char* function, const std::string& igrf_file) {
  const char* f = function;
  const Points p = points(pos, f, "pos");
  const FieldInputs in(f, p.rows, p.single, days1950, time_name, internal, external, "none",
                       params, igrf_file, "pos");
  py::array_t<double> out = vectors(in.rows, in.scalar);
  RowStatus status(in.rows, in.scalar);
  double* o = out.mutable_data();
  int* st = status.data();
  by_field(in, threads, [&](const field::Field& fl, std::size_t i) {
    const double* x = p[i];
    const field::Vec3 v = {x[0], x[1], x[2]};
    int flags = 0;
    const field::Vec3 b = part == 1   ? fl.internal_gsm(v)
                          : part == 2 ? fl.external_gsm(v, flags)
                                      : fl.gsm(v, flags);
    for (int k = 0; k < 3; ++k) o[3 * i + k] = b[k];
    st[i] = field::point_status(v, b, flags);
  });
  return status.finish(out, with_status, function);
}

// The footprint arrays of one end.
py::dict footprints(const std::vector<field::Footprint>& feet, bool single) {
  const std::size_t n = feet.size();
  py::array_t<double> geo = vectors(n, single), lat = values(n, single), lon = values(n, single),
                      glat = values(n, single), h = values(n, single);
  for (std::size_t i = 0; i < n; ++i) {
    const field::Footprint& fp = feet[i];
    // Only a line that came down to the inner sphere has a footprint. For an end at the outer
    // limit, the magnetopause or a step or length limit, the angles and height become NaN, while
    // geo is still filled with the stored position.
    const bool ground = fp.reason == trace::EndReason::inner_sphere;
    for (int k = 0; k < 3; ++k) geo.mutable_data()[3 * i + k] = fp.geo[k];
    lat.mutable_data()[i] = ground ? fp.lat_deg : nan;
    lon.mutable_data()[i] = ground ? fp.lon_deg : nan;
    glat.mutable_data()[i] = ground ? fp.geodetic_lat_deg : nan;
    h.mutable_data()[i] = ground ? fp.height_km : nan;
  }
  py::dict d;
  d["geo"] = geo;
  d["lat_deg"] = lat;
  d["lon_deg"] = lon;
  d["geodetic_lat_deg"] = glat;
  d["height_km"] = h;
  return d;
}

py::dict trace_at(const py::object& start, const py::object& days1950, const char* time_name,
                  const std::string& internal, const std::string& external,
                  const std::string& stop, const py::dict& params, const py::dict& options,
                  int threads, const std::string& igrf_file) {
  const char* f = "trace_field_lines";
  const Points p = points(start, f, "start");
  const FieldInputs in(f, p.rows, p.single, days1950, time_name, internal, external, stop,
                       params, igrf_file, "start");
  const trace::TraceOptions opt = trace_options(options);
  check_starts(f, p, in.rows);
  // A line is traced in the IGRF of its time: a time outside its span is
  // refused, as by the tool (a field alone is NaN there).
  for (std::size_t i = 0; i < (in.t.rows == 1 ? 1 : in.rows); ++i) {
    try {
      field::check_time(in.t[i], in.model_of(i));
    } catch (const field::ModelError& e) {
      refuse(f, e, in.t.rows > 1 ? " (row " + std::to_string(i) + ")" : "");
    }
  }
  // The core splits the work (a Field per run of rows of the same time and
  // model, the run's lines in lockstep); the rows only go in and out here.
  std::vector<field::Model> models(in.model.rows() == 1 ? 1 : in.rows);
  for (std::size_t i = 0; i < models.size(); ++i) models[i] = in.model_of(i);
  std::vector<double> times(in.t.rows == 1 ? 1 : in.rows);
  for (std::size_t i = 0; i < times.size(); ++i) times[i] = in.t[i];
  std::vector<field::Vec3> starts(in.rows);
  for (std::size_t i = 0; i < in.rows; ++i) starts[i] = {p[i][0], p[i][1], p[i][2]};
  std::vector<field::Line> traced(in.rows);
  run_core(thread_count(threads), [&](int t, const exec::Stop* stop) {
    const field::StopCheck check{stop ? stop->requested : nullptr,
                                 stop ? stop->context : nullptr, stop ? stop->period_ms : 0};
    return field::trace_lines(models, times, starts, opt, traced, t, stop ? &check : nullptr);
  });
  std::vector<trace::FieldLine> lines(in.rows);
  std::vector<field::Footprint> north(in.rows), south(in.rows);
  for (std::size_t i = 0; i < in.rows; ++i) {
    lines[i] = traced[i].line;
    north[i] = traced[i].north;
    south[i] = traced[i].south;
  }
  py::dict out = lines_dict(lines, in.scalar);
  out["north_foot"] = footprints(north, in.scalar);
  out["south_foot"] = footprints(south, in.scalar);
  return out;
}

py::dict satellite_footprints(const std::vector<tle::ElementSet>& sets,
                              const py::object& days1950, const char* time_name,
                              const std::string& internal, const std::string& external,
                              const std::string& stop, const py::dict& params,
                              const py::dict& options, int threads,
                              const std::string& igrf_file) {
  const char* f = "satellite_footprints";
  const Column t = column(days1950, f, time_name);
  ModelRows model(f, internal, external, stop, params, igrf_file);
  const std::size_t n = common_rows(f, {t.rows, model.rows()}, {time_name, model.rows_name()});
  const bool scalar = t.scalar && model.scalar();
  model.check(n);
  const trace::TraceOptions opt = trace_options(options);
  const tle::Timeline timeline(sets);
  std::vector<double> days(n);
  for (std::size_t i = 0; i < n; ++i) days[i] = t[i];
  std::vector<field::SatelliteFootprint> out(n);
  // Each time's footprint depends on that time and its model alone (the
  // core's batch is bit-identical to one time at a time): the shared row
  // loop, so that a call can be interrupted and threads=1 runs on the
  // calling thread.
  for_rows(n, thread_count(threads), [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      const field::Model m = model.at(i);
      out[i] = field::satellite_footprint(timeline, days[i], m, field::make_trace_options(m, opt));
    }
  });
  std::vector<trace::FieldLine> lines(n);
  std::vector<field::Footprint> north(n), south(n);
  py::array_t<double> gsm = vectors(n, scalar);
  py::array_t<int> error = scalar ? py::array_t<int>(std::vector<py::ssize_t>{})
                                  : py::array_t<int>(static_cast<py::ssize_t>(n));
  for (std::size_t i = 0; i < n; ++i) {
    lines[i] = out[i].line.line;
    north[i] = out[i].line.north;
    south[i] = out[i].line.south;
    for (int k = 0; k < 3; ++k) gsm.mutable_data()[3 * i + k] = out[i].gsm[k];
    error.mutable_data()[i] = out[i].error;
  }
  py::dict d = lines_dict(lines, scalar);
  d["north_foot"] = footprints(north, scalar);
  d["south_foot"] = footprints(south, scalar);
  d["gsm"] = gsm;
  d["error"] = error;
  return d;
}

}  // namespace

void init_field(py::module_& m) {
  using namespace pybind11::literals;
  m.def("field_gsm", &field_gsm, "pos"_a, "days1950"_a, "time_name"_a, "internal"_a,
        "external"_a, "params"_a, "part"_a = 0, "threads"_a = 1, "status"_a = false,
        "function"_a = "magnetic_field", "igrf_file"_a = "",
        "The field (nT, GSM) at GSM positions (RE) at a time: internal + external.");
  m.def("trace_at", &trace_at, "start"_a, "days1950"_a, "time_name"_a, "internal"_a,
        "external"_a, "stop"_a, "params"_a, "options"_a, "threads"_a = 1, "igrf_file"_a = "",
        "Field lines of the field at a time through GSM start points (RE), with footprints.");
  m.def("satellite_footprints", &satellite_footprints, "sets"_a, "days1950"_a, "time_name"_a,
        "internal"_a, "external"_a, "stop"_a, "params"_a, "options"_a, "threads"_a = 1,
        "igrf_file"_a = "",
        "A satellite's GSM positions (RE) and the footprints of the lines through them.");
  // The library's parameter table: name -> unit ("1" for none), and the
  // parameters an external model takes.
  m.attr("PARAMETER_UNITS") = [] {
    py::dict units;
    for (int k = 0; k < field::parameter_count; ++k) {
      const field::ParameterInfo& p = field::parameters()[k];
      units[p.name] = *p.unit ? p.unit : "1";
    }
    return units;
  }();
  m.def(
      "model_parameters",
      [](const std::string& external, const char* function) {
        field::ModelInputs in;
        in.external = external;
        field::Model model;
        try {
          model = field::make_model(in);
        } catch (const field::ModelError& e) {
          refuse(function, e);
        }
        py::list names;
        for (int k = 0; k < field::parameter_count; ++k) {
          const field::ParameterInfo& p = field::parameters()[k];
          if (p.id != field::Parameter::tilt && field::takes(model.external, p.id))
            names.append(p.name);
        }
        return py::tuple(names);
      },
      "external"_a, "function"_a,
      "The names of the parameters the external model takes (ValueError for an unknown one).");
}

}  // namespace qeb2g::python
