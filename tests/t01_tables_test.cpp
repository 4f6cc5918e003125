// The embedded constants of the 2001 and 2005 models equal their published
// coefficient files: every table, every DATA scalar and every inline constant
// in the files' order, with the files' names and lengths, bit for bit after
// conversion of the decimal text.  The 2005 model's blocks that repeat the
// 2001 model's text are one copy (the registry points at the 2001 tables).

#include <bit>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "t01/tables/t01.hpp"
#include "ts05/tables/ts05.hpp"

namespace {

struct FileEntry {
  std::string name;
  std::vector<double> values;
  std::vector<std::string> routines;  // for the inline block
};

double number(const std::string& tok) {
  double v = 0.0;
  const char* first = tok.data();
  auto [end, ec] = std::from_chars(first, first + tok.size(), v);
  EXPECT_TRUE(ec == std::errc() && end == first + tok.size()) << "bad number " << tok;
  return v;
}

// "[ROUTINE.ARRAY n]" opens a table; "[ROUTINE.data n]" a group of "NAME
// value" lines, each its own entry ROUTINE.NAME; "[inline n]" lines "ROUTINE
// value".  Text after '#' is a comment.
std::vector<FileEntry> read_file(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  std::vector<FileEntry> out;
  std::string line, routine, kind;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string first;
    if (!(words >> first)) continue;
    if (first[0] == '[') {
      const std::string head = first.substr(1);
      const auto dot = head.find('.');
      routine = dot == std::string::npos ? head : head.substr(0, dot);
      kind = dot == std::string::npos ? "inline" : head.substr(dot + 1);
      if (kind != "data") out.push_back({kind == "inline" ? "inline" : routine + "." + kind, {}, {}});
      continue;
    }
    std::string value;
    if (kind == "data") {
      words >> value;
      out.push_back({routine + "." + first, {number(value)}, {}});
    } else if (kind == "inline") {
      words >> value;
      out.back().values.push_back(number(value));
      out.back().routines.push_back(first);
    } else {
      out.back().values.push_back(number(first));
      while (words >> value) out.back().values.push_back(number(value));
    }
  }
  return out;
}

template <class Entry, std::size_t N>
void expect_equal(const std::string& file, const Entry (&embedded)[N], const char* const* routines,
                  int total_data_values) {
  const std::vector<FileEntry> f = read_file(std::string(QEB2G_SHARED_DIR) + "/" + file);
  ASSERT_EQ(f.size(), N) << "number of entries";
  int data_values = 0;
  for (std::size_t i = 0; i < N; ++i) {
    SCOPED_TRACE(file + " " + f[i].name);
    EXPECT_EQ(f[i].name, embedded[i].name);
    ASSERT_EQ(static_cast<int>(f[i].values.size()), embedded[i].count);
    for (int k = 0; k < embedded[i].count; ++k) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(f[i].values[k]),
                std::bit_cast<std::uint64_t>(embedded[i].values[k]))
          << "entry " << k + 1 << ": want " << f[i].values[k] << ", got " << embedded[i].values[k];
    }
    if (f[i].name == "inline") {
      for (std::size_t k = 0; k < f[i].routines.size(); ++k) EXPECT_EQ(f[i].routines[k], routines[k]);
    } else {
      data_values += embedded[i].count;
    }
  }
  EXPECT_EQ(data_values, total_data_values) << "DATA values";
}

TEST(ModelTables, T01EqualsItsFile) {
  expect_equal("t01_coefficients.txt", qeb2g::t01::tables::all_entries,
               qeb2g::t01::tables::inline_routines, 1041);
}

TEST(ModelTables, Ts05EqualsItsFile) {
  expect_equal("ts05_coefficients.txt", qeb2g::ts05::tables::all_entries,
               qeb2g::ts05::tables::inline_routines, 1069);
}

// The truncated constants are kept as printed, not as the full values.
TEST(ModelTables, TruncatedConstantsAsPrinted) {
  const double* c = qeb2g::t01::tables::inline_constants;
  EXPECT_EQ(c[2], 6.283185307);
  EXPECT_EQ(c[3], 0.33333333);
  EXPECT_EQ(c[5], 1.5707963);
}

}  // namespace
