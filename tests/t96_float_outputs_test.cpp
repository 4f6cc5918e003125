// The 1996 model's float results over the stored corpus
// (tests/data/t96_float_outputs.txt, t96_float_corpus.hpp): a change that
// moves the last bits of the model's double computation keeps every float
// result within 1 ulp of the stored one and at least 99.99 % of them
// identical, by the single call and by the batch.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "qeb2g/batch.hpp"
#include "qeb2g/t96.hpp"
#include "t96_float_corpus.hpp"

namespace {

using t96_float_corpus::Row;

// Distance in float ulps; a NaN matches only a NaN.
std::int64_t float_ulps(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? 0 : INT64_MAX;
  auto ordered = [](float f) {
    std::int32_t i;
    std::memcpy(&i, &f, sizeof i);
    return i < 0 ? -static_cast<std::int64_t>(i & 0x7fffffff) : static_cast<std::int64_t>(i);
  };
  return std::llabs(ordered(a) - ordered(b));
}

std::vector<Row> stored() { return t96_float_corpus::read_rows(QEB2G_TEST_DATA_DIR "/t96_float_outputs.txt"); }

// Counts of the results compared and of those not identical; fails on any
// more than 1 ulp away.
struct Tally {
  std::size_t values = 0, differing = 0;
  void add(const Row& r, const float got[3], const char* path) {
    for (int c = 0; c < 3; ++c) {
      ++values;
      const std::int64_t d = float_ulps(got[c], r.b[c]);
      differing += d != 0;
      EXPECT_LE(d, 1) << path << " at " << r.in.x << ", " << r.in.y << ", " << r.in.z << " component " << c << ": "
                      << got[c] << " against " << r.b[c];
    }
  }
  void check(const char* path) const {
    EXPECT_LE(differing * 10000, values) << path << ": " << differing << " of " << values << " results differ";
    std::printf("%s: %zu of %zu results differ from the stored ones\n", path, differing, values);
  }
};

TEST(T96FloatOutputs, SingleCallsStayWithinOneUlpOfTheStoredResults) {
  const std::vector<Row> rows = stored();
  ASSERT_GT(rows.size(), 12000u) << "tests/data/t96_float_outputs.txt not read";
  Tally t;
  for (const Row& r : rows) {
    float b[3];
    qeb2g::t96::t96_field(r.in.params, r.in.tilt, r.in.x, r.in.y, r.in.z, b[0], b[1], b[2]);
    t.add(r, b, "t96_field");
  }
  t.check("t96_field");
}

// The batch over each run of rows with one parameter set and tilt (its
// four-lane path where the CPU has AVX).
TEST(T96FloatOutputs, BatchesStayWithinOneUlpOfTheStoredResults) {
  const std::vector<Row> rows = stored();
  ASSERT_GT(rows.size(), 12000u);
  Tally t;
  for (std::size_t i = 0; i < rows.size();) {
    std::size_t j = i;
    std::vector<qeb2g::batch::Vec3f> pos;
    while (j < rows.size() && std::memcmp(&rows[j].in.params, &rows[i].in.params, sizeof rows[i].in.params) == 0 &&
           std::memcmp(&rows[j].in.tilt, &rows[i].in.tilt, sizeof(float)) == 0) {
      pos.push_back({rows[j].in.x, rows[j].in.y, rows[j].in.z});
      ++j;
    }
    std::vector<qeb2g::batch::Vec3f> b(pos.size());
    ASSERT_EQ(qeb2g::batch::t96_field(pos, rows[i].in.tilt, rows[i].in.params, b, 1), 0);
    for (std::size_t k = i; k < j; ++k) t.add(rows[k], b[k - i].data(), "batch t96_field");
    i = j;
  }
  t.check("batch t96_field");
}

}  // namespace
