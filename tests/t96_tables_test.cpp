// The embedded coefficient tables of the 1996 model equal the published
// coefficient file, value for value (bit for bit after conversion), and the
// set of tables, their order and their lengths are the file's.

#include <bit>
#include <cmath>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "t96/box_shields.hpp"
#include "t96/tables/all.hpp"

namespace {

struct FileTable {
  std::string name;
  int declared = 0;
  std::vector<double> values;
};

// Reads "[name count]" headers and the whitespace-separated values after
// them; '#' lines are comments.  Numbers are converted with from_chars, which
// ignores the locale.
std::vector<FileTable> read_coefficient_file(const std::string& path) {
  std::ifstream in(path);
  std::vector<FileTable> tables;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      std::istringstream head(line.substr(1, line.find(']') - 1));
      FileTable t;
      head >> t.name >> t.declared;
      tables.push_back(t);
      continue;
    }
    std::istringstream words(line);
    std::string tok;
    while (words >> tok) {
      double v = 0.0;
      const char* first = tok.data();
      // from_chars takes no leading '+'; the file has none, but be exact.
      auto [end, ec] = std::from_chars(first, first + tok.size(), v);
      EXPECT_TRUE(ec == std::errc() && end == first + tok.size()) << "bad number " << tok;
      if (!tables.empty()) tables.back().values.push_back(v);
    }
  }
  return tables;
}

TEST(T96Tables, EmbeddedTablesEqualThePublishedFile) {
  const std::string path = std::string(QEB2G_SHARED_DIR) + "/t96_coefficients.txt";
  const std::vector<FileTable> file = read_coefficient_file(path);
  ASSERT_FALSE(file.empty()) << "could not read " << path;

  const auto& embedded = qeb2g::t96::tables::all_tables;
  const std::size_t n_embedded = std::size(embedded);
  ASSERT_EQ(file.size(), n_embedded) << "number of tables";

  for (std::size_t t = 0; t < n_embedded; ++t) {
    const FileTable& f = file[t];
    const auto& e = embedded[t];
    SCOPED_TRACE("table " + f.name);
    EXPECT_EQ(f.name, e.name) << "table order or name";
    EXPECT_EQ(static_cast<int>(f.values.size()), f.declared) << "file's own count";
    ASSERT_EQ(static_cast<int>(f.values.size()), e.count) << "length";
    for (int i = 0; i < e.count; ++i) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(f.values[i]), std::bit_cast<std::uint64_t>(e.values[i]))
          << "entry " << i + 1 << ": want " << f.values[i] << ", got " << e.values[i];
    }
  }
}

TEST(T96Tables, BoxShieldRatesEqualTheRunTimeExpression) {
  // The generated exponent rates are the very doubles the expression
  // sqrt(1/u^2 + 1/v^2) gives at run time.
  struct Named {
    const char* name;
    const qeb2g::t96::BoxShieldTable& t;
  };
  const Named shields[] = {{"ring", qeb2g::t96::ring_box_shield},       {"tail2", qeb2g::t96::tail2_box_shield},
                           {"tail3", qeb2g::t96::tail3_box_shield},     {"region1", qeb2g::t96::region1_box_shield},
                           {"region2", qeb2g::t96::region2_box_shield}};
  auto rate = [](double u, double v) { return std::sqrt(1.0 / (u * u) + 1.0 / (v * v)); };
  for (const auto& [name, t] : shields) {
    SCOPED_TRACE(name);
    for (int i = 0; i < t.n; ++i) {
      for (int k = 0; k < t.n; ++k) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(t.g1[i * t.n + k]), std::bit_cast<std::uint64_t>(rate(t.p[i], t.r[k])))
            << "g1 i = " << i + 1 << ", k = " << k + 1;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(t.g2[i * t.n + k]), std::bit_cast<std::uint64_t>(rate(t.q[i], t.s[k])))
            << "g2 i = " << i + 1 << ", k = " << k + 1;
      }
    }
  }
  EXPECT_EQ(qeb2g::t96::ring_box_shield.p, qeb2g::t96::tables::ring_shield + 36) << "p1 is entry 37";
  EXPECT_EQ(qeb2g::t96::tail3_box_shield.s, qeb2g::t96::tables::tail3_shield + 45) << "s1 is entry 46";
}

}  // namespace
