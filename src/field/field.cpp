// The combined field: IGRF (or its dipole) plus an external model, in GSM.
#include "qeb2g/field.hpp"

#include <cmath>

#include "mag/levels.hpp"
#include "qeb2g/geodesy.hpp"
#include "qeb2g/t87.hpp"
#include "qeb2g/t89.hpp"
#include "t96/driver.hpp"
#include "t96/field_x4.hpp"
#include "qeb2g/constants.hpp"

namespace qeb2g::field {
namespace {

// Taken off jt[0] before jt[1] is added, so the large day number cancels first and the day
// fraction keeps its digits.
constexpr double kJdOf1950 = constants::jd_1950;
// Positions here are in Earth radii, while the IGRF and geodetic routines are given km; this is
// the factor between them.
constexpr double kEarthRadiusKm = igrf::reference_radius_km;

// Product of matrix and column vector. To undo a rotation, the callers pass the matrix of the
// opposite direction.
Vec3 apply(const frames::Matrix& m, const Vec3& v) {
  Vec3 out;
  for (int i = 0; i < 3; ++i) out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
  return out;
}

// Plain function that the tracer can call through FieldFn; self must be the Field that fn() stored
// there.
void evaluate(const void* self, const double x[3], double b[3]) {
  const Vec3 f = static_cast<const Field*>(self)->trace_gsm({x[0], x[1], x[2]});
  b[0] = f[0], b[1] = f[1], b[2] = f[2];
}

// Four-point form of evaluate, which lets the 1996 model take its points together in trace_gsm4.
void evaluate4(const void* self, const double x[4][3], double b[4][3]) {
  Vec3 p[4], f[4];
  for (int i = 0; i < 4; ++i) p[i] = {x[i][0], x[i][1], x[i][2]};
  static_cast<const Field*>(self)->trace_gsm4(p, f);
  for (int i = 0; i < 4; ++i) b[i][0] = f[i][0], b[i][1] = f[i][1], b[i][2] = f[i][2];
}

}  // namespace

// What an external model needs from its parameters and the tilt, worked out once in the
// constructor and then read for each point. The constructor fills just the member of the model in
// use.
struct Field::ExternalPart {
  mag::T87Level t87;
  mag::T89Level t89;
  bool t96_valid = false;  // the 1996 model's inputs in its domain
  t96::DriverSetup t96{};
};

// The time fixes the frames, the IGRF coefficients and the rotations, from the caller's IGRF model
// if there is one. The tilt is settled next, because the external part is built from it.
Field::Field(const Model& model, const double jt[2])
    : model_(model),
      frames_(model.igrf_model ? frames::Frames(jt, frames::radial_wind_gse, *model.igrf_model)
                               : frames::Frames(jt)),
      igrf_(model.igrf_model
                ? igrf::Igrf(*model.igrf_model, igrf::decimal_year((jt[0] - kJdOf1950) + jt[1]))
                : igrf::Igrf(igrf::decimal_year((jt[0] - kJdOf1950) + jt[1]))) {
  gsm_to_geo_ = frames_.rotation(frames::Frame::gsm, frames::Frame::geo);
  geo_to_gsm_ = frames_.rotation(frames::Frame::geo, frames::Frame::gsm);
  b0_ = igrf_.dipole_strength();
  // Set for the IGRF alone: trace_internal_gsm leaves by another path for the dipole and for no
  // internal field.
  if (model_.internal == Internal::igrf)
    trace_truncation_ = igrf_.truncation(model_.igrf_trace_bound_nT);
  const frames::Tilt& of_time = frames_.tilt();
  // A given tilt replaces the one of the time for the external model. The rotations and the dipole
  // in internal_gsm still follow the time's own tilt.
  tilt_ = model_.tilt_given ? model_.tilt : of_time.angle;
  sin_tilt_ = model_.tilt_given ? std::sin(model_.tilt) : of_time.sin;
  cos_tilt_ = model_.tilt_given ? std::cos(model_.tilt) : of_time.cos;
  const float tilt = static_cast<float>(tilt_);
  auto part = std::make_shared<ExternalPart>();
  switch (model_.external) {
    case External::none:
    case External::t01:
    // These leave external_ unset, so code that reads it must test the model first.
    case External::ts05: return;
    case External::t87: part->t87 = mag::t87_level(model_.level); break;
    case External::t89: part->t89 = mag::t89_level(model_.level); break;
    case External::t96:
      part->t96_valid = t96::t96_inputs_valid(model_.t96, tilt);
      // The setup runs on accepted inputs alone. With t96_valid false, external_gsm returns NaN
      // and does not read the setup.
      if (part->t96_valid) part->t96 = t96::driver_setup(model_.t96, tilt);
      break;
  }
  external_ = std::move(part);
}

Field Field::at_days1950(const Model& model, double days1950) {
  double jt[2];
  frames::jtime_of_days1950(days1950, jt);
  return Field(model, jt);
}

// The internal field at full expansion, for gsm(); the tracer takes trace_internal_gsm instead.
Vec3 Field::internal_gsm(const Vec3& x) const {
  if (model_.internal == Internal::none) return {0, 0, 0};
  if (model_.internal == Internal::dipole) {
    // B = B0 (r^2 m - 3 (m.x) x) / r^5, m the northern dipole pole, which in
    // GSM is (sin tilt, 0, cos tilt); x in units of the reference radius.
    const frames::Tilt& t = frames_.tilt();
    const double r2 = x[0] * x[0] + x[1] * x[1] + x[2] * x[2];
    const double mx = t.sin * x[0] + t.cos * x[2];
    // With zero tilt, x = (1, 0, 0) gives r2 = 1, mx = 0 and the field (0, 0, b0_). At x = (0, 0,
    // 1), mx = 1 and the z part is b0_ * (1 - 3) = -2 b0_, twice as strong and reversed.
    const double f = b0_ / (r2 * r2 * std::sqrt(r2));
    return {f * (r2 * t.sin - 3 * mx * x[0]), f * (-3 * mx * x[1]),
            f * (r2 * t.cos - 3 * mx * x[2])};
  }
  // The coefficients belong to the rotating Earth, so the point goes to GEO and the field vector
  // comes back to GSM.
  const Vec3 geo = apply(gsm_to_geo_, x);
  const Vec3 b = igrf_.field_geo({geo[0] * kEarthRadiusKm, geo[1] * kEarthRadiusKm,
                                  geo[2] * kEarthRadiusKm});
  return apply(geo_to_gsm_, b);
}

// As internal_gsm, but the IGRF sum is cut at trace_truncation_, derived from igrf_trace_bound_nT.
// Values along a traced line can therefore differ slightly from gsm() at the same point.
Vec3 Field::trace_internal_gsm(const Vec3& x) const {
  if (model_.internal != Internal::igrf) return internal_gsm(x);
  const Vec3 geo = apply(gsm_to_geo_, x);
  const Vec3 bgeo = igrf_.field_geo(
      {geo[0] * kEarthRadiusKm, geo[1] * kEarthRadiusKm, geo[2] * kEarthRadiusKm},
      trace_truncation_);
  return apply(geo_to_gsm_, bgeo);
}

Vec3 Field::trace_gsm(const Vec3& x) const {
  const Vec3 b = trace_internal_gsm(x);
  if (model_.external == External::none) return b;
  const Vec3 e = external_gsm(x);
  return {b[0] + e[0], b[1] + e[1], b[2] + e[2]};
}

// Must agree with trace_gsm point by point. The 1996 part is computed for the four points in one
// call, the internal part singly.
void Field::trace_gsm4(const Vec3 x[4], Vec3 b[4]) const {
  // The model test comes first because external_ is null for some models. Inputs outside the 1996
  // domain also go to trace_gsm, which yields the NaN.
  if (model_.external != External::t96 || !external_->t96_valid) {
    for (int i = 0; i < 4; ++i) b[i] = trace_gsm(x[i]);
    return;
  }
  float pos[4][3], e[4][3];
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 3; ++c) pos[i][c] = static_cast<float>(x[i][c]);
  t96::t96_points(external_->t96, pos, e, 4);
  for (int i = 0; i < 4; ++i) {
    const Vec3 in = trace_internal_gsm(x[i]);
    b[i] = {in[0] + e[i][0], in[1] + e[i][1], in[2] + e[i][2]};
  }
}

