// The IGRF main field over rows, each row at its own time.
#include <memory>
#include <optional>

#include "common.hpp"
#include "qeb2g/geodesy.hpp"
#include "qeb2g/igrf.hpp"
#include "surface.hpp"

namespace qeb2g::python {
namespace {

// Evaluates `each(field, i, out_row)` over the rows, the field of row i's
// year built once per run of rows of the same year (rows of one year share
// it; a field of one time is immutable and gives the same bits however
// often it is built).
template <class Each>
void by_year(std::size_t n, const Column& year, int threads, const Each& each) {
  // Each range keeps a field of its own, so threads never share or replace one another's.
  // Splitting a run of equal years between two ranges costs one extra build.
  for_rows(n, thread_count(threads), [&](std::size_t begin, std::size_t end) {
    std::optional<igrf::Igrf> field;
    for (std::size_t i = begin; i < end; ++i) {
      // Only the latest field is kept: years 2000, 2000, 2010, 2000 build at rows 0, 2 and 3. The
      // comparison uses the field's own year(), so it relies on that being the value passed in;
      // any other value would cost a build per row, not a wrong result.
      const double y = year[i];
      // Bitwise comparison: a NaN year builds its (invalid) field each time.
      if (!field || !(field->year() == y)) field.emplace(y);
      // The reference holds for this call only, since the next change of year destroys the field
      // in place. A callback must copy out what it needs.
      each(*field, i);
    }
  });
}

py::array decimal_year(const py::object& days1950, int threads) {
  const Column t = column(days1950, "decimal_year", "days1950");
  py::array_t<double> out = values(t.rows, t.scalar);
  double* o = out.mutable_data();
  // No field is needed for the calendar conversion, so the rows go straight to for_rows instead of
  // through by_year.
  for_rows(t.rows, thread_count(threads), [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) o[i] = igrf::decimal_year(t[i]);
  });
  return out;
}

py::object field_geo(const py::object& r, const py::object& year, int threads, bool with_status) {
  const char* f = "igrf_geo";
  const Points p = points(r, f, "r");
  const Column y = column(year, f, "year");
  const std::size_t n = common_rows(f, {p.rows, y.rows}, {"r", "year"});
  py::array_t<double> out = vectors(n, p.single && y.scalar);
  // The status rows are made with the same count and scalar flag as the field, so the two results
  // match in shape.
  RowStatus status(n, p.single && y.scalar);
  double* o = out.mutable_data();
  int* st = status.data();
  by_year(n, y, threads, [&](const igrf::Igrf& field, std::size_t i) {
    const double* x = p[i];
    const igrf::Vec3 b = field.field_geo({x[0], x[1], x[2]});
    for (int k = 0; k < 3; ++k) o[3 * i + k] = b[k];
    // The status is worked out from the point's depth and the computed field, whether or not the
    // caller asked for it; with_status comes into play only in finish, after all rows are done.
    st[i] = geodesy::point_status(geodesy::below_surface_km({x[0], x[1], x[2]}), b);
  });
  return status.finish(out, with_status, f);
}

// field_spherical and field_geodetic: three per-row coordinates, with the
// check of their angles and distance, and the geocentric position of a row.
struct Form {
  // A pointer to a member function: it lets one row loop serve both coordinate forms. Its three
  // arguments are the row's coordinates in the order of the names array.
  igrf::Vec3 (igrf::Igrf::*method)(double, double, double) const;
  // The checks belong to the first and second coordinate, and a null pointer means that the
  // coordinate is not checked.
  const char* (*check_a)(double);
  const char* (*check_b)(double);
  // Used for the depth test alone; the field itself is computed from the coordinates as given.
  igrf::Vec3 (*position_km)(double, double, double);
};

py::object field_of_three(const char* f, const Form& form, const char* const names[3],
                          const py::object& a, const py::object& b, const py::object& c,
                          const py::object& year, int threads, bool with_status) {
  const Column ca = column(a, f, names[0]), cb = column(b, f, names[1]),
               cc = column(c, f, names[2]), y = column(year, f, "year");
  const std::size_t n = common_rows(f, {ca.rows, cb.rows, cc.rows, y.rows},
                                    {names[0], names[1], names[2], "year"});
  // The columns are checked ahead of the row loop, before output is allocated or a field is built.
  if (form.check_a) refuse_rows(ca, n, f, form.check_a);
  if (form.check_b) refuse_rows(cb, n, f, form.check_b);
  const bool scalar = ca.scalar && cb.scalar && cc.scalar && y.scalar;
  py::array_t<double> out = vectors(n, scalar);
  RowStatus status(n, scalar);
  double* o = out.mutable_data();
  int* st = status.data();
  by_year(n, y, threads, [&](const igrf::Igrf& field, std::size_t i) {
    // The inner parentheses are required, because a call binds more tightly than the .* operator.
    const igrf::Vec3 v = (field.*form.method)(ca[i], cb[i], cc[i]);
    for (int k = 0; k < 3; ++k) o[3 * i + k] = v[k];
    st[i] = geodesy::point_status(
        geodesy::below_surface_km(form.position_km(ca[i], cb[i], cc[i])), v);
  });
  return status.finish(out, with_status, f);
}

// The geocentric position of a row, km: for the spherical form its distance
// alone (on the x axis) is what the check reads.
igrf::Vec3 spherical_position(double r, double, double) { return {r, 0, 0}; }
// On an ellipsoid the distance from the centre does not tell the depth by itself, as it does for
// the spherical form's check, so the full conversion is done here.
igrf::Vec3 geodetic_position(double lat, double lon, double h) {
  return geodesy::geodetic_to_geo({lat, lon, h});
}
// The order is tied to spherical_names: the distance check goes with r_km, the colatitude check
// with colat_deg. Swapping either list alone would test the wrong column.
constexpr Form spherical_form{&igrf::Igrf::field_spherical, geodesy::distance_error,
                              geodesy::colatitude_error, spherical_position};
// The null second check leaves the longitude unchecked; only the latitude is tested.
constexpr Form geodetic_form{&igrf::Igrf::field_geodetic, geodesy::latitude_error, nullptr,
                             geodetic_position};

// Pole and strength depend on the year alone, so there is no position to match rows with and no
// point status to return.
py::tuple dipole(const py::object& year, int threads) {
  const Column y = column(year, "igrf_dipole", "year");
  py::array_t<double> axis = vectors(y.rows, y.scalar), strength = values(y.rows, y.scalar);
  double *a = axis.mutable_data(), *s = strength.mutable_data();
  by_year(y.rows, y, threads, [&](const igrf::Igrf& field, std::size_t i) {
    const igrf::Vec3 v = field.dipole_axis();
    for (int k = 0; k < 3; ++k) a[3 * i + k] = v[k];
    s[i] = field.dipole_strength();
  });
  return py::make_tuple(axis, strength);
}

// These names label the columns in messages and fix the order in which coordinates reach the
// Form's method and checks.
constexpr const char* spherical_names[3] = {"r_km", "colat_deg", "lon_deg"};
constexpr const char* geodetic_names[3] = {"lat_deg", "lon_deg", "height_km"};

}  // namespace

