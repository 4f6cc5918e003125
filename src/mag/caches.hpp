// Restoring the level caches of the 1987 and 1989 models to their load-time
// state (start level -5.0), on the calling thread.  For evaluators that run
// many points on long-lived worker threads and must answer exactly as a
// fresh thread would (the batch API); never needed by the models themselves.
#pragma once

namespace qeb2g::mag {

void t87_reset_caches();
void t89_reset_caches();

}  // namespace qeb2g::mag
