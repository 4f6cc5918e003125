// WGS84 geodetic positions and the look angles of a ground station.
#include "common.hpp"
#include "qeb2g/geodesy.hpp"

namespace qeb2g::python {
namespace {

// Converts positions between WGS84 geodetic and geocentric form and computes the look angles from
// one ground station to many targets. Each wrapper reads its inputs, allocates the output arrays,
// then lets ranges of rows fill them through raw pointers. Rows are independent and nothing is
// cached between them, so neither their order nor the number of threads matters to the values. The
// station is built once, ahead of the loop, and is only read by the rows.
py::array geodetic_to_geo(const py::object& lat, const py::object& lon, const py::object& height,
                          int threads) {
  const char* f = "geodetic_to_geo";
  const Column a = column(lat, f, "lat_deg"), b = column(lon, f, "lon_deg"),
               c = column(height, f, "height_km");
  const std::size_t n =
      common_rows(f, {a.rows, b.rows, c.rows}, {"lat_deg", "lon_deg", "height_km"});
  // The result is a single vector only if all three coordinates are scalars: an array of latitudes
  // at one fixed longitude and height still gives a row per latitude.
  py::array_t<double> out = vectors(n, a.scalar && b.scalar && c.scalar);
  double* o = out.mutable_data();
  for_rows(n, thread_count(threads), [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      const geodesy::Vec3 r = geodesy::geodetic_to_geo({a[i], b[i], c[i]});
      for (int k = 0; k < 3; ++k) o[3 * i + k] = r[k];
    }
  });
  return out;
}

py::tuple geo_to_geodetic(const py::object& r, int threads) {
  const Points p = points(r, "geo_to_geodetic", "r");
  // The inverse takes one position array apart into three arrays of equal length, so row i of each
  // belongs to the same point.
  py::array_t<double> lat = values(p.rows, p.single), lon = values(p.rows, p.single),
                      h = values(p.rows, p.single);
  double *a = lat.mutable_data(), *b = lon.mutable_data(), *c = h.mutable_data();
  for_rows(p.rows, thread_count(threads), [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      const double* x = p[i];
      const geodesy::Geodetic g = geodesy::geo_to_geodetic({x[0], x[1], x[2]});
      a[i] = g.lat_deg;
      b[i] = g.lon_deg;
      c[i] = g.height_km;
    }
  });
  return py::make_tuple(lat, lon, h);
}

// The station's coordinates are plain numbers, one station per call, while r and v vary by row.
py::tuple look_angles(double lat, double lon, double height, const py::object& r,
                      const py::object& v, int threads) {
  const char* f = "look_angles";
  const Points pr = points(r, f, "r_geo"), pv = points(v, f, "v_geo");
  const std::size_t n = common_rows(f, {pr.rows, pv.rows}, {"r_geo", "v_geo"});
  const bool single = pr.single && pv.single;
  // latitude_error returns null for an accepted latitude and the words of the refusal otherwise.
  // The test comes before the station is built from the value.
  if (const char* refused = geodesy::latitude_error(lat))
    raise_input(f, "{0}: " + literal(refused), {"station"});
  const geodesy::Station station({lat, lon, height});
  // A deep station draws a warning, not an error, and the angles are still computed. The test
  // depends on the station alone, so it stands outside the row loop and warns at most once per
  // call.
  if (geodesy::below_surface_km(station.position_geo())) {
    Capture capture;
    capture.add("look_angles: the station lies more than 20 km below the Earth's surface\n");
    capture.warn();
  }
  py::array_t<double> az = values(n, single), el = values(n, single), range = values(n, single),
                      rate = values(n, single);
  double *a = az.mutable_data(), *e = el.mutable_data(), *d = range.mutable_data(),
         *q = rate.mutable_data();
  for_rows(n, thread_count(threads), [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      const double *x = pr[i], *u = pv[i];
      // Position and velocity of a target are both needed here: the range rate cannot be had from
      // the position alone.
      const geodesy::Look look = station.look_geo({x[0], x[1], x[2]}, {u[0], u[1], u[2]});
      a[i] = look.azimuth_deg;
      e[i] = look.elevation_deg;
      d[i] = look.range_km;
      q[i] = look.range_rate_km_s;
    }
  });
  return py::make_tuple(az, el, range, rate);
}

}  // namespace

void init_geodesy(py::module_& m) {
  using namespace pybind11::literals;
  m.def("geodetic_to_geo", &geodetic_to_geo, "lat_deg"_a, "lon_deg"_a, "height_km"_a,
        "threads"_a = 1, "WGS84 geodetic (deg, deg, km) -> GEO position (km).");
  m.def("geo_to_geodetic", &geo_to_geodetic, "r"_a, "threads"_a = 1,
        "GEO position (km) -> WGS84 geodetic (lat deg, lon deg, height km).");
  m.def("look_angles", &look_angles, "lat_deg"_a, "lon_deg"_a, "height_km"_a, "r_geo"_a,
        "v_geo"_a, "threads"_a = 1,
        "Azimuth, elevation (deg), range (km), range rate (km/s) from a WGS84 station.");
}

}  // namespace qeb2g::python
