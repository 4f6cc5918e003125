// The orbit models of `qeb2g sat`: the revised SGP4/SDP4 (qeb2g/sgp4.hpp,
// the default) or the Java host's near-Earth SGP4 (qeb2g/orbit.hpp, as
// getSatPosJNI computes), for comparison.
#pragma once

#include <optional>
#include <string_view>

#include "qeb2g/orbit.hpp"
#include "qeb2g/sgp4.hpp"
#include "qeb2g/tle.hpp"

namespace qeb2g::cli {

enum class SatModel {
  sgp4,  // revised SGP4/SDP4 (Vallado et al. 2006), WGS-72, deep-space terms
  str3,  // near-Earth SGP4 of Spacetrack Report No. 3 as the host's
};

// parse_sat_model: the value of --model ("sgp4" when absent); throws
// InputError for any other word than sgp4 or str3.
SatModel parse_sat_model(std::optional<std::string_view> text);

// One element set propagated with one model.
class SatPropagator {
 public:
  SatPropagator(const tle::ElementSet& set, SatModel model);
  // at: position (km) and velocity (km/s) in TEME at `days1950`.
  // False when the model gives no state there (an error code of the revised
  // model other than decay, or values that are not finite).  A decayed
  // state (radius below one Earth radius) is returned as computed.
  bool at(double days1950, double r[3], double v[3]) const;

 private:
  SatModel model_;
  double epoch_;  // days1950
  std::optional<sgp4::Satellite> satellite_;
  orbit::sgp_state host_{};
};

}  // namespace qeb2g::cli
