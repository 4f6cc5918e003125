// qeb2g: the whole public C++ API in one include, one header per subsystem.
//
// The computations behind the nine native methods of the Java host, as plain
// C++ over doubles (floats at the 1996 model's interface):
//   time.hpp       days1950 / jtime, date conversion, angle reduction, sidereal angle
//   solar.hpp      Sun and Earth vectors, elementary rotation matrices
//   orbit.hpp      the host's element-set files, its SGP4, the satellite
//                  position query
//   magcoords.hpp  SM position <-> altitude, magnetic latitude, local time
//   t87.hpp, t89.hpp, t96.hpp   external field models (GSM, RE, nT)
//   message.hpp    where the library's few messages go
// and the rest of the library:
//   constants.hpp  pi, the IGRF reference radius, the Julian date of 1950
//   batch.hpp      one model over many points on several threads
//   tle.hpp        element-set files as users download them
//   sgp4.hpp       the revised SGP4/SDP4
//   igrf.hpp       the IGRF main field
//   frames.hpp     the geophysical frames of a time and the dipole tilt
//   geodesy.hpp    WGS84 geodetic positions, ground-station look angles
//   drivers.hpp    the field models' inputs from solar-wind data
//   t01.hpp, ts05.hpp  the storm-time external field models (GSM, RE, nT)
//   magnetopause.hpp  the Shue et al. (1998) magnetopause
//   trace.hpp      field-line tracing
//   field.hpp      the field of a time (internal + external) and its lines
//   footprint.hpp  a satellite's magnetic footprints along its orbit
//   lstar.hpp      radiation-belt coordinates (mirror points, I, K, Lm, L*)
//
// State.  The models keep state between calls only where they define it (the
// satellite query's working state, the 1987/1989 level caches, the 1996
// model's parameter block and caches, kept by the host's entry points
// t87_field, t89_field, t96_call, t96_field and dipole_field alone; fields,
// batches and traces evaluate the models without them).  Every such block
// is thread_local: one
// thread sees exactly the documented behaviour (a cache, or the satellite
// query's t = 0 rule, refers to earlier calls on the same thread), and calls on
// different threads are independent and need no lock.  New state follows the
// same rule: one named struct per block, thread_local, defined in the .cpp of
// the module that owns it, with its load-time values as member initialisers.
#pragma once

#include "qeb2g/batch.hpp"
#include "qeb2g/constants.hpp"
#include "qeb2g/drivers.hpp"
#include "qeb2g/field.hpp"
#include "qeb2g/footprint.hpp"
#include "qeb2g/frames.hpp"
#include "qeb2g/geodesy.hpp"
#include "qeb2g/igrf.hpp"
#include "qeb2g/lstar.hpp"
#include "qeb2g/magcoords.hpp"
#include "qeb2g/magnetopause.hpp"
#include "qeb2g/message.hpp"
#include "qeb2g/orbit.hpp"
#include "qeb2g/sgp4.hpp"
#include "qeb2g/solar.hpp"
#include "qeb2g/t01.hpp"
#include "qeb2g/t87.hpp"
#include "qeb2g/t89.hpp"
#include "qeb2g/t96.hpp"
#include "qeb2g/time.hpp"
#include "qeb2g/tle.hpp"
#include "qeb2g/trace.hpp"
#include "qeb2g/ts05.hpp"
