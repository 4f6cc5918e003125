// The line set of the tracing benchmarks and tests: lines from the inner sphere at
// 55-72 degrees magnetic latitude (every degree, northern hemisphere) at the
// 24 whole hours of magnetic local time, through IGRF + the 1996 model at
// 2010-01-01 00:00 UT with pdyn 2 nPa, Dst -20 nT, By 2 nT, Bz -3 nT (432 lines,
// closed and open), and one hard line of a storm: 2009-01-15 20:45:10 UT,
// pdyn 7.8, Dst -89.4, By -7.7, Bz 9.7, from a point on r0 in the dayside cusp
// region.  The footprint error of a line is the angle at the Earth's centre
// between its conjugate footprint and that of a trace at a tight tolerance.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "qeb2g/field.hpp"
#include "qeb2g/time.hpp"
#include "qeb2g/trace.hpp"

namespace qeb2g::bench_lines {

using field::Field;
using field::Vec3;

inline Field field_of(int y, int mo, int d, int h, int mi, double sec, t96::T96Params p) {
  field::Model m;
  m.external = field::External::t96;
  m.t96 = p;
  // Every degree of the IGRF: the field the set's curve is stated for.  (The
  // worst error between two tolerances a factor of 3 apart depends on which
  // step meets a sharp change where: the traces' default dropping of degrees
  // below 1e-7 nT moves it enough that the worst at 3e-6 falls below the worst
  // at 1e-6 on these lines, 0.00073 against 0.00085 degree.)
  m.igrf_trace_bound_nT = 0;
  double jt[2];
  time::date_jtime(y, mo, d, h, mi, sec, jt);
  return Field(m, jt);
}

inline Field set_field() { return field_of(2010, 1, 1, 0, 0, 0, {2.0f, -20.0f, 2.0f, -3.0f}); }
inline Field storm_field() { return field_of(2009, 1, 15, 20, 45, 10, {7.8f, -89.4f, -7.7f, 9.7f}); }
inline Vec3 storm_start() {
  return {-0.0977350253336216, 0.22580555278426254, 0.9854427079437544};
}

// On r0 at magnetic latitude lat (SM, degrees) and local time mlt (h), in GSM.
inline Vec3 on_r0(const Field& f, double lat_deg, double mlt) {
  const double lat = lat_deg * M_PI / 180, phi = (mlt - 12) * M_PI / 12;
  const double r = trace::default_r0;
  return f.frames().convert(frames::Frame::sm, frames::Frame::gsm,
                            {r * std::cos(lat) * std::cos(phi), r * std::cos(lat) * std::sin(phi),
                             r * std::sin(lat)});
}

inline std::vector<Vec3> set_starts(const Field& f) {
  std::vector<Vec3> s;
  for (int lat = 55; lat <= 72; ++lat)
    for (int mlt = 0; mlt < 24; ++mlt) s.push_back(on_r0(f, lat, mlt));
  return s;
}

// The angle between two points seen from the Earth's centre, degrees.
inline double angle_deg(const Vec3& a, const Vec3& b) {
  const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                       a[0] * b[1] - a[1] * b[0]};
  return std::atan2(std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]),
                    a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) *
         180 / M_PI;
}

// The conjugate footprint: the south end of a line started in the north.
inline bool conjugate(const trace::FieldLine& l) {
  return l.status == trace::LineStatus::closed;
}

struct Errors {
  double worst = 0, median = 0, p95 = 0;
  int mismatched = 0;  // lines whose status differs from the truth's
};

// Footprint errors of lines against their truths (closed lines of the truth).
inline Errors errors(const std::vector<trace::FieldLine>& lines,
                     const std::vector<trace::FieldLine>& truths) {
  std::vector<double> e;
  Errors out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].status != truths[i].status) ++out.mismatched;
    if (!conjugate(truths[i])) continue;
    e.push_back(conjugate(lines[i]) ? angle_deg(lines[i].south.x, truths[i].south.x) : 180.0);
  }
  if (e.empty()) return out;
  std::sort(e.begin(), e.end());
  out.worst = e.back();
  out.median = e[e.size() / 2];
  out.p95 = e[std::min(e.size() - 1, static_cast<std::size_t>(0.95 * e.size()))];
  return out;
}

}  // namespace qeb2g::bench_lines