Vec3 Field::external_gsm(const Vec3& x) const {
  int flags = 0;
  return external_gsm(x, flags);
}

// flags is cleared on entry and changed by the storm models alone; a 1996 result outside its
// domain shows as NaN with flags 0.
Vec3 Field::external_gsm(const Vec3& x, int& flags) const {
  Vec3 b{0, 0, 0};
  flags = 0;
  switch (model_.external) {
    case External::none: break;
    case External::t87: mag::t87_field(external_->t87, x.data(), sin_tilt_, cos_tilt_, b.data()); break;
    case External::t89: mag::t89_field(external_->t89, x.data(), sin_tilt_, cos_tilt_, b.data()); break;
    case External::t01:
    // tilt_ is passed on, so a tilt given in the model holds here too.
    case External::ts05: b = external_point(model_, tilt_, x, &flags); break;
    case External::t96: {
      // The model's interface is single precision.  t96_field at the point:
      // NaN outside its domain, else its point part with the shared part of
      // the parameters and tilt computed once.
      if (!external_->t96_valid) {
        b = {NAN, NAN, NAN};
        break;
      }
      float e[3];
      t96::t96_point_checked(external_->t96, static_cast<float>(x[0]), static_cast<float>(x[1]),
                             static_cast<float>(x[2]), e[0], e[1], e[2]);
      b = {e[0], e[1], e[2]};
      break;
    }
  }
  return b;
}

