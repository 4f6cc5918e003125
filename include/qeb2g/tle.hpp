// qeb2g: two-line element sets as users download them.
//
// One element set of the standard two-line format (with the optional name
// line before it), its fields exactly as printed: angles in degrees, mean
// motion in revolutions per day, its derivatives in revolutions per day^2 and
// day^3, B* per Earth radius.  The propagators take it as it is (the revised
// SGP4/SDP4 of qeb2g/sgp4.hpp converts the units itself).
//
// This reader serves the C++ API, the command-line tool and Python.  The Java
// host's element files are read by qeb2g/orbit.hpp, in its own format.
#pragma once

#include <string>

namespace qeb2g::tle {

struct ElementSet {
  std::string name;                      // name line before the set, trimmed ("" when none)
  long catalog_number = 0;               // line 1 columns 3-7; Alpha-5 ("A0000" = 100000) decoded
  char classification = 'U';             // line 1 column 8
  std::string international_designator;  // line 1 columns 10-17, trimmed
  int epoch_year = 0;                    // four digits: columns 19-20, 57..99 -> 19yy, 00..56 -> 20yy
  double epoch_day = 0;                  // columns 21-32: day of the year and fraction (1.0 = 1 January 0h UTC)
  double ndot_2 = 0;                     // columns 34-43: first derivative of mean motion / 2, rev/day^2
  double nddot_6 = 0;                    // columns 45-52: second derivative / 6, rev/day^3
  double bstar = 0;                      // columns 54-61: drag term B*, 1/Earth radii
  int ephemeris_type = 0;                // column 63
  int element_number = 0;                // columns 65-68
  double inclination_deg = 0;            // line 2 columns 9-16
  double raan_deg = 0;                   // columns 18-25: right ascension of the ascending node
  double eccentricity = 0;               // columns 27-33, implied leading decimal point
  double arg_perigee_deg = 0;            // columns 35-42
  double mean_anomaly_deg = 0;           // columns 44-51
  double mean_motion_rev_day = 0;        // columns 53-63
  long revolution_number = 0;            // columns 64-68
};

}  // namespace qeb2g::tle
