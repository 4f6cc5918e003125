// look: where a satellite is seen from a ground station (azimuth, elevation,
// range, range rate) over times; the rows of sat with look-angle columns.
#include "commands.hpp"
#include "sat_frames.hpp"

namespace qeb2g::cli {

int run_look(Words words) { return run_satellite(words, true); }

}  // namespace qeb2g::cli
