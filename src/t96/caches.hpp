// Restoring the 1996 model's per-thread state (parameter block, dipole cache,
// Region-2 tilt cache, blending-step constant) to its load-time values, on
// the calling thread.  For evaluators that run many points on long-lived
// worker threads and must answer exactly as a fresh thread would (the batch
// API); never needed by the model itself.
#pragma once

namespace qeb2g::t96 {

void reset_driver_state();   // t96_params and dipole_cache
void reset_region2_state();  // region2_tilt_cache and blend_step_init

inline void t96_reset_caches() {
  reset_driver_state();
  reset_region2_state();
}

}  // namespace qeb2g::t96
