// Radiation-belt coordinates of particles in the field of their times.
#include <cmath>
#include <optional>
#include <vector>

#include <pybind11/stl.h>

#include "common.hpp"
#include "model_rows.hpp"
#include "qeb2g/field.hpp"
#include "qeb2g/lstar.hpp"

namespace qeb2g::python {
namespace {

// The field of one time and the source over it.
class Setup {
 public:
  // The field of the time is built first, since both forms of the source are made from it. A
  // degree of 0 with a NaN year takes the source from the field alone; a positive degree or a
  // finite year gives the source an IGRF of its own.
  Setup(const char* f, double days1950, const field::Model& model, int igrf_degree,
        double igrf_year)
      : field_(field::Field::at_days1950(model, days1950)) {
    if (igrf_degree > 0 || std::isfinite(igrf_year)) {
      if (model.internal != field::Internal::igrf)
        throw py::value_error(std::string(f) + ": igrf_degree and igrf_year take internal='igrf'");
      // A degree without a year takes the year of the setup's own time. A year without a degree
      // passes the degree on as it is, so igrf_year=2000 with the default igrf_degree gives Igrf
      // the pair (2000, 0).
      const double year = std::isfinite(igrf_year) ? igrf_year : igrf::decimal_year(days1950);
      source_.emplace(field_, igrf::Igrf(igrf::Model::igrf14(), year, igrf_degree));
    } else {
      source_.emplace(field_);
    }
  }
  // The source is built from this object's own field_, so a copy would hold a source made from
  // another object's field. Deleting the copy constructor also leaves no implicit move.
  Setup(const Setup&) = delete;
  // The dereference needs no check: the constructor either fills source_ in one of its two
  // branches or throws.
  const lstar::Source& source() const { return *source_; }

