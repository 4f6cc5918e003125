// The revised SGP4 initialisation from mean elements.
#pragma once

#include "qeb2g/sgp4.hpp"

namespace qeb2g::sgp4::detail {

// Mean elements of a set in the propagator's units.
struct MeanElements {
  double epoch;     // days since 1949-12-31 00:00 UT (= days1950 + 1)
  double bstar;     // per Earth radius
  double ecco;      // eccentricity
  double argpo;     // argument of perigee, rad
  double inclo;     // inclination, rad
  double mo;        // mean anomaly, rad
  double no_kozai;  // mean motion as in the set (Kozai), rad/min
  double nodeo;     // right ascension of the ascending node, rad
};

// init_model: the model of a set; suborbital out: perigee below the surface.
// The elements must be finite with 0 <= ecco < 1 and no_kozai > 0.
void init_model(const MeanElements& elements, Options options, Model& m, bool& suborbital);

}  // namespace qeb2g::sgp4::detail
