// The columns `qeb2g sat` and `qeb2g look` show for a satellite's state: the
// position and velocity in a chosen frame and length unit, its geodetic
// sub-point, or its look angles from a ground station.  Every column name
// carries its unit (x_km, x_re, vx_km_s, lat_deg, ...), so a consumer such as
// `qeb2g field` can refuse kilometres where it needs Earth radii.
#pragma once

#include <optional>
#include <string>

#include "args.hpp"
#include "commands.hpp"
#include "qeb2g/frames.hpp"
#include "qeb2g/geodesy.hpp"
#include "time_arg.hpp"
#include "qeb2g/constants.hpp"

namespace qeb2g::cli {

// The options SatColumns reads, listed by `sat` after its own.
#define SAT_COLUMN_OPTIONS                                                            \
  ::qeb2g::cli::OptionSpec{"frame"}, ::qeb2g::cli::OptionSpec{"unit"},                \
      ::qeb2g::cli::OptionSpec{"station"}

// Help on --frame and --unit (sat), and the whole help of look.
extern const char* const sat_columns_help;
extern const char* const look_help;

// The Earth radius of the field models' positions (--unit re), km.
inline constexpr double field_earth_radius_km = constants::igrf_reference_radius_km;

// run_satellite: sat (look false) or look (true): rows of a satellite's
// states over times, with the columns of SatColumns.
int run_satellite(Words words, bool look);

class SatColumns {
 public:
  // From --frame, --unit (sat) or --station (look, which requires it and
  // refuses the other two); InputError for unknown names, a latitude outside
  // [-90, 90], geodetic in Earth radii.
  SatColumns(const Args& args, bool look);

  // The column names, comma-separated, without a leading comma.
  std::string header() const;
  // The frame of the state columns as the `frame` column names it ("gei",
  // "gsm", ..., "geodetic"); empty for look angles.
  std::string_view frame_name() const;
  // InputError when a frame of the dipole (mag, gsm, sm, gsw) is asked for at
  // an instant outside the IGRF span.
  void check_time(const Instant& t) const;
  // Appends ",v1,v2,..." for a row: the state r (km), v (km/s) in GEI (the
  // equatorial frame of date of the element sets) at t; nan values when not
  // valid.
  void append(std::string& out, const Instant& t, const double r[3], const double v[3],
              bool valid) const;

 private:
  enum class Kind { frame, geodetic, look };
  Kind kind_ = Kind::frame;
  frames::Frame frame_ = frames::Frame::gei;
  double length_scale_ = 1.0;  // output length per km
  std::string unit_ = "km";
  std::optional<geodesy::Station> station_;
};

}  // namespace qeb2g::cli
