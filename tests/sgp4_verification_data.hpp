// The standard SGP4 verification set: SGP4-VER.TLE (element sets, with the
// start, stop and step of each run in minutes after column 69 of line 2) and
// tcppver.out (per satellite a line "<catalog number> xx", then rows of
// minutes, x y z km, vx vy vz km/s, TEME, and for all but the first row the
// osculating elements and the date).  Both files come from Debian's
// python3-sgp4 package; only its data files are read.
#pragma once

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

// One set of the verification file: its lines carry the run's start, stop
// and step after column 69, which the element-set reader is not given.
inline tle::ElementSet parse_set(const std::string& l1, const std::string& l2) {
  return tle::parse_element_set(std::string_view(l1).substr(0, 69),
                                std::string_view(l2).substr(0, 69));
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
    try {
      c.elements = parse_set(line1, line);
    } catch (const tle::FormatError& e) {
      error = std::string("SGP4-VER.TLE: ") + e.what();
      return {};
    }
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