Vec3 Field::gsm(const Vec3& x) const {
  int flags = 0;
  return gsm(x, flags);
}

// Internal field at full expansion plus the external one. Without an external model the internal
// field is returned as it is, with flags 0.
Vec3 Field::gsm(const Vec3& x, int& flags) const {
  flags = 0;
  const Vec3 i = internal_gsm(x);
  if (model_.external == External::none) return i;
  const Vec3 e = external_gsm(x, flags);
  return {i[0] + e[0], i[1] + e[1], i[2] + e[2]};
}

// The result holds a bare pointer to this Field, which must stay alive and in place for as long as
// the tracer uses it.
trace::FieldFn Field::fn() const {
  // The 1996 model takes its position and gives its field in single
  // precision: its part of |B| is rounded to 2^-24 of itself and moves with
  // the position's rounding to 2^-24 of the distance; near the equatorial
  // crossing |B| scatters by about 1e-7 of itself.
  return {this, evaluate, model_.external == External::t96 ? 1e-7 : 0.0, evaluate4};
}

// Describes one end of a line in GEO, spherical and geodetic terms. The field must be the one that
// traced the line, since its time sets the rotation from GSM.
Footprint footprint(const Field& field, const trace::TraceEnd& end) {
  constexpr double deg = 180.0 / constants::pi;
  Footprint f;
  f.reason = end.reason;
  f.gsm = end.x;
  f.geo = field.frames().convert(frames::Frame::gsm, frames::Frame::geo, end.x);
  const Vec3& g = f.geo;
  f.r = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
  // atan2 with hypot stays accurate near the poles and needs no division by r. For g = (0, -1, 0)
  // the latitude is 0 and the longitude below is -90, so longitudes run from -180 to 180.
  f.lat_deg = std::atan2(g[2], std::hypot(g[0], g[1])) * deg;
  f.lon_deg = std::atan2(g[1], g[0]) * deg;
  const geodesy::Geodetic gd = geodesy::geo_to_geodetic(
      {g[0] * kEarthRadiusKm, g[1] * kEarthRadiusKm, g[2] * kEarthRadiusKm});
  f.geodetic_lat_deg = gd.lat_deg;
  f.height_km = gd.height_km;
  return f;
}

// Traces first, then converts both ends, whatever reason the trace stopped for; a caller reads
// that from the footprint's reason.
Line trace_line(const Field& field, const Vec3& start_gsm, const trace::TraceOptions& opt) {
  Line l;
  l.line = trace::trace_line(field.fn(), start_gsm, opt);
  l.north = footprint(field, l.line.north);
  l.south = footprint(field, l.line.south);
  return l;
}

}  // namespace qeb2g::field
