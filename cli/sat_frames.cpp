/*
 * Turns a satellite's GEI state into the output columns chosen by the options. The constructor
 * settles the kind of columns, the frame and the length unit once; header, frame_name, check_time
 * and append then branch on those same fields, so the names and the values of a row stay in step.
 * A new kind of column therefore has to be handled in each of these methods. append does the
 * conversion row by row and calls check_time itself before it builds the frames for an instant.
 */
#include "sat_frames.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "cli_error.hpp"
#include "frame_time.hpp"
#include "numbers.hpp"

namespace qeb2g::cli {

const char* const sat_columns_help =
    "Frame and unit of the output (--frame, --unit):\n"
    "  --frame gei       (default) the equatorial frame of date of the element sets\n"
    "                    (SGP4's TEME): x_U,y_U,z_U,vx_km_s,vy_km_s,vz_km_s\n"
    "  --frame geo       Earth-fixed: GEI turned by the mean sidereal angle; the\n"
    "                    velocity relative to the rotating Earth\n"
    "  --frame mag|gse|gsm|sm|gsw   the frames of `qeb2g convert --help` (the dipole of\n"
    "                    the IGRF-14: times 1900.0 to 2030.0); velocity: GEI's turned\n"
    "  --frame geodetic  the sub-point on the WGS84 ellipsoid: lat_deg,lon_deg,height_km\n"
    "  --unit km|re      positions in km (default) or in Earth radii of 6371.2 km, the\n"
    "                    unit of `qeb2g field` (U above is km or re); velocities km/s\n"
    "So `qeb2g sat FILE --frame gsm --unit re ... | qeb2g field t96 ...` gives the field\n"
    "along the orbit.\n";

const char* const look_help =
    "usage: qeb2g look FILE --station LAT,LON,H [--sat NUMBER|NAME] [--choose nearest|before]\n"
    "                  [--max-age DAYS] [--model sgp4|str3] [--mjd|--days1950]\n"
    "                  --at TIME [--at TIME...] [--threads N] [--quiet]\n"
    "       qeb2g look FILE --station LAT,LON,H ... --from T0 --to T1 --step DT\n"
    "Where a satellite of a two-line element file (as `qeb2g sat`, with its --model) is\n"
    "seen from a ground station at WGS84 geodetic latitude LAT and east longitude LON\n"
    "(degrees) and height H (km above the ellipsoid).\n"
    "Output CSV: utc,mjd,azimuth_deg,elevation_deg,range_km,range_rate_km_s,status,\n"
    "  set_epoch,age_days\n"
    "  azimuth     from north, clockwise (east 90), [0, 360); 0 straight up\n"
    "  elevation   above the station's horizon plane (normal to the ellipsoid's\n"
    "              normal), no refraction; negative: below the horizon\n"
    "  range       station to satellite, km; range_rate its rate, km/s, positive\n"
    "              when the satellite recedes\n"
    "The satellite's state is turned to the Earth-fixed frame by the mean sidereal\n"
    "angle of the time taken as UT (UT1 - UTC, under 0.9 s, and polar motion, about\n"
    "10 m, are neglected).  status, set_epoch, age_days as for `qeb2g sat`.\n";

namespace {

// Columns per kind, and the empty (not valid) rows' values.
constexpr int frame_columns = 6, geodetic_columns = 3, look_columns = 4;

}  // namespace

SatColumns::SatColumns(const Args& args, bool look) {
  // The look branch returns early and leaves frame_ and unit_ at their defaults, which the look
  // columns do not use.
  if (look) {
    if (args.has("frame") || args.has("unit")) {
      throw InputError("--frame and --unit are for qeb2g sat; look gives degrees and km");
    }
    const std::array<double, 3> s = parse_triple(args.require("station"), "--station");
    // latitude_error gives the reason for a refusal as text, or null when the latitude is
    // accepted.
    if (const char* refused = geodesy::latitude_error(s[0])) {
      throw InputError(std::string("--station: ") + refused);
    }
    kind_ = Kind::look;
    station_.emplace(geodesy::Geodetic{s[0], s[1], s[2]});
    // Only a warning: the station is kept and its look angles are still computed.
    if (geodesy::below_surface_km(station_->position_geo())) {
      std::fprintf(stderr, "qeb2g look: warning: the station lies more than 20 km below the "
                           "Earth's surface\n");
    }
    return;
  }
  if (args.has("station")) throw InputError("--station: look angles come from qeb2g look");
  const std::string_view unit = args.get("unit").value_or("km");
  if (unit == "re") {
    unit_ = "re";
    // Multiplying km by this gives Earth radii: with a radius of 6371.2 km, 12742.4 km becomes 2.
    length_scale_ = 1.0 / field_earth_radius_km;
  } else if (unit != "km") {
    throw InputError("--unit: '" + std::string(unit) + "' is neither km nor re");
  }
  // The unit has to be settled before this point, because the geodetic case tests unit_. geodetic
  // is also compared before frame_named is asked, as it selects a kind of column and not a
  // frames::Frame.
  const std::string_view name = args.get("frame").value_or("gei");
  if (name == "geodetic") {
    if (unit_ != "km") throw InputError("--unit re: geodetic heights are in km");
    kind_ = Kind::geodetic;
    return;
  }
  const std::optional<frames::Frame> f = frames::frame_named(name);
  if (!f) {
    throw InputError("--frame: unknown frame '" + std::string(name) +
                     "' (gei, geo, geodetic, mag, gse, gsm, sm, gsw)");
  }
  frame_ = *f;
}

std::string SatColumns::header() const {
  switch (kind_) {
    case Kind::look: return "azimuth_deg,elevation_deg,range_km,range_rate_km_s";
    case Kind::geodetic: return "lat_deg,lon_deg,height_km";
    case Kind::frame: break;
  }
  // Only the position names take the unit; with re the header is
  // x_re,y_re,z_re,vx_km_s,vy_km_s,vz_km_s, matching append, which scales positions alone.
  return "x_" + unit_ + ",y_" + unit_ + ",z_" + unit_ + ",vx_km_s,vy_km_s,vz_km_s";
}

std::string_view SatColumns::frame_name() const {
  switch (kind_) {
    case Kind::look: return {};
    case Kind::geodetic: return "geodetic";
    case Kind::frame: break;
  }
  return frames::name(frame_);
}

void SatColumns::check_time(const Instant& t) const {
  using frames::Frame;
  // Only frames that depend on the dipole need the IGRF span; gei, geo and gse pass at any
  // instant, as do the geodetic and look kinds.
  if (kind_ == Kind::frame && frame_ != Frame::gei && frame_ != Frame::geo &&
      frame_ != Frame::gse) {
    check_igrf_time(t, "--frame " + std::string(frames::name(frame_)));
  }
}

void SatColumns::append(std::string& out, const Instant& t, const double r[3], const double v[3],
                        bool valid) const {
  if (!valid) {
    // An invalid row must have as many values as header has names, or the columns after it would
    // shift: six for a frame, three for geodetic, four for look.
    const int n = kind_ == Kind::look ? look_columns
                  : kind_ == Kind::geodetic ? geodetic_columns : frame_columns;
    for (int k = 0; k < n; ++k) out += ",nan";
    return;
  }
  const geodesy::Vec3 r_gei = {r[0], r[1], r[2]}, v_gei = {v[0], v[1], v[2]};
  // The exact comparison with 1.0 is sound because length_scale_ keeps that initial value unless
  // --unit re replaces it. This path skips the conversion, so the digits are not disturbed by
  // rounding.
  if (kind_ == Kind::frame && frame_ == frames::Frame::gei && length_scale_ == 1.0) {
    append_values(out, {r[0], r[1], r[2], v[0], v[1], v[2]});  // as SGP4 gives them
    return;
  }
  // May throw InputError; nothing has been appended to out by this call yet.
  check_time(t);
  // GEI and GEO are defined at any time; the dipole frames were checked.
  const frames::Frames at(t.jt);
  switch (kind_) {
    case Kind::look: {
      const geodesy::Look l = station_->look(at, r_gei, v_gei);
      append_values(out, {l.azimuth_deg, l.elevation_deg, l.range_km, l.range_rate_km_s});
      return;
    }
    case Kind::geodetic: {
      // The sub-point needs the position only, so the velocity is not used for this kind.
      const geodesy::Geodetic g = geodesy::sub_point(at, r_gei);
      append_values(out, {g.lat_deg, g.lon_deg, g.height_km});
      return;
    }
    case Kind::frame: break;
  }
  frames::Vec3 r_to, v_to;
  at.convert_state(frames::Frame::gei, frame_, r_gei, v_gei, r_to, v_to);
  // Scaling comes after the conversion, which works on km and km/s; velocities stay in km/s
  // whatever the unit.
  const double s = length_scale_;
  append_values(out, {r_to[0] * s, r_to[1] * s, r_to[2] * s, v_to[0], v_to[1], v_to[2]});
}

}  // namespace qeb2g::cli
