// SM position <-> altitude, magnetic latitude and local time; the 1987 and
// 1989 external field models.
#include "common.hpp"
#include "mag/levels.hpp"
#include "qeb2g/geodesy.hpp"
#include "qeb2g/magcoords.hpp"
#include "qeb2g/t87.hpp"
#include "qeb2g/t89.hpp"
#include "surface.hpp"

namespace qeb2g::python {
namespace {

// Rows are converted independently into three arrays, and each row's status is set in the same
// pass. Threads write through raw pointers taken beforehand, each to its own rows.
py::object sm_to_mlat(const py::object& sm, int threads, bool with_status) {
  const Points p = points(sm, "sm_to_mlat", "sm");
  py::array_t<double> alt = values(p.rows, p.single), lat = values(p.rows, p.single),
                      lt = values(p.rows, p.single);
  RowStatus status(p.rows, p.single);
  double *a = alt.mutable_data(), *b = lat.mutable_data(), *c = lt.mutable_data();
  int* st = status.data();
  for_rows(p.rows, thread_count(threads), [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      mag::sm_to_mlat(p[i], a[i], b[i], c[i]);
      const double* x = p[i];
      // The status joins two tests: the surface test looks at the SM position given, the other
      // argument is the computed triple.
      st[i] = geodesy::point_status(geodesy::below_surface_re({x[0], x[1], x[2]}),
                                    {a[i], b[i], c[i]});
    }
  });
  // This comes after the loop because finish() counts over all rows. With with_status the caller
  // gets (alt, lat, lt, status), a flat tuple of four.
  return status.finish(py::make_tuple(alt, lat, lt), with_status, "sm_to_mlat");
}

// A latitude or altitude the library refuses raises an error before anything is computed, while a
// problem of the resulting position only sets that row's status.
py::object mlat_to_sm(const py::object& altitude, const py::object& latitude,
                      const py::object& local_time, int threads, bool with_status) {
  const char* f = "mlat_to_sm";
  const Column a = column(altitude, f, "altitude"), b = column(latitude, f, "latitude"),
               c = column(local_time, f, "local_time");
  const std::size_t n = common_rows(f, {a.rows, b.rows, c.rows},
                                    {"altitude", "latitude", "local_time"});
  // Latitude is tested before altitude, so when both are wrong the error names the latitude, even
  // if the bad altitude is in an earlier row.
  refuse_rows(b, n, f, geodesy::latitude_error);
  refuse_rows(a, n, f, geodesy::altitude_error);
  // The result has the shape of one vector only if all three inputs are scalars; one array among
  // them, even of length 1, keeps the row dimension.
  py::array_t<double> out = vectors(n, a.scalar && b.scalar && c.scalar);
  RowStatus status(n, a.scalar && b.scalar && c.scalar);
  double* o = out.mutable_data();
  int* st = status.data();
  for_rows(n, thread_count(threads), [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      mag::mlat_to_sm(a[i], b[i], c[i], o + 3 * i);
      const geodesy::Vec3 x{o[3 * i], o[3 * i + 1], o[3 * i + 2]};
      // In this direction the SM position is the output, so the same vector serves both the
      // surface test and the other argument.
      st[i] = geodesy::point_status(geodesy::below_surface_re(x), x);
    }
  });
  return status.finish(out, with_status, f);
}

// A 1987/1989 model over rows: each row gets the field of its own level's
// coefficients, made again whenever a row's level differs from the row
// before, which for one level over all rows is the batch API's result.
template <class Level>
py::array tilt_model(Level (*level_of)(double), int (*model)(const Level&, const double[3], double, double, double[3]),
                     const char* f, const py::object& pos, const py::object& level, const py::object& sps,
                     const py::object& cps, int threads) {
  const Points p = points(pos, f, "pos");
  const Column l = column(level, f, "level"), s = column(sps, f, "sps"), c = column(cps, f, "cps");
  const std::size_t n = common_rows(f, {p.rows, l.rows, s.rows, c.rows},
                                    {"pos", "level", "sps", "cps"});
  py::array_t<double> out = vectors(n, p.single && l.scalar && s.scalar && c.scalar);
  double* o = out.mutable_data();
  for_rows(n, thread_count(threads), [&](std::size_t begin, std::size_t end) {
    // Each range of rows starts with coefficients of its own, so threads share none and the result
    // does not depend on where the rows are split.
    Level coefficients = level_of(l[begin]);
    // Levels 2, 2, 3, 3 in one range call level_of at rows 0 and 2 only. A NaN differs from
    // itself, so a run of NaN levels calls it at every row.
    for (std::size_t i = begin; i < end; ++i) {
      // -0.0 and 0.0 are the same level; a NaN level gives NaN whatever.
      if (i > begin && l.rows > 1 && !(l[i] == l[i - 1])) coefficients = level_of(l[i]);
      model(coefficients, p[i], s[i], c[i], o + 3 * i);
    }
  });
  return out;
}

py::array t87_field(const py::object& pos, const py::object& level, const py::object& sps,
                    const py::object& cps, int threads) {
  // Level is deduced from both function pointers, so a level function paired with a field function
  // of another coefficient type would not compile.
  return tilt_model(mag::t87_level, mag::t87_field, "t87_field", pos, level, sps, cps, threads);
}

py::array t89_field(const py::object& pos, const py::object& level, const py::object& sps,
                    const py::object& cps, int threads) {
  return tilt_model(mag::t89_level, mag::t89_field, "t89_field", pos, level, sps, cps, threads);
}

}  // namespace

// The status arguments default to false, which leaves the status array out of the result; finish()
// still reports the flagged rows.
void init_mag(py::module_& m) {
  using namespace pybind11::literals;
  m.def("sm_to_mlat", &sm_to_mlat, "sm"_a, "threads"_a = 1, "status"_a = false,
        "SM position (RE) -> (altitude km, magnetic latitude deg, magnetic local time h).");
  m.def("mlat_to_sm", &mlat_to_sm, "altitude"_a, "latitude"_a, "local_time"_a, "threads"_a = 1,
        "status"_a = false,
        "(altitude km, magnetic latitude deg, magnetic local time h) -> SM position (RE).");
  m.def("t87_field", &t87_field, "pos"_a,
        "level"_a, "sps"_a, "cps"_a, "threads"_a = 1,
        "1987 external field (nT, GSM) at GSM positions (RE).");
  m.def("t89_field", &t89_field, "pos"_a,
        "level"_a, "sps"_a, "cps"_a, "threads"_a = 1,
        "1989 external field (nT, GSM) at GSM positions (RE).");
}

}  // namespace qeb2g::python
