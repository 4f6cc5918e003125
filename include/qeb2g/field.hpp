// qeb2g: the magnetic field of the magnetosphere at a time, in GSM: an
// internal field plus an external one, with the dipole tilt of that time.
//
//   internal  igrf    the IGRF (embedded IGRF-14) of the time, all degrees
//             dipole  its centred dipole alone (g_1^0, g_1^1, h_1^1), of
//                     equatorial surface strength B0 = sqrt(g10^2 + g11^2 + h11^2)
//                     along the dipole axis of the time
//   external  none, t87 or t89 at an activity level, t96 with its four
//             parameters; each gets the tilt of the time (the frames' tilt:
//             sine and cosine for t87 and t89, the angle for t96)
//
// Positions in GSM, Earth radii of 6371.2 km (the IGRF's reference radius and
// the unit of the external models); fields in nT, GSM.  GSM is the frame of
// qeb2g/frames.hpp at the time, rotated from GEO for the IGRF.
//
// A Field is built once per time and parameter set (the IGRF interpolated,
// the frames and the tilt computed, and the 1996 model's part that depends on
// its parameters and the tilt alone) and is then immutable: gsm() is const and
// allocates nothing.  The external models keep per-thread coefficient caches
// by design (qeb2g/t87.hpp, t89.hpp, t96.hpp), so the same call may answer
// from coefficients of a nearby level or tilt computed before on that thread;
// the tracer clears those caches before every trace (fn().prepare), so a
// trace's result depends on its inputs alone.
#pragma once

#include <array>
#include <memory>

#include "qeb2g/frames.hpp"
#include "qeb2g/igrf.hpp"
#include "qeb2g/t96.hpp"
#include "qeb2g/trace.hpp"

namespace qeb2g::field {

using Vec3 = std::array<double, 3>;

enum class Internal { igrf, dipole };
enum class External { none, t87, t89, t96 };

// The choice of field, a value type.
struct Model {
  Internal internal = Internal::igrf;
  External external = External::none;
  double level = 0;        // activity level 0..5 of t87 and t89
  t96::T96Params t96{};    // pdyn (nPa), dst (nT), by_imf, bz_imf (nT) of t96
};

class Field {
 public:
  // The field of `model` at jtime jt (Julian day at 0h UT, fraction of the day).
  Field(const Model& model, const double jt[2]);
  // The same at an mjd (days since 1950-01-01 00:00 UT).
  static Field at_mjd(const Model& model, double mjd);

  // True when the time lies in the IGRF's span (1900.0 to 2030.0); otherwise
  // every field is NaN.
  bool valid() const { return frames_.valid() && igrf_.valid(); }
  const Model& model() const { return model_; }
  const frames::Frames& frames() const { return frames_; }
  const igrf::Igrf& igrf() const { return igrf_; }
  const frames::Tilt& tilt() const { return frames_.tilt(); }

  // gsm: the total field at a GSM position.
  //   x  position, GSM, RE
  //   returns B, nT, GSM (internal + external)
  Vec3 gsm(const Vec3& x) const;
  // internal_gsm, external_gsm: the two parts.
  Vec3 internal_gsm(const Vec3& x) const;
  Vec3 external_gsm(const Vec3& x) const;
  // gsm4: b[i] = gsm(x[i]) for four positions, bit for bit, the 1996 model's
  // part of the four at once where the processor allows (t96::t96_points).
  void gsm4(const Vec3 x[4], Vec3 b[4]) const;

  // fn: this field for the tracer (the object must outlive the traces).
  trace::FieldFn fn() const;

 private:
  Model model_;
  frames::Frames frames_;
  igrf::Igrf igrf_;
  frames::Matrix gsm_to_geo_{}, geo_to_gsm_{};
  double b0_ = 0;  // dipole strength, nT
  // The 1996 model's part shared by every point of the parameters and tilt
  // (null when it is not the external model, or its inputs are not valid),
  // defined where it is used.
  struct T96Part;
  std::shared_ptr<const T96Part> t96_;
};

// Where a traced line meets the Earth (or wherever it ended), in the frames
// users map with.
struct Footprint {
  trace::EndReason reason = trace::EndReason::not_finite;
  Vec3 gsm{};                 // GSM, RE
  Vec3 geo{};                 // GEO, RE
  double r = 0;               // geocentric distance, RE
  double lat_deg = 0;         // geocentric latitude, degrees
  double lon_deg = 0;         // east longitude, degrees, (-180, 180]
  double geodetic_lat_deg = 0;  // WGS84 geodetic latitude of the point, degrees
  double height_km = 0;       // its height above the WGS84 ellipsoid, km
};

// footprint: the end of a trace in GEO, geocentric and geodetic coordinates,
// with the field's frames.
Footprint footprint(const Field& field, const trace::TraceEnd& end);

// A field line with its two footprints.
struct Line {
  trace::FieldLine line;
  Footprint north, south;  // line.north and line.south, converted
};

// trace_line: the field line of `field` through a GSM start point (RE), with
// its footprints.
Line trace_line(const Field& field, const Vec3& start_gsm, const trace::TraceOptions& opt);

}  // namespace qeb2g::field
