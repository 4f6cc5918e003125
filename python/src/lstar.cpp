// Radiation-belt coordinates of particles in the field of one time.
#include <cmath>
#include <optional>
#include <vector>

#include "common.hpp"
#include "qeb2g/field.hpp"
#include "qeb2g/lstar.hpp"

namespace qeb2g::python {
namespace {

py::dict lstar_coordinates(const py::object& pos, double days1950, int internal, int external,
                           double level, double pdyn, double dst, double by_imf, double bz_imf,
                           const py::object& alpha, bool geo, bool want_lstar, int mlt_lines,
                           int igrf_degree, double igrf_year, int threads) {
  const char* f = "lstar_coordinates";
  if (internal < 0 || internal > 1 || external < 0 || external > 3)
    throw py::value_error("lstar_coordinates: unknown internal or external model");
  const Points p = points(pos, f, "pos");
  const Column a = column(alpha, f, "alpha");
  const std::size_t n = common_rows(f, {p.rows, a.rows}, {"pos", "alpha"});
  field::Model model;
  model.internal = static_cast<field::Internal>(internal);
  model.external = static_cast<field::External>(external);
  model.level = level;
  model.t96 = {static_cast<float>(pdyn), static_cast<float>(dst), static_cast<float>(by_imf),
               static_cast<float>(bz_imf)};
  const field::Field fld = field::Field::at_mjd(model, days1950);
  std::optional<lstar::Source> src;
  if (igrf_degree > 0 || std::isfinite(igrf_year)) {
    if (model.internal != field::Internal::igrf)
      throw py::value_error("lstar_coordinates: igrf_degree and igrf_year take internal='igrf'");
    const double year = std::isfinite(igrf_year) ? igrf_year : igrf::decimal_year(days1950);
    src.emplace(fld, igrf::Igrf(igrf::Model::igrf14(), year, igrf_degree));
  } else {
    src.emplace(fld);
  }
  lstar::Options opt;
  opt.lstar = want_lstar;
  opt.mlt_lines = mlt_lines;
  std::vector<lstar::Vec3> x(n);
  std::vector<double> al(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double* q = p[i];
    x[i] = geo ? src->geo_to_gsm({q[0], q[1], q[2]}) : lstar::Vec3{q[0], q[1], q[2]};
    al[i] = a[i];
  }
  std::vector<lstar::Result> res(n);
  int status;
  {
    py::gil_scoped_release unlocked;
    status = lstar::compute(*src, x, al, opt, res, thread_count(threads));
    if (status == -1)
      for (std::size_t i = 0; i < n; ++i) res[i] = lstar::compute(*src, x[i], al[i], opt);
  }
  py::array_t<int> st(n);
  py::array_t<long> ev(n);
  const char* names[] = {"blocal", "bmirror", "bmin", "i", "k", "lm", "lstar", "mlt"};
  std::vector<py::array_t<double>> cols;
  for (std::size_t c = 0; c < 8; ++c) cols.emplace_back(n);
  py::array_t<double> bmin_gsm({n, std::size_t{3}}), north({n, std::size_t{3}}),
      south({n, std::size_t{3}});
  for (std::size_t i = 0; i < n; ++i) {
    const lstar::Result& r = res[i];
    st.mutable_data()[i] = static_cast<int>(r.status);
    ev.mutable_data()[i] = r.evaluations;
    const double v[8] = {r.blocal, r.bmirror, r.bmin, r.i, r.k, r.lm, r.lstar, r.mlt};
    for (std::size_t c = 0; c < 8; ++c) cols[c].mutable_data()[i] = v[c];
    for (int k = 0; k < 3; ++k) {
      bmin_gsm.mutable_data()[3 * i + k] = r.bmin_gsm[k];
      north.mutable_data()[3 * i + k] = r.mirror_north[k];
      south.mutable_data()[3 * i + k] = r.mirror_south[k];
    }
  }
  py::dict d;
  d["status"] = st;
  d["evaluations"] = ev;
  for (std::size_t c = 0; c < 8; ++c) d[names[c]] = cols[c];
  d["bmin_gsm"] = bmin_gsm;
  d["mirror_north"] = north;
  d["mirror_south"] = south;
  d["moment"] = src->moment();
  return d;
}

}  // namespace

void init_lstar(py::module_& m) {
  using namespace pybind11::literals;
  m.def("lstar_coordinates", &lstar_coordinates, "pos"_a, "days1950"_a, "internal"_a,
        "external"_a, "level"_a, "pdyn"_a, "dst"_a, "by_imf"_a, "bz_imf"_a, "alpha"_a,
        "geo"_a = false, "lstar"_a = true, "mlt_lines"_a = 10, "igrf_degree"_a = 0,
        "igrf_year"_a = std::nan(""), "threads"_a = 1,
        "Radiation-belt coordinates (Bmirror, I, K, Lm, L*) of particles at one time.");
  py::list names;
  for (int s = 0; s <= static_cast<int>(lstar::Status::model_refused); ++s)
    names.append(lstar::name(static_cast<lstar::Status>(s)));
  m.attr("LSTAR_STATUS") = names;
}

}  // namespace qeb2g::python
