// The embedded IGRF-14 coefficients are the published file's, digit for digit,
// and the run-time reader of SHC files gives the same model.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "igrf/tables/igrf14_coefficients.hpp"
#include "qeb2g/igrf.hpp"

namespace {

using namespace qeb2g::igrf;

// A path that cannot be opened yields an empty string, not an error: the test that uses this
// helper then stops at its check on the number of lines.
std::string read_file(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// QEB2G_SHARED_DIR must be defined by the build as a string literal without a trailing slash; the
// slash is added here.
const std::string shc_path = std::string(QEB2G_SHARED_DIR) + "/igrf14.shc";

// The file read by the test itself: header, epochs, rows in order.
TEST(IgrfTables, EmbeddedDataEqualsTheFile) {
  std::istringstream in(read_file(shc_path));
  std::string line;
  std::vector<std::string> lines;
  // Blank lines and comments are dropped, so lines[0] is the header, lines[1] the epochs and
  // lines[2] onwards the coefficient rows.
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  // More than two lines must exist before lines[0] and lines[1] are read, and before the unsigned
  // size() - 2 below, which would wrap on a shorter file.
  ASSERT_GT(lines.size(), 2u);
  std::istringstream head(lines[0]);
  int n_min = 0, n_max = 0, n_times = 0;
  head >> n_min >> n_max >> n_times;
  EXPECT_EQ(n_min, 1);
  EXPECT_EQ(n_max, tables::igrf14_degree);
  // Fatal, unlike the degree check, because n_times bounds the indexing of the epoch table and of
  // each row's values.
  ASSERT_EQ(n_times, tables::igrf14_epoch_count);
  std::istringstream ep(lines[1]);
  for (int e = 0; e < n_times; ++e) {
    double t = 0;
    ep >> t;
    EXPECT_EQ(t, tables::igrf14_epochs[e]) << "epoch " << e;
  }
  const std::size_t rows = lines.size() - 2;
  ASSERT_EQ(rows, std::size(tables::igrf14_rows));
  for (std::size_t i = 0; i < rows; ++i) {
    std::istringstream row(lines[2 + i]);
    int n = 0, m = 0;
    row >> n >> m;
    const auto& t = tables::igrf14_rows[i];
    EXPECT_EQ(n, t.n) << "row " << i;
    EXPECT_EQ(m, t.m) << "row " << i;
    for (int e = 0; e < n_times; ++e) {
      double v = 0;
      row >> v;
      // Exact comparison is intended: the same decimal number read from text and written as a
      // literal rounds to the same double, so even a last-digit slip in the table shows.
      EXPECT_EQ(v, t.value[e]) << "n " << n << " m " << m << " epoch " << e;
    }
  }
}

TEST(IgrfTables, ReaderGivesTheEmbeddedModel) {
  const Model file = Model::read_shc(shc_path);
  const Model& embedded = Model::igrf14();
  // Degree and epoch count must agree before the loops, which take their limits from the file's
  // model and index both models with them.
  ASSERT_EQ(file.degree(), embedded.degree());
  ASSERT_EQ(file.epochs().size(), embedded.epochs().size());
  for (std::size_t e = 0; e < file.epochs().size(); ++e) {
    EXPECT_EQ(file.epochs()[e], embedded.epochs()[e]);
    for (int n = 1; n <= file.degree(); ++n)
      for (int m = 0; m <= n; ++m) {
        EXPECT_EQ(file.g(int(e), n, m), embedded.g(int(e), n, m));
        EXPECT_EQ(file.h(int(e), n, m), embedded.h(int(e), n, m));
      }
  }
  EXPECT_EQ(embedded.g(26, 1, 0), -29287.0);  // the predicted 2030 column
  // Columns are five years apart from 1900, so index 25 is 1900 + 5 * 25 = 2025.
  EXPECT_EQ(embedded.h(25, 13, 13), -0.5);
  // The format has no line for h at order 0; the model must still answer 0 for it.
  EXPECT_EQ(embedded.h(25, 1, 0), 0.0);
}

// A small valid file: degree 1, two epochs.
const char* const tiny =
    "# comment\n"
    "1 1 2 2 1 2000.0 2005.0\n"
    "  2000.0 2005.0\n"
    "1 0 -30000 -29000\n"
    "1 1 -2000 -1900\n"
    "1 -1 5000 4900\n";

TEST(IgrfTables, ReaderAcceptsAnotherGeneration) {
  const Model m = Model::parse_shc(tiny);
  EXPECT_EQ(m.degree(), 1);
  EXPECT_EQ(m.first_year(), 2000.0);
  EXPECT_EQ(m.last_year(), 2005.0);
  // Halfway between the epochs the weight is 0.5: g10 = -30000 + 0.5 * 1000 = -29500, and h11,
  // stored on the line with order -1, is 5000 - 0.5 * 100 = 4950. These values are exact in
  // double, hence EXPECT_EQ.
  const Igrf at(m, 2002.5);
  EXPECT_TRUE(at.valid());
  EXPECT_EQ(at.g(1, 0), -29500.0);
  EXPECT_EQ(at.g(1, 1), -1950.0);
  EXPECT_EQ(at.h(1, 1), 4950.0);
  // Half a year past the last epoch is already outside the model: nothing is extrapolated.
  EXPECT_FALSE(Igrf(m, 2005.5).valid());
}

TEST(IgrfTables, ReaderRefusesMalformedFiles) {
  struct Case {
    const char* label;
    std::string text;
    const char* message;  // part of the error
  };
  // Valid epoch and coefficient lines for degree 1, shared so that a case departs from a good file
  // in the one respect its label names.
  const std::string epochs = "2000.0 2005.0\n";
  const std::string rows = "1 0 1 2\n1 1 1 2\n1 -1 1 2\n";
  // Degree 1 needs three lines: g10, g11 and h11. Dropping the last gives "missing h", while
  // repeating g11 must be reported as a duplicate and not as a wrong count.
  const Case cases[] = {
      {"empty", "# only a comment\n", "no header line"},
      {"short header", "1 1 2\n", "header must be"},
      {"external field", "0 1 2 2 1\n" + epochs + rows, "N_min must be 1"},
      {"degree too high", "1 99 2 2 1\n" + epochs, "N_max must be 1 to"},
      {"not linear", "1 1 2 4 1\n" + epochs + rows, "spline_order must be 2"},
      {"epoch count", "1 1 3 2 1\n" + epochs + rows, "expected 3 epochs"},
      {"epochs decrease", "1 1 2 2 1\n2005.0 2000.0\n" + rows, "epochs must increase"},
      {"bad number", "1 1 2 2 1\n" + epochs + "1 0 1 x\n1 1 1 2\n1 -1 1 2\n",
       "coefficient is not a finite number: 'x'"},
      {"nan", "1 1 2 2 1\n" + epochs + "1 0 1 nan\n1 1 1 2\n1 -1 1 2\n", "not a finite number"},
      {"short row", "1 1 2 2 1\n" + epochs + "1 0 1\n1 1 1 2\n1 -1 1 2\n", "found 3 words"},
      {"order above degree", "1 1 2 2 1\n" + epochs + "1 2 1 2\n", "no coefficient (n, m) = (1, 2)"},
      {"twice", "1 1 2 2 1\n" + epochs + rows + "1 1 1 2\n", "given twice"},
      {"missing h", "1 1 2 2 1\n" + epochs + "1 0 1 2\n1 1 1 2\n", "expected 3 coefficient lines"},
  };
  for (const Case& c : cases) {
    try {
      Model::parse_shc(c.text, "f.shc");
      // Reached only when the parser returns normally. An exception of another type is not caught
      // here and fails the test through gtest.
      ADD_FAILURE() << c.label << ": accepted";
    } catch (const ShcError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.label << ": " << e.what();
      // rfind with position 0 can match only at the start, so this checks that the message begins
      // with the name passed to parse_shc.
      EXPECT_EQ(std::string(e.what()).rfind("f.shc", 0), 0u) << c.label << ": " << e.what();
    }
  }
  // The line number of the fault is named.
  try {
    Model::parse_shc("1 1 2 2 1\n2000 2005\n1 0 1 2\n1 1 1 z\n", "f.shc");
    ADD_FAILURE();
  } catch (const ShcError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("f.shc:4: ", 0), 0u) << e.what();
  }
  EXPECT_THROW(Model::read_shc("/nonexistent/igrf.shc"), ShcError);
}

}  // namespace
