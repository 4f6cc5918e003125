// qeb2g: the International Geomagnetic Reference Field (IGRF), the Earth's
// main field as a spherical-harmonic expansion of an internal potential,
//
//   V(r, theta, phi) = a sum_{n=1}^{N} (a/r)^(n+1)
//                      sum_{m=0}^{n} (g_n^m cos m phi + h_n^m sin m phi) P_n^m(cos theta),
//
// B = -grad V, with a = 6371.2 km, P_n^m the Schmidt semi-normalised
// associated Legendre functions (no Condon-Shortley phase) and g, h in nT.
// Frame: GEO (geocentric, Earth-fixed; z to the geographic north pole, x to
// the Greenwich meridian); theta is the geocentric colatitude, phi the east
// longitude.  Reference: IAGA Working Group V-MOD, "International Geomagnetic
// Reference Field: the fourteenth generation" (Alken et al.), and the
// description of the coefficient file igrf14.shc.
//
// Model: the coefficients of every epoch (the embedded IGRF-14, or another
//        generation read from an SHC file at run time).
// Igrf:  the coefficients of one time, interpolated once; evaluation is const,
//        allocates nothing and is safe from any number of threads.
//
// Time: decimal years, year + (time since 1 January 0h) / (length of that
// year), UT, the time argument of the IGRF; decimal_year() converts a time in days1950.
// IGRF-14 covers 1900.0 to 2030.0: linear interpolation between the
// five-yearly models; from 2025 to 2030 the last column of the file is the
// 2025 model advanced by its predicted secular variation, so that span is the
// model's forecast.  Outside the span every result is NaN and valid() false.
//
// Truncation far from the Earth: a degree-n term falls off as (a/r)^(n+2),
// so beyond a few Earth radii the high degrees add next to nothing.  With
// Y_n = sum_m (g_n^m cos m phi + h_n^m sin m phi) P_n^m(cos theta) the degree-n
// field is B_n = (a/r)^(n+2) ((n+1) Y_n r^ - grad_1 Y_n), grad_1 the gradient
// on the unit sphere.  Write Y_n = sum_k c_k Y_k over the 2n+1 real Schmidt
// harmonics Y_k (P_n^0; P_n^m cos m phi, P_n^m sin m phi), c their g and h.
// Schmidt's addition theorem, P_n(cos gamma) = sum_k Y_k(x) Y_k(x'), gives at
// every point sum_k Y_k^2 = 1, sum_k Y_k grad_1 Y_k = 0 and, along any unit
// tangent t, sum_k (t . grad_1 Y_k)^2 = P_n'(1) = n(n+1)/2.  For a unit vector
// u = alpha r^ + beta t, Cauchy-Schwarz over k then bounds u . B_n by
// (a/r)^(n+2) |c_n| sqrt(alpha^2 (n+1)^2 + beta^2 n(n+1)/2), whence
//
//   |B_n(r, theta, phi)| <= (n+1) (a/r)^(n+2) |c_n|,
//   |c_n| = sqrt(sum_{m=0}^{n} ((g_n^m)^2 + (h_n^m)^2)),
//
// at every point of the sphere of radius r, sharp (a zonal term, g_n^0 alone,
// reaches it on the axis).  It is sqrt(n+1) times the RMS of B_n over that
// sphere, the square root of the Lowes-Mauersberger spectrum
// R_n = (n+1) (a/r)^(2n+4) |c_n|^2.  The field of degrees N+1..D omitted from
// a model of degree D is then at most
//
//   E_N(r) = sum_{n=N+1}^{D} (n+1) (a/r)^(n+2) |c_n|      (nT),
//
// and a Truncation keeps at each point the fewest degrees N >= 1 whose E_N
// at the point's distance is within a given bound (the dipole is always
// kept).  E_N decreases with r, so that choice is a comparison of r^2 with
// radii worked out once per Igrf and bound (each where E_N reaches the
// bound, or up to 1 % farther out).  References: Lowes, "Mean-square values
// on sphere of spherical harmonic vector fields", JGR 71 (1966) 2179, and
// "Spatial power spectrum of the main geomagnetic field", Geophys. J. R.
// astr. Soc. 36 (1974) 717; Mauersberger, Gerlands Beitr. Geophys. 65 (1956) 207.
//
// Accuracy: the evaluation reproduces the series to better than 1e-10 relative
// (tested against an independent long-double sum).  The model itself
// represents the core field to some 10 nT for definitive years and ~100 nT
// for the forecast at the end of its span; crustal and external fields are
// not in it.
#pragma once