void init_igrf(py::module_& m) {
  using namespace pybind11::literals;
  m.def("decimal_year", &decimal_year, "days1950"_a, "threads"_a = 1,
        "Decimal years (UT, Gregorian) of times in days since 1950.");
  m.def("igrf_geo", &field_geo, "r"_a, "year"_a, "threads"_a = 1, "status"_a = false,
        "IGRF-14 main field (nT, GEO) at GEO positions (km).");
  // The lambda binds the form and its names, so Python sees only the coordinates and options;
  // pybind11 has no conversion for Form.
  m.def(
      "igrf_spherical",
      [](const py::object& r, const py::object& colat, const py::object& lon,
         const py::object& year, int threads, bool with_status) {
        return field_of_three("igrf_spherical", spherical_form, spherical_names, r, colat, lon,
                              year, threads, with_status);
      },
      "r_km"_a, "colat_deg"_a, "lon_deg"_a, "year"_a, "threads"_a = 1, "status"_a = false,
      "IGRF-14 (B_r, B_theta, B_phi), nT, at geocentric spherical positions.");
  // Here latitude comes first and the height last, whereas the spherical binding begins with the
  // distance.
  m.def(
      "igrf_geodetic",
      [](const py::object& lat, const py::object& lon, const py::object& h,
         const py::object& year, int threads, bool with_status) {
        return field_of_three("igrf_geodetic", geodetic_form, geodetic_names, lat, lon, h, year,
                              threads, with_status);
      },
      "lat_deg"_a, "lon_deg"_a, "height_km"_a, "year"_a, "threads"_a = 1, "status"_a = false,
      "IGRF-14 (north, east, down), nT, at WGS84 geodetic positions.");
  m.def("igrf_dipole", &dipole, "year"_a, "threads"_a = 1,
        "IGRF-14 northern geomagnetic pole (unit vector, GEO) and dipole strength B0 (nT).");
}

}  // namespace qeb2g::python
