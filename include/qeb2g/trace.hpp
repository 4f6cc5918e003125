// qeb2g: magnetic field-line tracing.
//
// A field line is the curve x(s) with dx/ds = sigma B(x) / |B(x)|, s the arc
// length in Earth radii (RE) and sigma = +1 along the field, -1 against it.
// It is integrated with the Dormand-Prince 5(4) embedded Runge-Kutta pair
// (J. R. Dormand and P. J. Prince, J. Comput. Appl. Math. 6, 19 (1980); the
// step control and the fourth-order continuous extension of E. Hairer,
// S. P. Norsett and G. Wanner, Solving Ordinary Differential Equations I,
// 2nd ed., Springer 1993, sections II.4-II.6), advanced with the fifth-order
// solution (local extrapolation), seven field evaluations per step of which
// the last is the first of the next step, and one more for the step's check
// on its continuous extension.
//
// Tolerance: a step is accepted when the RMS over x, y, z of the difference
// between the fifth- and fourth-order positions, and that of the step's
// defect at mid-step on its continuous extension (h times the extension's
// direction there minus the field's), are each at most tolerance * r, r the
// larger distance from the Earth's centre at the step's two ends.  It is a
// local, relative bound: lines are traced in proportion to their distance,
// so a step near the surface is as accurate, relative to its size, as a step
// in the tail.
//
// Positions are in GSM (or any frame in which the field is given), Earth
// radii; fields in nT.  Nothing here allocates except the optional point
// output (a caller's vector) and, once per thread, a small scratch area.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>
#include "qeb2g/constants.hpp"