#include <array>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>
#include "qeb2g/constants.hpp"

namespace qeb2g::igrf {

using Vec3 = std::array<double, 3>;

// Reference radius of the expansion, km (the IGRF's magnetic reference sphere).
inline constexpr double reference_radius_km = constants::igrf_reference_radius_km;

// The bound, nT, on the field of the degrees that traces drop from the IGRF
// (field::Model::igrf_trace_bound_nT).  1e-7 nT is under 1e-6 of the
// dipole's equatorial field at 60 RE (0.14 nT), the tracer's default outer
// limit, so the direction a trace follows moves by less than its default
// tolerance (3e-6 per step) anywhere.  Degree 13 is then kept within 3.8 RE,
// 12 degrees suffice from there, 10 from 5 RE, 8 from 7.5 RE (IGRF-14, 2024);
// docs/tracing.md has what it changes on traced lines.
inline constexpr double default_trace_bound_nT = 1e-7;

// Largest degree an SHC model may have here (the IGRF has degree 13; the
// fixed size keeps evaluation free of allocation).
inline constexpr int max_degree = 20;

// Index of (n, m), 1 <= n, 0 <= m <= n, in arrays of coefficients ordered by
// degree then order: g_1^0, g_1^1, g_2^0, ...
constexpr int coefficient_index(int n, int m) { return n * (n + 1) / 2 - 1 + m; }
constexpr int coefficient_count(int degree) { return degree * (degree + 3) / 2; }

// A malformed SHC file: what() names the file, the line and what is wrong.
class ShcError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Model: Gauss coefficients at a series of epochs.
class Model {
 public:
  // The embedded IGRF-14 (epochs 1900, 1905, ..., 2025 and the predicted 2030).
  static const Model& igrf14();

  // parse_shc: a model from the text of an SHC file ("spherical harmonic
  // coefficients", the format IAGA publishes the IGRF in):
  //   lines starting with '#': comments;
  //   first other line: N_min N_max N_times spline_order N_step [start end];
  //   next: the N_times epochs (decimal years, increasing);
  //   then one line per coefficient: n m value_1 ... value_N_times, m < 0
  //   standing for h_n^|m|, every (n, m) of degrees N_min..N_max once.
  // Only internal models with N_min = 1, N_max <= max_degree and, with more
  // than one epoch, linear interpolation (spline order 2, as IGRF files state
  // it) are taken.
  //   text  the file's content
  //   name  what to call it in errors (its path)
  // Throws ShcError for anything else, naming the line.
  static Model parse_shc(std::string_view text, std::string_view name = "SHC text");

  // read_shc: parse_shc of a file's content.  Throws ShcError (also when the
  // file cannot be read, or is larger than 4 MiB).
  static Model read_shc(const std::string& path);

  int degree() const { return degree_; }
  std::span<const double> epochs() const { return epochs_; }
  double first_year() const { return epochs_.front(); }
  double last_year() const { return epochs_.back(); }
  // g_n^m, h_n^m (nT) at epoch number `epoch` (0-based); h_n^0 is 0.
  double g(int epoch, int n, int m) const { return g_[epoch * count_ + coefficient_index(n, m)]; }
  double h(int epoch, int n, int m) const { return h_[epoch * count_ + coefficient_index(n, m)]; }

