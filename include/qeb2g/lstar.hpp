// qeb2g: radiation-belt coordinates of a particle: the field at its position,
// its mirror points, the second adiabatic invariant, McIlwain's L and
// Roederer's L*, with the drift shell's lines.
//
// For a particle at x with local pitch angle alpha:
//   Blocal   |B(x)|, nT
//   Bmirror  Blocal / sin^2 alpha, the |B| of its mirror points, nT
//   Bmin     the least |B| along the field line through x, and where it lies
//   I        the integral of sqrt(1 - B/Bmirror) ds between the two mirror
//            points, s the arc length in Earth radii (6371.2 km), RE
//   K        I sqrt(Bmirror / 1e5 nT), G^1/2 RE
//   Lm       McIlwain's L from I and Bmirror by Hilton's formula
//              L^3 B / M = 1 + 1.35047 X^(1/3) + 0.465376 X^(2/3) + 0.0475455 X,
//              X = I^3 B / M, B = Bmirror
//            (H. H. Hilton, J. Geophys. Res. 76, 6952 (1971); C. E. McIlwain,
//            J. Geophys. Res. 66, 3681 (1961)), M the dipole moment of the
//            internal field (its equatorial surface field B0, nT RE^3).  At
//            the line's own minimum with alpha = 90 deg, I = 0 and
//            Lm = (M / Bmin)^(1/3).
//   L*       2 pi M / Phi, Phi the magnetic flux (nT RE^2) through the polar
//            cap on the sphere r = 1 RE bounded by the drift shell: the
//            northern footprints of the lines, at every magnetic local time,
//            that carry the particle's I at its Bmirror (J. G. Roederer,
//            Dynamics of Geomagnetically Trapped Radiation, Springer 1970).
//
// Method.  Field lines are integrated in arc length with the Dormand-Prince
// 5(4) pair and its continuous extension (as the tracer of qeb2g/trace.hpp),
// keeping every step, so that the line is known at any arc length.  The
// minimum of |B| is refined by Brent's minimisation on that curve, the
// mirror points by a bracketed root search on |B| - Bmirror, and I by
// Gauss-Legendre quadrature after the substitution s = c - h cos(phi)
// between the mirror points c -+ h, which removes the square-root zeros of
// the integrand at both ends (the rule then converges spectrally).
//
// The drift shell: at mlt_lines magnetic local times, evenly spaced in the
// solar-magnetic (SM) longitude of the field's dipole axis, the footprint
// colatitude theta on r = 1 is found by a root search (secant steps inside a
// bracket, bisection when they leave it) on Lambda(theta) = Lm of the line's
// I at the particle's Bmirror (or (M / Bmin)^(1/3) where the line's minimum
// lies above Bmirror, which continues it), until Lambda matches the
// particle's Lm to root_tolerance (relative).  Lambda grows like the dipole L
// of the footprint, 1 / sin^2 theta, in which the search is made.  The flux
// through the cap is the periodic trapezoidal rule in MLT (spectral for the
// smooth boundary) of Gauss-Legendre integrals in colatitude of -B_r, the
// radial component of the full field (internal and external), from the SM
// pole to the boundary.
//
// Accuracy (docs/lstar.md): the error of L* is set by the number of MLT lines
// (spectral convergence; 16 give about 1e-5 in a quiet T96 field at L = 6),
// the root tolerance (the relative error of each footprint's 1 / sin^2
// theta, about the same relative error in L*) and the integration tolerance.
//
// Every result depends on its inputs alone: the field (field::Field) reads
// no per-thread state, and batches are bit-identical to one point at a time
// on any number of threads.
#pragma once

#include <array>
#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include "qeb2g/field.hpp"
#include "qeb2g/igrf.hpp"

namespace qeb2g::lstar {

using Vec3 = std::array<double, 3>;

// The field of the computation: a field::Field, optionally with its internal
// part replaced.  It refers to the Field, which must outlive it.
class Source {
 public:
  // The Field as it is; M is the dipole strength of its IGRF.
  explicit Source(const field::Field& field);
  // The Field's external part with `internal` as the internal field (for
  // example the IGRF truncated to degree 10 and taken at mid-year); M and
  // the dipole axis are those of `internal`.
  Source(const field::Field& field, const igrf::Igrf& internal);
  // The Field's external part with a centred dipole along the GEO z axis of
  // equatorial surface field moment_nt (nT) as the internal field.
  static Source geo_axis_dipole(const field::Field& field, double moment_nt);

  const field::Field& field() const { return *field_; }
  // This source without the Field's external part.
  Source internal_part() const;
  // The internal field's dipole moment M, nT RE^3 (its B0).
  double moment() const { return moment_; }
  // The northern dipole pole of the internal field, unit vector, GSM.
  const Vec3& axis_gsm() const { return axis_gsm_; }
  // B (nT, GSM) at a GSM position (RE): internal plus the Field's external part.
  Vec3 gsm(const Vec3& x) const;
  // The GSM position of a GEO one (any unit).
  Vec3 geo_to_gsm(const Vec3& geo) const;
  // The GSM position (RE) of a WGS84 geodetic one (latitude and east
  // longitude in degrees, height above the ellipsoid in km); NaN for a
  // latitude outside [-90, 90] or a non-finite input (compute() then
  // answers invalid_input).
  Vec3 geodetic_to_gsm(double lat_deg, double lon_deg, double height_km) const;
  // Magnetic local time (h, [0, 24)) of a GSM position: 12 + 12/pi times
  // its SM longitude about axis_gsm().
  double mlt(const Vec3& x) const;
  // Between GSM and SM (the axes of axis_gsm(), y perpendicular to the Sun).
  Vec3 sm_to_gsm(const Vec3& sm) const;
  Vec3 gsm_to_sm(const Vec3& gsm) const;

