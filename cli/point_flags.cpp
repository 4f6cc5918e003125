#include "point_flags.hpp"

#include "qeb2g/geodesy.hpp"

namespace qeb2g::cli {

void PointFlags::add(int status, const std::string& where) {
  if (status == geodesy::point_below_surface) below.add(where);
  if (status == geodesy::point_not_finite) not_finite.add(where);
}

void PointFlags::warn(const char* command, bool quiet) const {
  below.warn(command, "more than 20 km below the Earth's surface (status 1)", quiet);
  not_finite.warn(command, "not finite (status -1)", quiet);
}

}  // namespace qeb2g::cli