  // dipole: (g_1^0, g_1^1, h_1^1), nT, at decimal year `year`, interpolated
  // as Igrf does (NaN outside the span): the centred dipole alone, cheaply.
  std::array<double, 3> dipole(double year) const;

  // locate: the epochs i <= j around `year` and the weight w of epoch j
  // (coefficient = c_i + w (c_j - c_i)); false outside [first, last] epoch.
  bool locate(double year, int& i, int& j, double& w) const;

 private:
  friend class ModelBuilder;
  Model() = default;
  int degree_ = 0;
  int count_ = 0;
  std::vector<double> epochs_;
  std::vector<double> g_, h_;  // [epoch * count_ + coefficient_index(n, m)]
};

// decimal_year: a time in days1950 (days since 1950-01-01 00:00 UT) as a decimal year,
// year + (days1950 - days1950 of 1 January of that year) / (days in that year), on the
// Gregorian calendar.  NaN for a non-finite days1950 or one beyond +-1e7 days.
double decimal_year(double days1950);

// Truncation: the radii of an Igrf beyond which its higher degrees may be
// dropped with the field they add at most a stated bound (Igrf::truncation;
// the header's note).  It belongs to the Igrf it came from: with another one
// its radii mean nothing.
class Truncation {
 public:
  // Drops nothing (the bound 0).
  constexpr Truncation() {
    for (double& r2 : r2_) r2 = std::numeric_limits<double>::infinity();
  }
  // The bound, nT, on the magnitude of the field of the dropped degrees.
  double bound_nT() const { return bound_; }
  // min_r2_km2(n), 1 <= n <= max_degree: the least r^2, km^2, from which on
  // the degrees above n may be dropped (infinite when never; 0 when they add
  // nothing).  Non-increasing in n.
  double min_r2_km2(int n) const { return r2_[n]; }

 private:
  friend class Igrf;
  double bound_ = 0;
  double r2_[max_degree + 1];
};

// Igrf: the field of one time.
class Igrf {
 public:
  // The embedded IGRF-14 at decimal year `year`.
  explicit Igrf(double year);
  // `model` at decimal year `year`, truncated to `degree` (0 or more than the
  // model's: the model's own degree).
  Igrf(const Model& model, double year, int degree = 0);

  // The embedded IGRF-14 at a time in days1950 (days since 1950-01-01 00:00 UT).
  static Igrf at_days1950(double days1950) { return Igrf(decimal_year(days1950)); }

  // True when the year lies in the model's span [first epoch, last epoch].
  bool valid() const { return valid_; }
  double year() const { return year_; }
  int degree() const { return degree_; }
  // Schmidt semi-normalised coefficients of this time, nT (NaN when !valid()).
  double g(int n, int m) const { return g_[coefficient_index(n, m)]; }
  double h(int n, int m) const { return h_[coefficient_index(n, m)]; }

  // dipole_axis: unit vector, GEO, of the northern geomagnetic pole of the
  // centred dipole: -(g_1^1, h_1^1, g_1^0) / B0 (the dipole moment points the
  // other way, to the south).  NaN when !valid().
  Vec3 dipole_axis() const;
  // dipole_strength: B0 = sqrt(g10^2 + g11^2 + h11^2), nT, the dipole's
  // equatorial field at the reference radius.
  double dipole_strength() const;

  // field_geo: B at a geocentric Cartesian GEO position.
  //   r  position, km (GEO)
  //   returns B (Bx, By, Bz), nT, GEO.
  // Finite (the embedded IGRF-14) at every position 1e-15 km or more from the
  // centre; nearer,
  // the powers (a/r)^(n+2) overflow and the components are not finite (NaN
  // at 1e-300 km).  Exact on the polar axis.
  Vec3 field_geo(const Vec3& r) const;

  // truncation_bound: E_N(r), nT, the bound (the header's note) on the
  // magnitude of the field of degrees degree+1 .. degree() at any point at the
  // geocentric distance r_km (km); 0 when degree >= degree() or the degrees
  // above it are all zero.  Any distance (inside the reference sphere too).
  double truncation_bound(int degree, double r_km) const;

