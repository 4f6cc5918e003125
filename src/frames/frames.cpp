// The frames of one time: each frame's axes in GEI, built from the sidereal
// angle, the Sun, the ecliptic pole and the IGRF dipole of the time.
#include "qeb2g/frames.hpp"

#include <cctype>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>

#include "exec/pool.hpp"
#include "qeb2g/solar.hpp"
#include "qeb2g/time.hpp"

namespace qeb2g::frames {
namespace {

constexpr double rad_per_deg = std::numbers::pi / 180.0;

constexpr std::string_view names[frame_count] = {"gei", "geo", "mag", "gse", "gsm", "sm", "gsw"};

double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Vec3 unit(const Vec3& a) {
  const double k = 1.0 / std::sqrt(dot(a, a));
  return {a[0] * k, a[1] * k, a[2] * k};
}

// m . v, and its transpose m^T . v (m orthonormal: the inverse rotation).
Vec3 apply(const Matrix& m, const Vec3& v) { return {dot(m[0], v), dot(m[1], v), dot(m[2], v)}; }
Vec3 apply_transposed(const Matrix& m, const Vec3& v) {
  return {m[0][0] * v[0] + m[1][0] * v[1] + m[2][0] * v[2],
          m[0][1] * v[0] + m[1][1] * v[1] + m[2][1] * v[2],
          m[0][2] * v[0] + m[1][2] * v[1] + m[2][2] * v[2]};
}

// The frame with x along `x` and the direction `p` in its x-z plane (z on
// p's side): y = p x x / |p x x|, z = x x y.  GSM and GSW.
Matrix x_and_plane(const Vec3& x, const Vec3& p) {
  const Vec3 y = unit(cross(p, x));
  return {x, y, cross(x, y)};
}

// The frame with z along `z` and the direction `p` in its x-z plane (x on
// p's side): y = z x p / |z x p|, x = y x z.  SM (p the Sun) and MAG (p the
// geographic south pole -z_GEO, so y = z_GEO x z / |..| and the prime
// geomagnetic meridian holds the south pole).
Matrix z_and_plane(const Vec3& z, const Vec3& p) {
  const Vec3 y = unit(cross(z, p));
  return {cross(y, z), y, z};
}

Tilt tilt_of(const Vec3& dipole, const Vec3& x) {
  const double s = dot(dipole, x);
  const Vec3 c = cross(dipole, x);
  const double cs = std::sqrt(dot(c, c));
  return {std::atan2(s, cs), s, cs};
}

bool earth_fixed(Frame f) { return f == Frame::geo || f == Frame::mag; }

}  // namespace

std::string_view name(Frame f) { return names[static_cast<int>(f)]; }

std::optional<Frame> frame_named(std::string_view text) {
  for (int i = 0; i < frame_count; ++i) {
    if (text.size() != names[i].size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < text.size(); ++k)
      same = same && std::tolower(static_cast<unsigned char>(text[k])) == names[i][k];
    if (same) return static_cast<Frame>(i);
  }
  return std::nullopt;
}

void jtime_of_days1950(double days1950, double jt[2]) {
  const double day = std::floor(days1950);
  jt[0] = day + time::days1950_origin_jd;
  jt[1] = days1950 - day;
}

Frames::Frames(const double jt[2], const Vec3& solar_wind_gse, const igrf::Model& model) {
  build(jt, solar_wind_gse, model);
}

Frames Frames::at_days1950(double days1950, const Vec3& solar_wind_gse, const igrf::Model& model) {
  double jt[2];
  jtime_of_days1950(days1950, jt);
  return Frames(jt, solar_wind_gse, model);
}

void Frames::build(const double jt[2], const Vec3& solar_wind_gse, const igrf::Model& model) {
  time::mjd_jtime(jt, days1950_);
  gha_deg_ = time::gha(jt);
  obliquity_deg_ = time::obliquity(jt);

  Matrix& gei = axes_[static_cast<int>(Frame::gei)];
  gei = {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}};

  // GEO: GEI turned by the sidereal angle about the common z axis.
  const double c = std::cos(gha_deg_ * rad_per_deg), s = std::sin(gha_deg_ * rad_per_deg);
  const Matrix geo = {Vec3{c, s, 0}, Vec3{-s, c, 0}, Vec3{0, 0, 1}};
  axes_[static_cast<int>(Frame::geo)] = geo;