 private:
  enum class Kind { field, igrf, geo_dipole };
  Source() = default;
  Kind kind_ = Kind::field;
  bool internal_only_ = false;
  const field::Field* field_ = nullptr;
  std::shared_ptr<const igrf::Igrf> igrf_;
  double moment_ = 0;
  Vec3 axis_gsm_{};
  Vec3 sm_x_{}, sm_y_{};  // SM x and y axes, GSM
  frames::Matrix gsm_to_geo_{}, geo_to_gsm_{};
  void set_axes(const Vec3& axis_gsm);
};

struct Options {
  bool lstar = true;              // false: the line's quantities and Lm only
  int mlt_lines = 10;             // drift-shell lines (4 to 256)
  double trace_tolerance = 5e-5;  // local relative error per integration step
  double root_tolerance = 2e-4;   // relative match of each shell line's Lm
  int i_nodes = 24;               // Gauss-Legendre nodes of I per line (4 to 128)
  int flux_nodes = 16;            // Gauss-Legendre nodes in colatitude per MLT (4 to 128)
  double atmosphere_km = 100;     // mirror points below this height above r = 1: loss cone
  double r_outer = 30;            // lines that go beyond this distance (RE) are open
  bool stop_at_magnetopause = true;  // with t96: lines leaving its magnetopause are open
  int max_steps = 4000;           // integration steps per line
};

enum class Status {
  ok,
  loss_cone,             // a mirror point below atmosphere_km: Blocal..Lm given, L* not
  mirror_below_surface,  // Bmirror not reached above r = 1: I, K, Lm, L* not given
  line_open,             // the particle's line is not closed (or reaches a limit)
  shell_open,            // a line of the drift shell leaves through the magnetopause or r_outer
  shell_split,           // the shell splits: on a line of it |B| dips below Bmirror in two
                         // places, or at some MLT no line carries the invariants (a jump
                         // of the least |B| between neighbouring lines)
  drift_loss_cone,       // a line of the drift shell mirrors below the surface
  limit,                 // a search or integration ran out of steps
  invalid_input,         // non-finite position, pitch angle outside (0, 180) degrees, bad options
  model_refused,         // the field is not finite there (model outside its domain or time)
};

// One line of the drift shell.
struct ShellLine {
  double mlt = 0;       // magnetic local time, h
  Vec3 foot_gsm{};      // northern footprint on r = 1, GSM, RE
  double foot_lat = 0;  // its SM latitude, degrees
  Vec3 bmin_gsm{};      // point of least |B|, GSM, RE
  double bmin = 0;      // |B| there, nT
};

struct Result {
  Status status = Status::invalid_input;
  double blocal = NAN, bmirror = NAN;  // nT
  double bmin = NAN;                   // nT
  Vec3 bmin_gsm{NAN, NAN, NAN};        // GSM, RE
  Vec3 mirror_north{NAN, NAN, NAN};    // mirror point reached along the field, GSM, RE
  Vec3 mirror_south{NAN, NAN, NAN};    // the one against the field
  double i = NAN;                      // RE
  double k = NAN;                      // G^1/2 RE
  double lm = NAN;
  double lstar = NAN;
  double mlt = NAN;                    // of the position, h
  long evaluations = 0;                // field evaluations made
  long internal_evaluations = 0;       // of them, of the internal field alone
};

// compute: the coordinates of a particle at x_gsm (RE) with local pitch angle
// alpha_deg.  shell, when not null, receives the drift shell's lines (when
// L* is computed; cleared otherwise).
Result compute(const Source& source, const Vec3& x_gsm, double alpha_deg, const Options& opt,
               std::vector<ShellLine>* shell = nullptr);

// compute over many particles on the worker pool: out[i] for x_gsm[i] and
// alpha_deg[i] (either span may hold one value, used for every i; out.size()
// is the larger), bit-identical to compute() one at a time whatever the
// number of threads.  Returns 0, -1 when no worker thread could be started,
// -2 when the sizes do not fit.
int compute(const Source& source, std::span<const Vec3> x_gsm, std::span<const double> alpha_deg,
            const Options& opt, std::span<Result> out, int threads);

// Hilton's Lm from I (RE), Bmirror (nT) and M (nT RE^3).
double hilton_lm(double i, double bmirror, double moment);

// Names: "ok", "loss_cone", "mirror_below_surface", "line_open", "shell_open",
// "shell_split", "drift_loss_cone", "limit", "invalid_input", "model_refused".
const char* name(Status status);

}  // namespace qeb2g::lstar
