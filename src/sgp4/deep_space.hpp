// SDP4's deep-space theory (Spacetrack Report No. 3 with the 2006
// corrections): lunar-solar secular and long-period terms and the
// geopotential resonances of 12-hour and 24-hour orbits.
#pragma once

#include "qeb2g/sgp4.hpp"

namespace qeb2g::sgp4::detail {

// deep_space_init: the lunar-solar and resonance terms of a deep-space orbit
// (dscom and dsinit), stored in m.  Needs m's near-Earth terms (mean
// elements, mdot, argpdot, nodedot) and gsto.
//   epoch  days since 1949-12-31 00:00 UT
void deep_space_init(double epoch, Model& m);

// dspace: deep-space secular effects and the resonance integration, from
// the epoch to t (minutes), applied to the mean elements (rad, rad/min).
// The integrator restarts from the epoch on every call, so the result does
// not depend on earlier calls.
void dspace(const Model& m, double t, double& em, double& argpm, double& inclm,
            double& mm, double& nodem, double& nm);

// dpper: lunar-solar long-period periodics at t (minutes) applied to the
// elements; below 0.2 rad of inclination through the Lyddane modification.
void dpper(const Model& m, double t, double& ep, double& inclp, double& nodep,
           double& argpp, double& mp);

}  // namespace qeb2g::sgp4::detail
