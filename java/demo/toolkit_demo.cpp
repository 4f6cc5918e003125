// The toolkit part of the demo: the demo satellite over one day in the real
// frames of each time (IGRF-14 dipole, the Sun of date), with what the Java
// host cannot get from its nine native methods: the geodetic sub-point, the
// GSM position, the dipole tilt of the time, magnetic latitude and local time
// from the true SM position, and the internal (IGRF) and external (1989,
// 1996) fields at the satellite.  Positions come from the revised SGP4/SDP4
// (the host propagates with its near-Earth model only).
//
//   qeb2g_toolkit_demo DATA_DIR     (DATA_DIR holds demo.tle)
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "qeb2g/frames.hpp"
#include "qeb2g/geodesy.hpp"
#include "qeb2g/igrf.hpp"
#include "qeb2g/magcoords.hpp"
#include "qeb2g/sgp4.hpp"
#include "qeb2g/t89.hpp"
#include "qeb2g/t96.hpp"
#include "qeb2g/tle.hpp"

namespace {

using qeb2g::frames::Frame;
using qeb2g::frames::Vec3;

constexpr double re_km = 6371.2;  // the Earth radius of the field models' positions
constexpr double start_mjd = 28108.25;  // 2026-12-16 06:00 UT, the first epoch of demo.tle
constexpr double deg_per_rad = 180.0 / std::numbers::pi;

std::string utc(double days1950) {
  const long minutes = std::lround(days1950 * 1440.0);
  long days = minutes / 1440;
  const int hh = int(minutes % 1440 / 60), mm = int(minutes % 60);
  int y = 1950;
  for (;;) {
    const int len = (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)) ? 366 : 365;
    if (days < len) break;
    days -= len;
    ++y;
  }
  const bool leap = y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
  const int month_days[12] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int m = 0;
  while (days >= month_days[m]) days -= month_days[m++];
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", y, m + 1, int(days) + 1, hh, mm);
  return text;
}

Vec3 scaled(const Vec3& v, double k) { return {v[0] * k, v[1] * k, v[2] * k}; }

}  // namespace

int main(int argc, char** argv) {
  const std::string file = std::string(argc > 1 ? argv[1] : "java/demo/data") + "/demo.tle";
  std::printf("Toolkit: the satellite in the frames of its time (IGRF-14 dipole, Sun of date)\n");
  std::printf("%-16s %8s %9s %9s %7s %7s %7s %8s %8s %7s\n", "UTC", "lat deg", "lon deg",
              "h km", "x GSM", "y GSM", "z GSM", "tilt deg", "MLAT deg", "MLT h");
  std::string fields =
      "Field at the satellite, GSM nT: IGRF-14 (internal), T89 (level 2) and T96 (pdyn 2 nPa,\n"
      "Dst -20 nT, IMF By 0, Bz -2 nT), each at the tilt of its time\n";
  char row[256];
  std::snprintf(row, sizeof row, "%-16s %26s %26s %26s\n", "UTC", "IGRF Bx By Bz",
                "T89 Bx By Bz", "T96 Bx By Bz");
  fields += row;
  // The revised SGP4/SDP4 (the demo orbit is a deep-space one), the set of
  // nearest epoch at each time; TEME taken as the equatorial frame of date.
  const qeb2g::tle::Timeline sets(qeb2g::tle::read_element_file(file).sets);
  for (int step = 0; step <= 24; step += 2) {
    const double days1950 = start_mjd + step / 24.0;
    const qeb2g::tle::ElementSet* set = sets.choose(days1950);
    const qeb2g::sgp4::State state =
        set ? qeb2g::sgp4::Satellite(*set).at(days1950) : qeb2g::sgp4::State{qeb2g::sgp4::Error::mean_elements};
    if (!set || state.error != qeb2g::sgp4::Error::none) {
      std::printf("%-16s no position\n", utc(days1950).c_str());
      continue;
    }
    const qeb2g::frames::Frames f = qeb2g::frames::Frames::at_days1950(days1950);
    const Vec3 gei = state.position;
    const Vec3 geo = f.convert(Frame::gei, Frame::geo, gei);
    const qeb2g::geodesy::Geodetic sub = qeb2g::geodesy::geo_to_geodetic(geo);
    const Vec3 gsm = scaled(f.convert(Frame::gei, Frame::gsm, gei), 1.0 / re_km);
    const Vec3 sm = scaled(f.convert(Frame::gei, Frame::sm, gei), 1.0 / re_km);
    double alt = 0, mlat = 0, mlt = 0;
    qeb2g::mag::sm_to_mlat(sm.data(), alt, mlat, mlt);
    const qeb2g::frames::Tilt& tilt = f.tilt();
    std::printf("%-16s %8.3f %9.3f %9.1f %7.2f %7.2f %7.2f %8.3f %8.3f %7.3f\n", utc(days1950).c_str(),
                sub.lat_deg, sub.lon_deg, sub.height_km, gsm[0], gsm[1], gsm[2],
                tilt.angle * deg_per_rad, mlat, mlt);

    const qeb2g::igrf::Igrf igrf = qeb2g::igrf::Igrf::at_days1950(days1950);
    const Vec3 b_igrf = f.convert(Frame::geo, Frame::gsm, igrf.field_geo(geo));
    double b89[3], b96[3];
    qeb2g::mag::t89_field(gsm.data(), 2.0, tilt.sin, tilt.cos, b89);
    const float p96[3] = {float(gsm[0]), float(gsm[1]), float(gsm[2])};
    float f96[3];
    qeb2g::t96::t96_call(p96, float(tilt.angle), 2.0f, -20.0f, 0.0f, -2.0f, f96);
    for (int k = 0; k < 3; ++k) b96[k] = f96[k];
    std::snprintf(row, sizeof row, "%-16s %8.1f %8.1f %8.1f %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f\n",
                  utc(days1950).c_str(), b_igrf[0], b_igrf[1], b_igrf[2], b89[0], b89[1], b89[2],
                  b96[0], b96[1], b96[2]);
    fields += row;
  }
  std::printf("(lat, lon, h: geodetic WGS84 sub-point; GSM in Earth radii of 6371.2 km; MLAT, MLT\n"
              " from the SM position of the time)\n\n");
  std::fputs(fields.c_str(), stdout);
  return 0;
}
