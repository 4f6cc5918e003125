// The field of the magnetosphere at a time (IGRF or its dipole plus an
// external model at the tilt of the time) and its field lines with
// footprints.
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include <pybind11/stl.h>

#include "common.hpp"
#include "lines.hpp"
#include "surface.hpp"
#include "qeb2g/field.hpp"
#include "qeb2g/footprint.hpp"
#include "qeb2g/geodesy.hpp"
#include "qeb2g/tle.hpp"

namespace qeb2g::python {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The per-row inputs of a field: its time and the external model's inputs.
struct FieldInputs {
  const char* function;
  Column t, level, pdyn, dst, by, bz;
  std::size_t rows;      // with the positions' rows
  bool scalar;           // every input one value
  field::Model base;

  FieldInputs(const char* f, std::size_t point_rows, bool single_point,
              const py::object& days1950, int internal, int external, const py::object& lv,
              const py::object& pd, const py::object& ds, const py::object& y,
              const py::object& z, const char* points_name)
      : function(f),
        t(column(days1950, f, "days1950")),
        level(column(lv, f, "level")),
        pdyn(column(pd, f, "pdyn")),
        dst(column(ds, f, "dst")),
        by(column(y, f, "by_imf")),
        bz(column(z, f, "bz_imf")) {
    if (internal < 0 || internal > 1 || external < 0 || external > 3)
      throw py::value_error(std::string(f) + ": unknown internal or external model");
    rows = common_rows(f, {point_rows, t.rows, level.rows, pdyn.rows, dst.rows, by.rows, bz.rows},
                       {points_name, "days1950", "level", "pdyn", "dst", "by_imf", "bz_imf"});
    scalar = single_point && t.scalar && level.scalar && pdyn.scalar && dst.scalar &&
             by.scalar && bz.scalar;
    base.internal = static_cast<field::Internal>(internal);
    base.external = static_cast<field::External>(external);
  }

