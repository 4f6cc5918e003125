// The standard SGP4 verification set: SGP4-VER.TLE (element sets, with the
// start, stop and step of each run in minutes after column 69 of line 2) and
// tcppver.out (per satellite a line "<catalog number> xx", then rows of
// minutes, x y z km, vx vy vz km/s, TEME, and for all but the first row the
// osculating elements and the date).  Both files come from Debian's
// python3-sgp4 package; only its data files are read.
#pragma once

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "qeb2g/tle.hpp"

namespace qeb2g::sgp4::test {

inline const char* verification_dir = "/usr/lib/python3/dist-packages/sgp4/";

struct Row {
  double minutes;
  double r[3], v[3];
};

struct Case {
  tle::ElementSet elements;
  double start, stop, step;  // minutes
  std::vector<Row> rows;     // published output
};

// Columns first..last (from 1, inclusive) of a line.
inline std::string columns(const std::string& line, std::size_t first, std::size_t last) {
  if (line.size() < first) return "";
  return line.substr(first - 1, last - first + 1);
}

inline double number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// A field with an implied leading decimal point and a power of ten, as
// " 28098-4" (= 0.28098e-4): sign and mantissa digits, then the exponent.
inline double implied_point(const std::string& field) {
  const std::string mantissa = field.substr(0, field.size() - 2);
  const std::string exponent = field.substr(field.size() - 2);
  std::string digits;
  char sign = '+';
  for (char c : mantissa) {
    if (c == '-' || c == '+') sign = c;
    else if (c != ' ') digits += c;
  }
  return number(std::string(1, sign) + "0." + digits) * std::pow(10.0, number(exponent));
}

// A fixed-column reading of one element set of the verification file.
inline tle::ElementSet parse_set(const std::string& l1, const std::string& l2) {
  tle::ElementSet e;
  e.catalog_number = std::strtol(columns(l1, 3, 7).c_str(), nullptr, 10);
  const int yy = static_cast<int>(number(columns(l1, 19, 20)));
  e.epoch_year = yy < 57 ? 2000 + yy : 1900 + yy;
  e.epoch_day = number(columns(l1, 21, 32));
  e.ndot_2 = number(columns(l1, 34, 43));
  e.nddot_6 = implied_point(columns(l1, 45, 52));
  e.bstar = implied_point(columns(l1, 54, 61));
  e.inclination_deg = number(columns(l2, 9, 16));
  e.raan_deg = number(columns(l2, 18, 25));
  e.eccentricity = number("0." + columns(l2, 27, 33));
  e.arg_perigee_deg = number(columns(l2, 35, 42));
  e.mean_anomaly_deg = number(columns(l2, 44, 51));
  e.mean_motion_rev_day = number(columns(l2, 53, 63));
  return e;
}

// load_cases: every set of the verification file with its published rows;
// empty with `error` set when a file cannot be read or the two disagree.
inline std::vector<Case> load_cases(std::string& error) {
  const std::string dir = verification_dir;
  std::ifstream tle(dir + "SGP4-VER.TLE"), out(dir + "tcppver.out");
  if (!tle || !out) {
    error = "cannot read " + dir + "SGP4-VER.TLE and tcppver.out: install python3-sgp4 "
            "(bash tools/dev.sh installs it)";
    return {};
  }
  std::vector<Case> cases;
  std::string line, line1;
  while (std::getline(tle, line)) {
    if (line.rfind("1 ", 0) == 0) line1 = line;
    if (line.rfind("2 ", 0) != 0) continue;
    Case c;
    c.elements = parse_set(line1, line);
    std::istringstream run(line.size() > 69 ? line.substr(69) : "");
    run >> c.start >> c.stop >> c.step;
    cases.push_back(c);
  }
  std::size_t index = 0;
  Case* current = nullptr;
  while (std::getline(out, line)) {
    if (line.find("xx") != std::string::npos) {
      if (index == cases.size() ||
          std::strtol(line.c_str(), nullptr, 10) != cases[index].elements.catalog_number) {
        error = "tcppver.out does not follow SGP4-VER.TLE at: " + line;
        return {};
      }
      current = &cases[index++];
      continue;
    }
    std::istringstream fields(line);
    Row r;
    if (current && fields >> r.minutes >> r.r[0] >> r.r[1] >> r.r[2] >> r.v[0] >> r.v[1] >> r.v[2])
      current->rows.push_back(r);
  }
  if (index != cases.size() || cases.empty()) {
    error = "tcppver.out lists a different number of satellites than SGP4-VER.TLE";
    return {};
  }
  return cases;
}

}  // namespace qeb2g::sgp4::test
