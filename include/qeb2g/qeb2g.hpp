// qeb2g: the computations behind the nine native methods of the Java host,
// as plain C++ over doubles (floats at the 1996 model's interface), in one
// include:
//   time.hpp       mjd / jtime, date conversion, angle reduction, sidereal angle
//   solar.hpp      Sun and Earth vectors, elementary rotation matrices
//   orbit.hpp      element-set files, SGP4, the satellite position query
//   magcoords.hpp  SM position <-> altitude, magnetic latitude, local time
//   t87.hpp, t89.hpp, t96.hpp   external field models (GSM, RE, nT)
//   message.hpp    where the library's few messages go
//   batch.hpp      one model over many points on several threads
// The rest of the API is included by name, one header each: sgp4.hpp and
// tle.hpp (the revised SGP4/SDP4, element-set files), frames.hpp, igrf.hpp,
// geodesy.hpp, field.hpp, trace.hpp and footprint.hpp.
//
// State.  The models keep state between calls only where they define it (the
// satellite query's working state, the 1987/1989 level caches, the 1996
// model's parameter block and caches).  Every such block is thread_local: one
// thread sees exactly the documented behaviour (a cache, or the satellite
// query's t = 0 rule, refers to earlier calls on the same thread), and calls on
// different threads are independent and need no lock.  New state follows the
// same rule: one named struct per block, thread_local, defined in the .cpp of
// the module that owns it, with its load-time values as member initialisers.
#pragma once

#include "qeb2g/batch.hpp"
#include "qeb2g/magcoords.hpp"
#include "qeb2g/message.hpp"
#include "qeb2g/orbit.hpp"
#include "qeb2g/solar.hpp"
#include "qeb2g/t87.hpp"
#include "qeb2g/t89.hpp"
#include "qeb2g/t96.hpp"
#include "qeb2g/time.hpp"