  // Row i's model and time, for comparing with the row before.
  struct Key {
    double t, level;
    float p[4];
  };
  Key key(std::size_t i) const {
    Key k{};
    k.t = t[i];
    k.level = level[i];
    k.p[0] = static_cast<float>(pdyn[i]);
    k.p[1] = static_cast<float>(dst[i]);
    k.p[2] = static_cast<float>(by[i]);
    k.p[3] = static_cast<float>(bz[i]);
    return k;
  }
  field::Field build(const Key& k) const {
    field::Model m = base;
    m.level = k.level;
    m.t96 = {k.p[0], k.p[1], k.p[2], k.p[3]};
    return field::Field::at_mjd(m, k.t);
  }
};

// Evaluates `each(field, i)` over the rows, a field built once per run of
// rows of the same time and inputs.  When it changes the external models'
// caches are restored (each range starts with them restored), so every row
// answers as a thread that computed rows of its own inputs only.
template <class Each>
void by_field(const FieldInputs& in, int threads, const Each& each) {
  for_rows(in.rows, thread_count(threads), [&](std::size_t begin, std::size_t end) {
    std::optional<field::Field> f;
    FieldInputs::Key built{};
    for (std::size_t i = begin; i < end; ++i) {
      const FieldInputs::Key k = in.key(i);
      if (!f || std::memcmp(&k, &built, sizeof k) != 0) {
        f.emplace(in.build(k));
        built = k;
      }
      each(*f, i);
    }
  });
}

py::object field_gsm(const py::object& pos, const py::object& days1950, int internal,
                     int external, const py::object& level, const py::object& pdyn,
                     const py::object& dst, const py::object& by_imf, const py::object& bz_imf,
                     int part, int threads, bool with_status) {
  const char* f = "field_gsm";
  const Points p = points(pos, f, "pos");
  const FieldInputs in(f, p.rows, p.single, days1950, internal, external, level, pdyn, dst,
                       by_imf, bz_imf, "pos");
  py::array_t<double> out = vectors(in.rows, in.scalar);
  RowStatus status(in.rows, in.scalar);
  double* o = out.mutable_data();
  int* st = status.data();
  by_field(in, threads, [&](const field::Field& fl, std::size_t i) {
    const double* x = p[i];
    const field::Vec3 v = {x[0], x[1], x[2]};
    const field::Vec3 b = part == 1 ? fl.internal_gsm(v) : part == 2 ? fl.external_gsm(v) : fl.gsm(v);
    for (int k = 0; k < 3; ++k) o[3 * i + k] = b[k];
    st[i] = geodesy::point_status(geodesy::below_surface_re(v), b);
  });
  return status.finish(out, with_status, "magnetic_field");
}

// The footprint arrays of one end.
py::dict footprints(const std::vector<field::Footprint>& feet, bool single) {
  const std::size_t n = feet.size();
  py::array_t<double> geo = vectors(n, single), lat = values(n, single), lon = values(n, single),
                      glat = values(n, single), h = values(n, single);
  for (std::size_t i = 0; i < n; ++i) {
    const field::Footprint& fp = feet[i];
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

py::dict trace_at(const py::object& start, const py::object& days1950, int internal, int external,
                  const py::object& level, const py::object& pdyn, const py::object& dst,
                  const py::object& by_imf, const py::object& bz_imf, const py::dict& options,
                  int threads) {
  const char* f = "trace_field_lines";
  const Points p = points(start, f, "start");
  const FieldInputs in(f, p.rows, p.single, days1950, internal, external, level, pdyn, dst,
                       by_imf, bz_imf, "start");
  const trace::TraceOptions opt = trace_options(options);
  check_rows(f, opt, in.pdyn, in.bz, in.rows);
  std::vector<trace::FieldLine> lines(in.rows);
  std::vector<field::Footprint> north(in.rows), south(in.rows);
  by_field(in, threads, [&](const field::Field& fl, std::size_t i) {
    const double* x = p[i];
    const field::Line line =
        field::trace_line(fl, {x[0], x[1], x[2]}, row_options(opt, in.pdyn[i], in.bz[i]));
    lines[i] = line.line;
    north[i] = line.north;
    south[i] = line.south;
  });
  py::dict out = lines_dict(lines, in.scalar);
  out["north_foot"] = footprints(north, in.scalar);
  out["south_foot"] = footprints(south, in.scalar);
  return out;
}

py::dict satellite_footprints(const std::vector<tle::ElementSet>& sets,
                              const py::object& days1950, int internal, int external,
                              double level, double pdyn, double dst, double by_imf,
                              double bz_imf, const py::dict& options, int threads) {
  const char* f = "satellite_footprints";
  const Column t = column(days1950, f, "days1950");
  if (internal < 0 || internal > 1 || external < 0 || external > 3)
    throw py::value_error(std::string(f) + ": unknown internal or external model");
  field::Model model;
  model.internal = static_cast<field::Internal>(internal);
  model.external = static_cast<field::External>(external);
  model.level = level;
  model.t96 = {static_cast<float>(pdyn), static_cast<float>(dst), static_cast<float>(by_imf),
               static_cast<float>(bz_imf)};
  const trace::TraceOptions opt = row_options(trace_options(options), pdyn, bz_imf);
  if (const char* why = trace::check_magnetopause(opt))
    throw py::value_error(std::string(f) + ": " + why);
  const tle::Timeline timeline(sets);
  const std::size_t n = t.rows;
  std::vector<double> mjd(n);
  for (std::size_t i = 0; i < n; ++i) mjd[i] = t[i];
  std::vector<field::SatelliteFootprint> out(n);
  // Each time's footprint depends on that time alone (the core's batch is
  // bit-identical to one time at a time): the shared row loop, so that a
  // call can be interrupted and threads=1 runs on the calling thread.
  for_rows(n, thread_count(threads), [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i)
      out[i] = field::satellite_footprint(timeline, mjd[i], model, opt);
  });
  std::vector<trace::FieldLine> lines(n);
  std::vector<field::Footprint> north(n), south(n);
  py::array_t<double> gsm = vectors(n, t.scalar);
  py::array_t<int> error = t.scalar ? py::array_t<int>(std::vector<py::ssize_t>{})
                                    : py::array_t<int>(static_cast<py::ssize_t>(n));
  for (std::size_t i = 0; i < n; ++i) {
    lines[i] = out[i].line.line;
    north[i] = out[i].line.north;
    south[i] = out[i].line.south;
    for (int k = 0; k < 3; ++k) gsm.mutable_data()[3 * i + k] = out[i].gsm[k];
    error.mutable_data()[i] = out[i].error;
  }
  py::dict d = lines_dict(lines, t.scalar);
  d["north_foot"] = footprints(north, t.scalar);
  d["south_foot"] = footprints(south, t.scalar);
  d["gsm"] = gsm;
  d["error"] = error;
  return d;
}

}  // namespace

void init_field(py::module_& m) {
  using namespace pybind11::literals;
  m.def("field_gsm", &field_gsm, "pos"_a, "days1950"_a, "internal"_a, "external"_a, "level"_a,
        "pdyn"_a, "dst"_a, "by_imf"_a, "bz_imf"_a, "part"_a = 0, "threads"_a = 1,
        "status"_a = false,
        "The field (nT, GSM) at GSM positions (RE) at a time: internal + external.");
  m.def("trace_at", &trace_at, "start"_a, "days1950"_a, "internal"_a, "external"_a, "level"_a,
        "pdyn"_a, "dst"_a, "by_imf"_a, "bz_imf"_a, "options"_a, "threads"_a = 1,
        "Field lines of the field at a time through GSM start points (RE), with footprints.");
  m.def("satellite_footprints", &satellite_footprints, "sets"_a, "days1950"_a, "internal"_a,
        "external"_a, "level"_a, "pdyn"_a, "dst"_a, "by_imf"_a, "bz_imf"_a, "options"_a,
        "threads"_a = 1,
        "A satellite's GSM positions (RE) and the footprints of the lines through them.");
}

}  // namespace qeb2g::python
