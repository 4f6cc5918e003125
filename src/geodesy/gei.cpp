// Sub-points and look angles from inertial (GEI) states, through the frames
// of the time.
#include "qeb2g/frames.hpp"
#include "qeb2g/geodesy.hpp"

namespace qeb2g::geodesy {

using frames::Frame;

Geodetic sub_point(const frames::Frames& at, const Vec3& r_gei) {
  return geo_to_geodetic(at.convert(Frame::gei, Frame::geo, r_gei));
}

Look Station::look(const frames::Frames& at, const Vec3& r_gei, const Vec3& v_gei) const {
  Vec3 r_geo, v_geo;
  at.convert_state(Frame::gei, Frame::geo, r_gei, v_gei, r_geo, v_geo);
  return look_geo(r_geo, v_geo);
}

}  // namespace qeb2g::geodesy