 private:
  field::Field field_;
  // Optional because the constructor's body chooses how to build it. It stays declared after
  // field_, so that it is destroyed before the field it was made from.
  std::optional<lstar::Source> source_;
};

// The one model of a call (scalar parameters), checked by the library.
field::Model model_of(const char* f, const std::string& internal, const std::string& external,
                      const py::dict& params) {
  ModelRows rows(f, internal, external, "none", params);
  // An array of one element passes this test, because per_row() looks at the row count and not at
  // the shape; an empty array is refused.
  if (rows.per_row())
    throw py::value_error(std::string(f) + ": " + rows.rows_name() +
                          ": the model's parameters are one value for all rows here");
  // One row is enough, as no parameter varies. The model is returned by value, since check() gives
  // a reference into the local rows.
  return rows.check(1);
}

// There are two paths: one time for all rows makes a single setup and hands the rows to the batch
// compute, while a time per row makes a setup for each row. Both fill res, which is copied into
// the arrays at the end.
py::dict lstar_coordinates(const py::object& pos, const py::object& days1950,
                           const std::string& internal, const std::string& external,
                           const py::dict& params, const py::object& alpha, int frame, bool want_lstar, int mlt_lines,
                           int igrf_degree, double igrf_year, int threads) {
  const char* f = "lstar_coordinates";
  const Points p = points(pos, f, "pos");
  const Column a = column(alpha, f, "alpha");
  const Column t = column(days1950, f, "time");
  const std::size_t n = common_rows(f, {p.rows, a.rows, t.rows}, {"pos", "alpha", "time"});
  // The field of the first time (and the check of the model's arguments).
  const field::Model model = model_of(f, internal, external, params);
  // With a time per row this setup gives no results, but a wrong mix of internal and IGRF
  // arguments is then raised here, before the row loop starts.
  const Setup setup(f, t[0], model, igrf_degree, igrf_year);
  lstar::Options opt;
  opt.lstar = want_lstar;
  opt.mlt_lines = mlt_lines;
  // A row's position in GSM, with the frames of its source.
  const auto gsm = [&](const lstar::Source& src, std::size_t i) {
    const double* q = p[i];
    // Frame 2 is geodetic and 1 is GEO; other values take the position as GSM already. The source
    // is an argument because the conversion has to use the frames of the row's own time.
    return frame == 2   ? src.geodetic_to_gsm(q[0], q[1], q[2])
           : frame == 1 ? src.geo_to_gsm({q[0], q[1], q[2]})
                        : lstar::Vec3{q[0], q[1], q[2]};
  };
  std::vector<lstar::Result> res(n);
  // M: one value for one time, else one per row.
  py::array_t<double> moment = values(t.rows == 1 ? 1 : n, t.rows == 1);
  if (t.rows == 1) {
    const lstar::Source* src = &setup.source();
    // The batch call takes plain vectors, so positions are converted and a single alpha is spread
    // over the n rows while the interpreter lock is still held.
    std::vector<lstar::Vec3> x(n);
    std::vector<double> al(n);
    for (std::size_t i = 0; i < n; ++i) {
      x[i] = gsm(*src, i);
      al[i] = a[i];
    }
    py::gil_scoped_release unlocked;
    const int status = lstar::compute(*src, x, al, opt, res, thread_count(threads));
    // On -1 the rows are computed again one by one on this thread with the single-particle
    // overload, overwriting whatever res holds.
    if (status == -1)
      for (std::size_t i = 0; i < n; ++i) res[i] = lstar::compute(*src, x[i], al[i], opt);
    moment.mutable_data()[0] = src->moment();
  } else {
    // A time per row (a satellite's orbit): each row in the field of its
    // own time, as one call at that time computes it.
    double* m = moment.mutable_data();
    for_rows(n, thread_count(threads), [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) {
        // Built inside the loop, so threads share no setup. With a NaN igrf_year and a positive
        // degree each row takes the decimal year of its own time; a finite igrf_year is the same
        // for all rows.
        const Setup row(f, t[i], model, igrf_degree, igrf_year);
        res[i] = lstar::compute(row.source(), gsm(row.source(), i), a[i], opt);
        m[i] = row.source().moment();
      }
    });
  }
  // The arrays are made after both paths have ended, when the interpreter lock is held again. They
  // keep the row dimension even for one particle, with shapes (1,) and (1, 3).
  py::array_t<int> st(n);
  py::array_t<long> ev(n);
  // The order must match that of v in the loop below, as column c is stored under names[c]; a new
  // quantity changes both lists and each count of 8.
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
  d["moment"] = moment;
  return d;
}


// The drift shell of one particle: its lines at mlt_lines MLTs.
py::dict lstar_drift_shell(const std::vector<double>& pos, double days1950,
                           const std::string& internal, const std::string& external,
                           const py::dict& params, double alpha, int frame, int mlt_lines, int igrf_degree,
                           double igrf_year) {
  const char* f = "lstar_drift_shell";
  if (pos.size() != 3) throw py::value_error("lstar_drift_shell: pos must be one position (3,)");
  const Setup setup(f, days1950, model_of(f, internal, external, params), igrf_degree,
                    igrf_year);
  const lstar::Source& src = setup.source();
  // Unlike lstar_coordinates, this leaves opt.lstar at the library's default.
  lstar::Options opt;
  opt.mlt_lines = mlt_lines;
  const lstar::Vec3 x = frame == 2   ? src.geodetic_to_gsm(pos[0], pos[1], pos[2])
                       : frame == 1 ? src.geo_to_gsm({pos[0], pos[1], pos[2]})
                                    : lstar::Vec3{pos[0], pos[1], pos[2]};
  std::vector<lstar::ShellLine> lines;
  lstar::Result r;
  {
    // The inner block gives the lock back before the arrays below are created, which needs it.
    py::gil_scoped_release unlocked;
    r = lstar::compute(src, x, alpha, opt, &lines);
  }
  // The arrays are sized by the lines compute delivered and not by mlt_lines, so a shell without
  // lines gives empty arrays.
  const std::size_t n = lines.size();
  py::array_t<double> mlt(n), lat(n), bmin(n), foot({n, std::size_t{3}}),
      minimum({n, std::size_t{3}}), minimum_sm({n, std::size_t{3}});
  for (std::size_t j = 0; j < n; ++j) {
    const lstar::ShellLine& l = lines[j];
    mlt.mutable_data()[j] = l.mlt;
    lat.mutable_data()[j] = l.foot_lat;
    bmin.mutable_data()[j] = l.bmin;
    const lstar::Vec3 sm = src.gsm_to_sm(l.bmin_gsm);
    for (int k = 0; k < 3; ++k) {
      foot.mutable_data()[3 * j + k] = l.foot_gsm[k];
      minimum.mutable_data()[3 * j + k] = l.bmin_gsm[k];
      minimum_sm.mutable_data()[3 * j + k] = sm[k];
    }
  }
  py::dict d;
  d["status"] = static_cast<int>(r.status);
  d["lm"] = r.lm;
  d["lstar"] = r.lstar;
  d["mlt"] = mlt;
  d["foot_lat"] = lat;
  d["foot_gsm"] = foot;
  d["bmin"] = bmin;
  d["bmin_gsm"] = minimum;
  d["bmin_sm"] = minimum_sm;
  return d;
}

}  // namespace

void init_lstar(py::module_& m) {
  using namespace pybind11::literals;
  m.def("lstar_coordinates", &lstar_coordinates, "pos"_a, "days1950"_a, "internal"_a,
        "external"_a, "params"_a, "alpha"_a,
        "frame"_a = 0, "lstar"_a = true, "mlt_lines"_a = 10, "igrf_degree"_a = 0,
        "igrf_year"_a = std::nan(""), "threads"_a = 1,
        "Radiation-belt coordinates (Bmirror, I, K, Lm, L*) of particles at one time.");
  m.def("lstar_drift_shell", &lstar_drift_shell, "pos"_a, "days1950"_a, "internal"_a,
        "external"_a, "params"_a, "alpha"_a,
        "frame"_a = 0, "mlt_lines"_a = 24, "igrf_degree"_a = 0, "igrf_year"_a = std::nan(""),
        "The lines of one particle's drift shell (footprints, minimum-B points, MLT).");
  // A status number is an index into this list. The loop relies on the enumerators running from 0
  // without gaps and on model_refused being the last, so a status added after it needs a new bound
  // here.
  py::list names;
  for (int s = 0; s <= static_cast<int>(lstar::Status::model_refused); ++s)
    names.append(lstar::name(static_cast<lstar::Status>(s)));
  m.attr("LSTAR_STATUS") = names;
}

}  // namespace qeb2g::python
