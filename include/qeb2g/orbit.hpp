// qeb2g: satellite orbits from two-line element sets.
//
// A request names a text file of two-line element sets for one satellite and
// a time in mjd.  The reader scans the sets in file order for the pair whose
// epochs enclose the time, the near-Earth SGP4 model of Spacetrack Report
// No. 3 (Hoots & Roehrich 1980) is initialised from the earlier one (Sgp) and
// propagated to the time (Nsgp4).  There are no deep-space terms: every orbit,
// whatever its period, uses the near-Earth model.
//
// Element-set file format (columns numbered from 1, both ends inclusive):
//   a title line (read and ignored, at most 78 characters with its newline),
//   then sets of exactly two lines each (at most 99 characters with the
//   newline), in ascending order of epoch, nothing between or around them.
//   Line 1: col 1 "1"; 19-20 epoch year (<= 50: 20yy, else 19yy); 21-32 epoch
//           day of year with fraction (1.0 = 1 January 0h UT); 34-43 ndot/2
//           (rev/day^2); 45-50 nddot/6 mantissa with implied leading point,
//           51-52 its power of ten; 54-59 B* mantissa with implied leading
//           point, 60-61 its power of ten.
//   Line 2: col 1 "2"; 9-16 inclination (deg); 18-25 right ascension of the
//           node (deg); 27-33 eccentricity with implied leading point; 35-42
//           argument of perigee (deg); 44-51 mean anomaly (deg); 53-63 mean
//           motion (rev/day).
//   Numbers read as in the C locale whatever the process locale is.
//
// State: the query's working state (the epochs mjd1, mjd2, the current and
// next element records, the line buffer and the SGP4 state) is per thread, so
// requests on different threads are independent.
//
// Every request gives what a sequential read of the whole file up to the
// set it stops at would give, with the same messages.  To spare the reading,
// the process keeps indexes of the element files read, shared by its threads
// and built as the requests read: a request whose stat of the path shows the
// same device, inode, size, modification and status-change times as the file
// an index was read from replays the scan over the parsed sets.  Only files
// on local file systems that set the status-change time on every change
// (ext2/3/4, XFS, Btrfs, tmpfs, F2FS, ZFS, overlayfs), whose times lay more
// than 2 s in the past when read and that were read without error, are
// indexed; the indexes hold at most 64 MiB together, the least recently used
// dropped first; an index unused for 10 s is compared with the file's bytes
// before it answers again (writes through a shared mapping change no time).
// Every other file is read as before.  The SGP4 state is
// built again only when the set in use changes.
#pragma once

