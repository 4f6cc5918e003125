// The field of the radiation-belt coordinates and its solar-magnetic axes.
#include <cmath>
#include <numbers>

#include "qeb2g/geodesy.hpp"
#include "qeb2g/lstar.hpp"

namespace qeb2g::lstar {
namespace {

// Gives the field in GSM for positions in Earth radii, and converts positions between geographic,
// GSM and solar-magnetic axes. Each way of building a Source sets the moment and then runs
// set_axes, which stores the axes and rotations that the later const calls read. The field is an
// internal part chosen by kind_, plus the external part unless internal_only_ is set. The Field is
// held by address, so it must outlive the Source and its copies.
Vec3 rotate(const frames::Matrix& m, const Vec3& v) {
  Vec3 out;
  for (int i = 0; i < 3; ++i) out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
  return out;
}

Vec3 unit(const Vec3& v) {
  const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  return {v[0] / n, v[1] / n, v[2] / n};
}

}  // namespace

Source::Source(const field::Field& field) : field_(&field) {
  moment_ = field.igrf().dipole_strength();
  set_axes(field.frames().convert(frames::Frame::geo, frames::Frame::gsm,
                                  field.igrf().dipole_axis()));
}

Source::Source(const field::Field& field, const igrf::Igrf& internal)
    : kind_(Kind::igrf), field_(&field), igrf_(std::make_shared<const igrf::Igrf>(internal)) {
  moment_ = internal.dipole_strength();
  set_axes(field.frames().convert(frames::Frame::geo, frames::Frame::gsm, internal.dipole_axis()));
}

Source Source::geo_axis_dipole(const field::Field& field, double moment_nt) {
  Source s;
  s.kind_ = Kind::geo_dipole;
  s.field_ = &field;
  s.moment_ = moment_nt;
  // field_ must be set before this call, because set_axes reads its frames.
  s.set_axes(field.frames().convert(frames::Frame::geo, frames::Frame::gsm, {0, 0, 1}));
  return s;
}

void Source::set_axes(const Vec3& axis) {
  // SM: z the dipole pole, y perpendicular to it and to the Sun (GSM x), x = y cross z.
  axis_gsm_ = unit(axis);
  const Vec3& z = axis_gsm_;
  // Normalising is needed because the cross product shrinks as the pole tilts towards the Sun; a
  // pole exactly along GSM x would give NaN. A pole of (0, 0, 1) gives y = (0, 1, 0) and x = (1,
  // 0, 0), so SM equals GSM.
  sm_y_ = unit({0, z[2], -z[1]});  // z cross (1, 0, 0)
  const Vec3& y = sm_y_;
  sm_x_ = {y[1] * z[2] - y[2] * z[1], y[2] * z[0] - y[0] * z[2], y[0] * z[1] - y[1] * z[0]};
  gsm_to_geo_ = field_->frames().rotation(frames::Frame::gsm, frames::Frame::geo);
  geo_to_gsm_ = field_->frames().rotation(frames::Frame::geo, frames::Frame::gsm);
}

Vec3 Source::gsm(const Vec3& x) const {
  Vec3 b;
  switch (kind_) {
    case Kind::field:
      // Returns at once because this value already holds the external part, which the code after
      // the switch would add a second time.
      if (!internal_only_) return field_->gsm(x);
      b = field_->internal_gsm(x);
      break;
    case Kind::igrf: {
      constexpr double km = igrf::reference_radius_km;
      const Vec3 g = rotate(gsm_to_geo_, x);
      b = rotate(geo_to_gsm_, igrf_->field_geo({g[0] * km, g[1] * km, g[2] * km}));
      break;
    }
    case Kind::geo_dipole: {
      // B = M (r^2 m - 3 (m.x) x) / r^5, m the northern pole.
      const Vec3& m = axis_gsm_;
      const double r2 = x[0] * x[0] + x[1] * x[1] + x[2] * x[2];
      const double mx = m[0] * x[0] + m[1] * x[1] + m[2] * x[2];
      // On the dipole equator at r = 1 this gives M m; at the pole x = m it gives -2 M m, pointing
      // into the Earth.
      const double f = moment_ / (r2 * r2 * std::sqrt(r2));
      b = {f * (r2 * m[0] - 3 * mx * x[0]), f * (r2 * m[1] - 3 * mx * x[1]),
           f * (r2 * m[2] - 3 * mx * x[2])};
      break;
    }
  }
  if (!internal_only_ && field_->model().external != field::External::none) {
    const Vec3 e = field_->external_gsm(x);
    b = {b[0] + e[0], b[1] + e[1], b[2] + e[2]};
  }
  return b;
}

Source Source::internal_part() const {
  Source s = *this;
  s.internal_only_ = true;
  return s;
}

Vec3 Source::geo_to_gsm(const Vec3& geo) const { return rotate(geo_to_gsm_, geo); }

Vec3 Source::geodetic_to_gsm(double lat_deg, double lon_deg, double height_km) const {
  // The negated comparison also rejects a NaN latitude.
  if (!(std::fabs(lat_deg) <= 90) || !std::isfinite(lon_deg) || !std::isfinite(height_km))
    return {NAN, NAN, NAN};
  const Vec3 g = geodesy::geodetic_to_geo({lat_deg, lon_deg, height_km});
  constexpr double km = igrf::reference_radius_km;
  return geo_to_gsm({g[0] / km, g[1] / km, g[2] / km});
}

Vec3 Source::sm_to_gsm(const Vec3& sm) const {
  const Vec3& z = axis_gsm_;
  Vec3 out;
  for (int i = 0; i < 3; ++i) out[i] = sm_x_[i] * sm[0] + sm_y_[i] * sm[1] + z[i] * sm[2];
  return out;
}

Vec3 Source::gsm_to_sm(const Vec3& x) const {
  const Vec3& z = axis_gsm_;
  // The transpose of sm_to_gsm, which is its inverse because the three axes are orthonormal.
  return {sm_x_[0] * x[0] + sm_x_[1] * x[1] + sm_x_[2] * x[2],
          sm_y_[0] * x[0] + sm_y_[1] * x[1] + sm_y_[2] * x[2],
          z[0] * x[0] + z[1] * x[1] + z[2] * x[2]};
}

double Source::mlt(const Vec3& x) const {
  const Vec3 s = gsm_to_sm(x);
  double h = 12.0 + std::atan2(s[1], s[0]) * (12.0 / std::numbers::pi);
  // atan2 can return exactly +pi, which makes h 24; it becomes 0 to keep the range [0, 24).
  if (h >= 24.0) h -= 24.0;
  return h;
}

}  // namespace qeb2g::lstar