  // truncation: the radii at which field_geo(r, t) may drop degrees with the
  // field they add at most bound_nT (nT, e.g. igrf::default_trace_bound_nT):
  // for each N the radius where truncation_bound(N, r) reaches the bound, or
  // up to 1 % beyond it, never inside.  A bound that is not above 0 (or NaN)
  // drops nothing; +infinity keeps the dipole alone everywhere.  Costs some
  // 0.6 us (a pow or two per degree): make it once per Igrf and bound.
  Truncation truncation(double bound_nT) const;

  // field_geo(r, t): B at a GEO position (km) from degrees 1..N alone, N the
  // least degree (at least 1) whose radius in t the position reaches: the
  // omitted degrees add at most t.bound_nT() (truncation_bound(N, |r|)), so
  // |field_geo(r, t) - field_geo(r)| is within that bound and the rounding
  // of the two sums.  Returns (Bx, By, Bz), nT, GEO.  t must come from this
  // Igrf's truncation().  Where nothing is dropped it equals field_geo(r)
  // bit for bit (the sums of degrees 1..N are those of Igrf(model, year, N)
  // in any case); at a non-finite position it is NaN, as field_geo(r) is.
  Vec3 field_geo(const Vec3& r, const Truncation& t) const;
  // degree_at: that N for the position r (km, GEO).
  int degree_at(const Vec3& r, const Truncation& t) const;

  // field_spherical: B at a geocentric spherical position.
  //   r_km       geocentric distance, km
  //   colat_deg  geocentric colatitude theta, degrees (0 at the north pole)
  //   lon_deg    east longitude phi, degrees
  //   returns (B_r, B_theta, B_phi), nT: outward, southward, eastward along
  //   the unit vectors of (r, theta, phi).  At a pole the theta and phi
  //   directions are those of the meridian lon_deg.
  Vec3 field_spherical(double r_km, double colat_deg, double lon_deg) const;

  // field_geodetic: B at a geodetic position on the WGS84 ellipsoid.
  //   lat_deg   geodetic latitude, degrees
  //   lon_deg   east longitude, degrees
  //   height_km height above the ellipsoid, km
  //   returns (north, east, down), nT, in the local geodetic frame (down
  //   along the ellipsoid normal): the X, Y, Z of geomagnetism.
  Vec3 field_geodetic(double lat_deg, double lon_deg, double height_km) const;

  // field_geo over many positions on the worker pool (qeb2g/batch.hpp's
  // threads rule), bit-identical to calls one at a time.  Returns 0, or -1
  // (nothing computed) when b.size() differs from r.size() or no worker
  // thread could be started.
  int field_geo(std::span<const Vec3> r, std::span<Vec3> b, int threads) const;

  // The evaluation's form of the coefficients (an implementation detail,
  // public for the evaluation kernels of igrf.cpp): the coefficients of the
  // unnormalised solid harmonics, c = g sqrt(2 (n-m)! / (n+m)!) (m > 0),
  // c = g (m = 0), s likewise from h, with the factors of the gradient folded
  // in.  A Pair is two doubles as one two-lane vector (GCC and Clang vector
  // extension; each lane is ordinary IEEE double arithmetic).
  using Pair = double __attribute__((vector_size(16)));
  struct Folded {
    Pair x1, x2, y1, y2, z;
  };
 private:
  static constexpr int capacity = coefficient_count(max_degree);
  void interpolate(const Model& model, double year, int degree);
  int degree_ = 0;
  bool valid_ = false;
  double year_ = 0;
  double g_[capacity] = {};
  double h_[capacity] = {};
  double norm_[max_degree + 1] = {};  // |c_n|, nT, of each degree n (the header's note)
  Folded folded_[capacity] = {};
};

}  // namespace qeb2g::igrf