  // The dipole's northern pole, -(g11, h11, g10) / B0 in GEO, into GEI.
  const auto g = model.dipole(igrf::decimal_year(days1950_));
  const Vec3 dipole = apply_transposed(geo, unit({-g[1], -g[2], -g[0]}));

  // GSE: z the ecliptic pole of date, as sun_vect turns the ecliptic into the
  // equator (mean obliquity, the solar theory's degree factor); x the Sun,
  // taken in the ecliptic (sun_vect lies in it up to rounding, some 1e-15).
  double sv[3];
  time::sun_vect(jt, sv);
  const double eps = obliquity_deg_ * time::deg_rad;
  const Vec3 ecliptic_pole = {0.0, -std::sin(eps), std::cos(eps)};
  const Vec3 y_gse = unit(cross(ecliptic_pole, {sv[0], sv[1], sv[2]}));
  const Vec3 sun = cross(y_gse, ecliptic_pole);
  axes_[static_cast<int>(Frame::gse)] = {sun, y_gse, ecliptic_pole};

  axes_[static_cast<int>(Frame::mag)] = z_and_plane(dipole, {0.0, 0.0, -1.0});
  axes_[static_cast<int>(Frame::gsm)] = x_and_plane(sun, dipole);
  axes_[static_cast<int>(Frame::sm)] = z_and_plane(dipole, sun);
  // GSW x against the wind, made a unit vector in GSE, where a radial wind
  // gives (1, 0, 0) exactly (GSW is then GSM bit for bit).
  const Vec3 xw = apply_transposed(
      axes_[static_cast<int>(Frame::gse)],
      unit({-solar_wind_gse[0], -solar_wind_gse[1], -solar_wind_gse[2]}));
  axes_[static_cast<int>(Frame::gsw)] = x_and_plane(xw, dipole);

  tilt_ = tilt_of(dipole, sun);
  gsw_tilt_ = tilt_of(dipole, xw);
  valid_ = std::isfinite(tilt_.angle) && std::isfinite(gsw_tilt_.angle) &&
           std::isfinite(gha_deg_) && std::isfinite(sun[0]);
  if (!valid_) {
    // No dipole (a time outside the IGRF) or no wind direction: the frames
    // built on them are wholly undefined, not half.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const Vec3 n3 = {nan, nan, nan};
    for (Frame f : {Frame::mag, Frame::gsm, Frame::sm, Frame::gsw})
      if (!std::isfinite(tilt_.angle) || f == Frame::gsw) axes_[static_cast<int>(f)] = {n3, n3, n3};
  }
}

Matrix Frames::rotation(Frame from, Frame to) const {
  const Matrix& a = axes(to);
  const Matrix& b = axes(from);
  Matrix r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = dot(a[i], b[j]);
  return r;
}

Vec3 Frames::convert(Frame from, Frame to, const Vec3& v) const {
  // Through GEI; GEI's own axes are the identity, so that step is skipped
  // (bit-identical, as multiplying by exact ones and zeros changes nothing).
  if (from == Frame::gei) return apply(axes(to), v);
  if (to == Frame::gei) return apply_transposed(axes(from), v);
  return apply(axes(to), apply_transposed(axes(from), v));
}

void Frames::convert_state(Frame from, Frame to, const Vec3& r, const Vec3& v, Vec3& r_to,
                           Vec3& v_to) const {
  const Vec3 rg = apply_transposed(axes(from), r);
  Vec3 vg = apply_transposed(axes(from), v);
  // omega x r, omega = (0, 0, earth_rotation_rate) in GEI (and GEO).
  const Vec3 spin = {-earth_rotation_rate * rg[1], earth_rotation_rate * rg[0], 0.0};
  const int sign = (earth_fixed(from) ? 1 : 0) - (earth_fixed(to) ? 1 : 0);
  if (sign != 0)
    for (int k = 0; k < 3; ++k) vg[k] += sign * spin[k];
  r_to = apply(axes(to), rg);
  v_to = apply(axes(to), vg);
}

int Frames::convert(Frame from, Frame to, std::span<const Vec3> in, std::span<Vec3> out,
                    int threads) const {
  if (out.size() != in.size()) return -1;
  return exec::for_each_index(
      in.size(), threads, [&](std::size_t i) { out[i] = convert(from, to, in[i]); });
}

}  // namespace qeb2g::frames
