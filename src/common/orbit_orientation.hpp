// The orientation vectors of an orbit's position and velocity.
#pragma once

#include "common/sin_cos.hpp"

namespace qeb2g::detail {

// Unit vectors U (radial, toward the satellite) and V (transverse, along the
// motion in the orbit plane), in the frame of the node and inclination.
struct OrbitAxes {
  double ux, uy, uz;
  double vx, vy, vz;
};

// orbit_axes: from the sines and cosines of the node, the inclination and the
// argument of latitude; M = (-sin node cos i, cos node cos i, sin i) is the
// in-plane normal to the node line, U = M sin u + N cos u and
// V = M cos u - N sin u with N = (cos node, sin node, 0).
inline OrbitAxes orbit_axes(SinCos node, SinCos incl, SinCos u) {
  const double xmx = -node.s * incl.c;
  const double xmy = node.c * incl.c;
  return {xmx * u.s + node.c * u.c, xmy * u.s + node.s * u.c, incl.s * u.s,
          xmx * u.c - node.c * u.s, xmy * u.c - node.s * u.s, incl.s * u.c};
}

}  // namespace qeb2g::detail
