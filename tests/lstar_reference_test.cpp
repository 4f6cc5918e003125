// Radiation-belt coordinates against the published values of the community
// reference library (../shared/lstar_reference.csv) under its conventions:
// its centred dipole along the GEO z axis with its moment, or the IGRF summed
// to degree 10 at mid-year; the tolerances are those its header states.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "qeb2g/lstar.hpp"
#include "qeb2g/time.hpp"

namespace {

namespace lstar = qeb2g::lstar;
namespace field = qeb2g::field;

// The first line that is neither blank nor a '#' comment supplies the column names, and each later
// one becomes a map keyed by them. An unreadable path gives no rows rather than an error, so the
// caller has to check the count.
std::vector<std::map<std::string, std::string>> read_rows(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::map<std::string, std::string>> rows;
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells;
    std::stringstream ss(line);
    for (std::string c; std::getline(ss, c, ',');) cells.push_back(c);
    // getline yields no last cell after a trailing comma: "a,b," splits into a and b only, so the
    // empty third cell is added here.
    if (line.back() == ',') cells.push_back("");
    if (names.empty()) {
      names = cells;
      continue;
    }
    std::map<std::string, std::string> row;
    // A short row simply lacks its last columns: num() then gives NaN for them, while row.at()
    // throws.
    for (std::size_t i = 0; i < names.size() && i < cells.size(); ++i) row[names[i]] = cells[i];
    rows.push_back(row);
  }
  return rows;
}

// A missing column and an empty cell both give NaN, which fails any tolerance it is compared
// under; text that is not a number makes std::stod throw.
double num(const std::map<std::string, std::string>& row, const char* key) {
  const auto it = row.find(key);
  return it == row.end() || it->second.empty() ? NAN : std::stod(it->second);
}

TEST(LstarReference, AgreesWithTheReferenceLibraryWithinItsStatedTolerances) {
  const auto rows = read_rows(QEB2G_SHARED_DIR "/lstar_reference.csv");
  // Without a minimum count, an empty or unreadable table would pass with nothing compared.
  ASSERT_GE(rows.size(), 13u);
  int within = 0;
  std::printf("%4s %-6s %5s %10s %10s %9s %10s %10s %9s %9s\n", "id", "set", "alpha", "lstar",
              "ref o99", "rel", "lm", "ref lm", "dI/I", "d mlt");
  for (const auto& row : rows) {
    int y, mo, d, h, mi, s;
    ASSERT_EQ(std::sscanf(row.at("utc").c_str(), "%d-%d-%dT%d:%d:%dZ", &y, &mo, &d, &h, &mi, &s), 6);
    double jt[2];
    qeb2g::time::date_jtime(y, mo, d, h, mi, s, jt);
    const bool dipole = row.at("set") == "dipole";
    const field::Field f({dipole ? field::Internal::dipole : field::Internal::igrf,
                          field::External::none},
                         jt);
    // Built for each row, though a dipole row's source does not take it.
    const qeb2g::igrf::Igrf deg10(qeb2g::igrf::Model::igrf14(), num(row, "irbem_igrf_year"), 10);
    const lstar::Source src = dipole ? lstar::Source::geo_axis_dipole(f, num(row, "bo_nt"))
                                     : lstar::Source(f, deg10);
    const lstar::Vec3 x =
        src.geo_to_gsm({num(row, "x_geo"), num(row, "y_geo"), num(row, "z_geo")});
    const lstar::Result r = lstar::compute(src, x, num(row, "alpha_deg"), lstar::Options{});
    SCOPED_TRACE("row id " + row.at("id"));
    // A failed ASSERT ends the whole test, so the rows after it are not compared and the summary
    // is not printed.
    ASSERT_EQ(r.status, lstar::Status::ok) << lstar::name(r.status);
    const double ref_i = num(row, "xj"), ref_l = num(row, "lstar_o99");
    // MLT wraps at 24 h, and the remainder folds the difference into -12 to 12: 23.998 against
    // 0.001 gives -0.003, not 23.997. Dipole rows skip the comparison.
    const double d_mlt = dipole ? 0 : std::remainder(r.mlt - num(row, "mlt"), 24.0);
    std::printf("%4s %-6s %5.0f %10.6f %10.6f %9.2e %10.6f %10.6f %9.2e %9.2e\n",
                row.at("id").c_str(), row.at("set").c_str(), num(row, "alpha_deg"), r.lstar,
                ref_l, r.lstar / ref_l - 1, r.lm, num(row, "lm"),
                ref_i > 0 ? r.i / ref_i - 1 : r.i - ref_i, d_mlt);
    bool ok = true;
    // EXPECT_NEAR records a failure but returns nothing, so the same comparison is repeated to
    // keep the row's verdict in ok. A NaN fails both.
    auto near = [&](const char* what, double v, double ref, double tol) {
      EXPECT_NEAR(v, ref, tol) << what;
      ok = ok && std::fabs(v - ref) <= tol;
    };
    near("lstar", r.lstar, ref_l, 3e-3 * ref_l);
    near("lm", r.lm, num(row, "lm"), 2e-3 * num(row, "lm"));
    near("I", r.i, ref_i, 0.01 * ref_i + 0.01);
    near("blocal", r.blocal, num(row, "blocal"), 1e-4 * num(row, "blocal"));
    near("bmirror", r.bmirror, num(row, "bmirror"), 1e-4 * num(row, "bmirror"));
    near("bmin", r.bmin, num(row, "bmin"), 1e-4 * num(row, "bmin"));
    if (!dipole) near("mlt", d_mlt, 0, 0.005);
    within += ok;
  }
  std::printf("rows within every stated tolerance: %d of %zu\n", within, rows.size());
}

}  // namespace