namespace qeb2g::trace {

using Vec3 = std::array<double, 3>;

// A magnetic field: evaluate(context, x, b) writes the field b (nT) at the
// position x (RE).  It must be a pure function of x and the context (no
// per-thread state), so that a trace's result depends only on its inputs.
//
// precision is the relative rounding of |B| the field is computed to (0: that
// of double precision).  It only bounds the search for the equatorial
// crossing, which stops where the field's rounding hides the minimum.
//
// evaluate4, when not null, writes the fields b[i] at the four positions x[i]
// at once, each bit for bit what evaluate gives at x[i]: trace_lines then
// traces four lines in lockstep, one per lane.
struct FieldFn {
  const void* context = nullptr;
  void (*evaluate)(const void* context, const double x[3], double b[3]) = nullptr;
  double precision = 0;
  void (*evaluate4)(const void* context, const double x[4][3], double b[4][3]) = nullptr;
};

// The radius of the Earth of the field models' coordinates, km.
inline constexpr double earth_radius_km = constants::igrf_reference_radius_km;

// The default inner sphere: 100 km above the 6371.2 km sphere, RE.
inline constexpr double default_r0 = 1.0 + 100.0 / earth_radius_km;

// Which way to go from the start point.
enum class Direction {
  along_field,      // sigma = +1
  against_field,    // sigma = -1
  toward_earth,     // the sign of -B.x at the start: the distance first decreases
  away_from_earth,  // the sign of B.x at the start: from a point near the Earth, the
                    // way to the other hemisphere
};

// Why one end of a trace stopped.
enum class EndReason {
  inner_sphere,   // reached r0 (the end point lies on it)
  outer_limit,    // reached r_outer (the end point lies on it)
  magnetopause,   // reached the magnetopause of TraceOptions::magnetopause (end point on it)
  step_limit,     // max_steps steps tried, or a step below the smallest size
  length_limit,   // max_length traced
  not_finite,     // non-finite start, or a non-finite or zero field on the way
  below_inner,    // from a start below r0, the line went no higher than r0: it
                  // ends at once going down, or at its highest point (below r0)
};
inline constexpr int end_reason_count = 7;

// The magnetopause a trace may stop on (both sized by the solar wind).
enum class Magnetopause {
  t96,     // the 1996 model's: the surface sigma = 1.08 of its ellipsoidal
           // coordinate, scaled by (pdyn / 2 nPa)^-0.14 (pdyn alone)
  shue98,  // Shue et al. (1998), qeb2g/magnetopause.hpp (pdyn and the IMF's bz)
};

struct TraceOptions {
  double tolerance = 2e-5;    // local relative error per step (see above)
  double r0 = default_r0;     // inner sphere, RE
  double r_outer = 60.0;      // outer limit, RE
  // Stop where the line leaves the magnetopause (EndReason::magnetopause,
  // whichever surface): the crossing is found on the step's continuous
  // extension, like r0's.  A start outside it ends at once.
  bool stop_at_magnetopause = false;
  Magnetopause magnetopause = Magnetopause::t96;  // which surface
  double magnetopause_pdyn = 2.0;  // solar-wind dynamic pressure that sizes it, nPa
  double magnetopause_bz = 0.0;    // IMF Bz of shue98, nT (t96's surface ignores it)
  int max_steps = 10000;      // steps tried (accepted or rejected) per direction
  double max_length = 1000.0; // arc length per direction, RE
  double max_step = 5.0;      // largest step, RE; steps are also at most r / 2
  double output_spacing = 0.0;  // > 0: points every output_spacing RE of arc (at least 1e-4)
};

// One direction of a trace.
struct TraceEnd {
  Vec3 x{};              // end point, RE
  EndReason reason = EndReason::not_finite;
  double length = 0.0;   // arc length from the start, RE
  int steps = 0;         // accepted steps
};

// check_magnetopause: null when the magnetopause options are usable (or no
// stop is asked), else why not: the pressure must be finite and above 0 nPa,
// shue98's bz finite.  The tracer does not refuse them itself: a surface of
// invalid size is never crossed.
const char* check_magnetopause(const TraceOptions& opt);

// check_options: empty when the options are usable, else why not, naming the
// member: tolerance in [1e-13, 1e-2]; r0 in [1, 1 + 10000 km / 6371.2 km]
// RE (the sphere 0 to 10000 km above the 6371.2 km one); r_outer above r0
// and at most 1000 RE; max_steps at least 1; max_length and max_step finite
// and above 0; output_spacing finite and not below 0; then
// check_magnetopause.  Every front end refuses what it refuses, with its
// message.  The tracer itself takes any options (a NaN or 0 tolerance gives
// an end at max_steps, say).
std::string check_options(const TraceOptions& opt);

// trace: integrates from start in one direction until a stop.
//   field   the field
//   start   start point, RE
//   dir     direction
//   opt     options
//   points  if not null and opt.output_spacing > 0: cleared, then filled with
//           the start, the points every output_spacing of arc, and the end
//   evaluations  if not null: incremented by the number of field evaluations
// Returns the end.  A start on r0 (|r - r0| <= 1e-9) going toward the Earth
//   ends at once at the start (inner_sphere, length 0); a start below r0 going
//   toward the Earth ends there too, as below_inner.  A start below r0 going
//   up ends where the line comes down through r0 (inner_sphere), found on the
//   continuous extension even when one step passes over the whole arc above
//   r0, or at the line's highest point if that lies below r0 (below_inner).
TraceEnd trace(const FieldFn& field, const Vec3& start, Direction dir, const TraceOptions& opt,
               std::vector<Vec3>* points = nullptr, long* evaluations = nullptr);

// How a whole field line ended.  The "north" end is the one reached along
// the field (where the present geomagnetic field enters the Earth), the
// "south" end the one reached against it.
enum class LineStatus {
  closed,          // both ends on r0
  open_north_end,  // the north end escaped (outer limit or magnetopause), the south on r0
  open_south_end,  // the south end escaped, the north on r0
  open_both_ends,  // both escaped
  limit,           // an end stopped by max_steps or max_length
  not_finite,      // non-finite start or field
  below_inner,     // the start lies below r0: an end is below_inner (the other
                   // may still reach r0 beyond the part of the line above it)
};
inline constexpr int line_status_count = 7;

struct FieldLine {
  LineStatus status = LineStatus::not_finite;
  TraceEnd north;        // along the field
  TraceEnd south;        // against the field
  bool has_equator = false;  // the minimum of |B| lies inside the line
  Vec3 equator{};        // point of minimum |B| along the line, RE
  double b_equator = 0;  // |B| there, nT
  double length = 0;     // arc length from south end to north end, RE
  double apex = 0;       // largest distance from the Earth's centre along the line, RE
  long evaluations = 0;  // field evaluations made
};

// trace_line: the field line through start, traced both ways.
//   points  if not null and opt.output_spacing > 0: the line from its south
//           end to its north end at that spacing (from the start point), ends
//           included
// The equatorial crossing is the interior minimum of |B| along the line,
// located by Brent's method on the arc length to 1e-6 RE, or, for a field of
// relative precision e = field.precision > 0, to the reach within which that
// rounding hides the minimum, sqrt(2 e |B| / B'') with B'' = d2|B|/ds2 (the
// minimum is flat: with e = 1e-7, 1e-4 to 1e-3 RE; a search below it only
// follows the rounding).  |B| there is the field's own value, to e.  The apex
// is refined on the continuous extension of the integrator (no further field
// evaluations).
FieldLine trace_line(const FieldFn& field, const Vec3& start, const TraceOptions& opt,
                     std::vector<Vec3>* points = nullptr);

// trace_lines: lines[i] = trace_line(field_i, starts[i], opt) for every i, on
// the worker pool (src/batch), bit-identical to one call at a time whatever the
// number of threads.  field_i is fields[0] when fields holds one field, else
// fields[i].  When every field has evaluate4, each thread traces its lines
// four at a time in lockstep (the same bits), the lanes of one field
// evaluated at once, a lane whose field no other lane has alone.  Returns 0; -1, with nothing traced, when fields.size() is
// neither 1 nor starts.size() or lines.size() differs from starts.size();
// -1 when no worker thread could be started (lines then incomplete).
// threads below 1 means 1.
int trace_lines(std::span<const FieldFn> fields, std::span<const Vec3> starts,
                const TraceOptions& opt, std::span<FieldLine> lines, int threads);
// trace_lines_each: the same with options per line (opts[0] for all when it
// holds one; -1 when its size is neither 1 nor starts.size()), e.g. a
// magnetopause of each row's solar wind.
int trace_lines_each(std::span<const FieldFn> fields, std::span<const Vec3> starts,
                      std::span<const TraceOptions> opts, std::span<FieldLine> lines, int threads);

// Names used by the tool and in messages: "inner", "outer", "magnetopause",
// "steps", "length", "not_finite", "below_inner"; "closed", "open_north",
// "open_south", "open_both", "limit", "not_finite", "below_inner".
const char* name(EndReason reason);
const char* name(LineStatus status);

}  // namespace qeb2g::trace
