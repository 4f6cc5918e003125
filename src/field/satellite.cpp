// A satellite's footprints along its orbit.
#include <cstddef>
#include <limits>

#include "qeb2g/footprint.hpp"
#include "qeb2g/sgp4.hpp"
#include "exec/pool.hpp"

namespace qeb2g::field {

// Picks the element set for the time, propagates the satellite, turns its position from GEI to GSM
// and traces the field line through it. A failing step returns early with error set: -1 for no
// element set, the propagator's own code, or -2 for an invalid field.
SatelliteFootprint satellite_footprint(const tle::Timeline& sets, double days1950, const Model& model,
                                       const trace::TraceOptions& opt) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  SatelliteFootprint s;
  s.days1950 = days1950;
  // Stays NaN on an early return, so a failed row cannot pass for a position.
  s.gsm = {nan, nan, nan};
  const tle::ElementSet* set = sets.choose(days1950);
  if (!set) {
    s.error = -1;
    return s;
  }
  const sgp4::Satellite satellite(*set);
  const sgp4::State state = satellite.at(days1950);
  if (state.error != sgp4::Error::none) {
    s.error = static_cast<int>(state.error);
    return s;
  }
  const Field field = Field::at_days1950(model, days1950);
  if (!field.valid()) {
    s.error = -2;
    return s;
  }
  const Vec3 gsm_km = field.frames().convert(frames::Frame::gei, frames::Frame::gsm, state.position);
  // The propagator's position is in km, the tracer's start in Earth radii.
  for (int i = 0; i < 3; ++i) s.gsm[i] = gsm_km[i] / igrf::reference_radius_km;
  s.line = trace_line(field, s.gsm, opt);
  return s;
}

int satellite_footprints(const tle::Timeline& sets, std::span<const double> days1950,
                         const Model& model, const trace::TraceOptions& opt,
                         std::span<SatelliteFootprint> out, int threads) {
  if (out.size() != days1950.size()) return -1;
  // Each time fills its own slot of out, and a failed one carries its error there without stopping
  // the rest.
  return exec::for_each_strided(days1950.size(), threads, [&](std::size_t i) {
    out[i] = satellite_footprint(sets, days1950[i], model, opt);
  });
}

// As above with a model per time, or one for all.
int satellite_footprints(const tle::Timeline& sets, std::span<const double> days1950,
                         std::span<const Model> models, const trace::TraceOptions& base,
                         std::span<SatelliteFootprint> out, int threads) {
  if (out.size() != days1950.size() || (models.size() != 1 && models.size() != days1950.size())) return -1;
  return exec::for_each_strided(days1950.size(), threads, [&](std::size_t i) {
    const Model& m = models[models.size() == 1 ? 0 : i];
    // The options are made for each row, because the stop and its solar wind come from that row's
    // model.
    out[i] = satellite_footprint(sets, days1950[i], m, make_trace_options(m, base));
  });
}

}  // namespace qeb2g::field