namespace qeb2g::orbit {

// One element set as read from a file: rates in revolutions per day^n, angles
// in degrees, B* per Earth radius, exactly as read and scaled by the reader.
struct relem {
  double xndt2o;  // first time derivative of the mean motion / 2, rev/day^2
  double xndd6o;  // second time derivative of the mean motion / 6, rev/day^3
  double bstar;   // drag term B*, per Earth radius
  double xincl;   // inclination, deg
  double xnodeo;  // right ascension of the ascending node, deg
  double eo;      // eccentricity
  double omegao;  // argument of perigee, deg
  double xmo;     // mean anomaly, deg
  double xno;     // mean motion, rev/day
};

// SGP4 model state built by Sgp from one element set and read by Nsgp4.
// Units: Earth radii, minutes, radians.  theta = cos i0.
struct sgp_state {
  double xlcof;   // L coefficient, 0.125 (A30/k2) sin i0 (3 + 5 theta) / (1 + theta)
  double xmcof;   // mean-anomaly drag coefficient, -(2/3) coef B* aE / (e0 eta)
  double xmdot;   // mean-anomaly rate, rad/min
  double xmo;     // mean anomaly at epoch, rad
  double aodp;    // corrected semi-major axis a0'', Earth radii
  double aycof;   // ayn coefficient, 0.25 (A30/k2) sin i0
  double bstar;   // drag term B*, per Earth radius
  double c1;      // drag coefficients
  double c4;
  double c5;
  double ck2;     // the constant k2
  double cosio;   // theta = cos i0
  double d2;      // drag coefficients of the full model
  double d3;
  double d4;
  double delmo;   // (1 + eta cos M0)^3
  double eo;      // eccentricity at epoch
  double eta;     // a0'' e0 xi
  double omegao;  // argument of perigee at epoch, rad
  double omgcof;  // argument-of-perigee drag coefficient, B* C3 cos omega0
  double omgdot;  // argument-of-perigee rate, rad/min
  double sinmo;   // sin M0
  double sinio;   // sin i0
  double t2cof;   // 1.5 C1
  double t3cof;   // coefficients of the mean-longitude drag series (full model)
  double t4cof;
  double t5cof;
  double x1mth2;  // 1 - theta^2
  double x3thm1;  // 3 theta^2 - 1
  double x7thm1;  // 7 theta^2 - 1
  double xincl;   // inclination i0, rad
  double xndd6o;  // nddot/6 in rad/min^3 (not used by Nsgp4)
  double xndt2o;  // ndot/2 in rad/min^2 (not used by Nsgp4)
  double xnodcf;  // node drag coefficient, 3.5 beta0^2 (-temp1 theta) C1
  double xnodeo;  // right ascension of the node at epoch, rad
  double xnodot;  // node rate, rad/min
  double xnodp;   // corrected mean motion n0'', rad/min
  int simplified; // 1 when the perigee is below 220 km (no D2-D4, t3-t5 terms)
};

// Sgp: SGP4 initialisation of the near-Earth model from one element set.
//   elements  the set (degrees, rev/day, B* per Earth radius)
//   state     out: the model state
// Constants as stored: Earth radius 6378.145 km, ke 0.0743669161, J2
// 0.001082616, J3 -2.53881e-6, J4 -1.65597e-6, 2 pi 6.28318530717946 (1.26e-13
// below 2 pi), degrees to radians 0.017453292519942945 (= that 2 pi / 360),
// 2/3 0.6666666666666666, 134/81 1.654320987654321.  An eccentricity of
// exactly 0 gets argument-of-perigee and mean-anomaly drag coefficients of 0
// (the circular limit) instead of a division by zero.  Zero mean motion or an
// eccentricity of 1 or more give a state that propagates to non-finite values.
// Reference: Spacetrack Report No. 3 (1980), SGP4 model.
void Sgp(const relem& elements, sgp_state& state);

// Nsgp4: SGP4 propagation of a state to a time.
//   tsince    minutes since the epoch of the set (negative: backwards)
//   state     the state built by Sgp (only read)
//   position  out: x, y, z, km, in the inertial equatorial frame of the
//             element set (its equator and equinox)
//   velocity  out: x, y, z, km/s, same frame
// Returns 0.  Kepler's equation: at most 10 passes, tolerance 1e-6 rad.
// Outside the model's domain the results are not finite.
// Reference: Spacetrack Report No. 3 (1980), SGP4 model.
int Nsgp4(double tsince, const sgp_state& state, double position[3],
          double velocity[3]);

// load_elements: scans an element-set file for the set to use at time t and
// initialises this thread's SGP4 state from it.
//   file_name  path of the element-set file
//   t          requested time, mjd
//   mjd1       out: mjd of the epoch of the set in use (-1 if none was read)
//   mjd2       out: mjd of the epoch of the set after it, 1e9 when the file
//              ended first, mjd1 after a refused request
// Returns 1 when a set was chosen and Sgp has run; -1 when the request is
// refused as earlier than the data (t > 10 and before the first epoch, or no
// complete set), with "orbit request for time earlier than the start of
// data\n"; -2 when the file cannot be opened ("cannot open orbit elements
// file %s\n"), a read of it fails ("cannot read orbit elements file %s\n";
// never taken for the end of the file) or a line is not the expected element
// line (the phase-error messages): the scan stops there and the SGP4 state is
// left as it was.
int load_elements(const char* file_name, double t, double& mjd1, double& mjd2);

// sat_pos: position and velocity of a satellite at a time.
//   file_name  path of the element-set file
//   t          requested time, mjd (days since 1950-01-01 00:00 UT)
//   position   out: km, inertial equatorial frame of the element sets
//   velocity   out: km/s, same frame
// Returns 0 on success; -1 with both arrays (1.0, 1.0, 1.0) when the request
// is refused, the file fails, the propagation is not finite ("orbit
// propagation outside the model's domain\n"), or t is exactly 0 before any
// set was loaded on this thread.  At exactly t = 0 no file is read: the
// state of the last load is propagated to its own epoch.  When the two sets
// around t are more than 14 and less than 1000 days apart it prints "orbit
// element gap %.1lf days\n" (C-locale formatting).
int sat_pos(const char* file_name, double t, double position[3],
            double velocity[3]);

}  // namespace qeb2g::orbit
