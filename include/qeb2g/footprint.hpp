// qeb2g: a satellite's magnetic footprints along its orbit: for each time,
// its position from its element sets (SGP4/SDP4), in GSM, and the field line
// through it traced to both footprints.
//
// The propagator's TEME position is taken as GEI of qeb2g/frames.hpp (the
// mean equator and equinox of date; TEME has the true equator, so the two
// differ by the nutation of the pole, 6 to 10 arcseconds over the 18.6-year
// cycle, 1.3 to 2 km at geostationary distance), and turned into GSM, Earth
// radii of 6371.2 km.
#pragma once

#include <span>

#include "qeb2g/field.hpp"
#include "qeb2g/tle.hpp"
#include "qeb2g/trace.hpp"

namespace qeb2g::field {

struct SatelliteFootprint {
  double days1950 = 0;      // time, days since 1950-01-01 00:00 UT
  int error = 0;       // 0, or the propagator's error code (qeb2g/sgp4.hpp); -1: no
                       // element set for the time, -2: time outside the IGRF's span
  Vec3 gsm{};          // satellite position, GSM, RE (NaN unless error is 0)
  Line line;           // the field line through it (status not_finite unless error is 0)
};

// satellite_footprints: for every time days1950[i], out[i] for the satellite of
// `sets` (the set nearest in epoch to each time), in the field `model` of
// that time, traced with `opt`.  On the worker pool (qeb2g/batch.hpp's
// threads rule), bit-identical to one time at a time.  Returns 0, or -1
// (nothing computed) when out.size() differs from days1950.size() or no worker
// thread could be started.
int satellite_footprints(const tle::Timeline& sets, std::span<const double> days1950,
                         const Model& model, const trace::TraceOptions& opt,
                         std::span<SatelliteFootprint> out, int threads);

// satellite_footprints (models per time): the same with models[i] for time
// i (models[0] for all when it holds one), each traced with
// field::make_trace_options(models[i], base): a stop surface sized by that
// time's solar wind.  -1 (nothing computed) also when models.size() is
// neither 1 nor days1950.size().
int satellite_footprints(const tle::Timeline& sets, std::span<const double> days1950,
                         std::span<const Model> models, const trace::TraceOptions& base,
                         std::span<SatelliteFootprint> out, int threads);

// satellite_footprint: one time.
SatelliteFootprint satellite_footprint(const tle::Timeline& sets, double days1950, const Model& model,
                                       const trace::TraceOptions& opt);

}  // namespace qeb2g::field
