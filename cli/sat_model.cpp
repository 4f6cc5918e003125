// The orbit models of `qeb2g sat`.
#include "sat_model.hpp"

#include <cmath>
#include <string>

#include "cli_error.hpp"

namespace qeb2g::cli {

SatModel parse_sat_model(std::optional<std::string_view> text) {
  if (!text || *text == "sgp4") return SatModel::sgp4;
  if (*text == "str3") return SatModel::str3;
  throw InputError("--model: '" + std::string(*text) + "' is neither sgp4 nor str3");
}

// Prepares only the state of the chosen model: satellite_ for sgp4, host_ for str3. at() branches
// on the same model_, so it never dereferences an empty satellite_.
SatPropagator::SatPropagator(const tle::ElementSet& set, SatModel model)
    : model_(model), epoch_(tle::epoch_days1950(set)) {
  if (model == SatModel::sgp4) {
    satellite_.emplace(set);
    return;
  }
  const orbit::relem e{set.ndot_2,          set.nddot_6,      set.bstar,
                       set.inclination_deg, set.raan_deg,     set.eccentricity,
                       set.arg_perigee_deg, set.mean_anomaly_deg, set.mean_motion_rev_day};
  orbit::Sgp(e, host_);
}

bool SatPropagator::at(double days1950, double r[3], double v[3]) const {
  if (model_ == SatModel::sgp4) {
    const sgp4::State s = satellite_->at(days1950);
    // Decay is let through with its computed state; any other error returns before r and v are
    // written.
    if (s.error != sgp4::Error::none && s.error != sgp4::Error::decayed) return false;
    for (int k = 0; k < 3; ++k) {
      r[k] = s.position[k];
      v[k] = s.velocity[k];
    }
    return true;
  }
  // Nsgp4 takes minutes from the set's epoch, negative before it: half a day after the epoch is
  // 720. Here r and v are written even when the result is then refused as not finite.
  orbit::Nsgp4((days1950 - epoch_) * 1440, host_, r, v);
  return std::isfinite(r[0]) && std::isfinite(r[1]) && std::isfinite(r[2]) &&
         std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

}  // namespace qeb2g::cli
