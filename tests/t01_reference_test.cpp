// The 2001 model against the author's routine: the rows of
// ../shared/t01_vectors.csv (points of every zone: inside, boundary layer,
// outside, tail, near the axes where the code branches), tolerance
// |d| <= 1e-6 |B| + 1e-4 nT per component.
//
// Every row must agree.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model_vectors.hpp"
#include "qeb2g/t01.hpp"

namespace {

using qeb2g::t01::Params;

TEST(T01Reference, RowsWithinTolerance) {
  const std::vector<model_vectors::Row> rows =
      model_vectors::read(std::string(QEB2G_SHARED_DIR) + "/t01_vectors.csv", 6);
  ASSERT_EQ(rows.size(), 115u);
  for (const auto& row : rows) {
    const Params p{row.par[0], row.par[1], row.par[2], row.par[3], row.par[4], row.par[5]};
    double b[3];
    const int status = qeb2g::t01::t01_field(p, row.tilt, row.pos.data(), b);
    EXPECT_GE(status, 0) << row.label;
    model_vectors::expect_within(row, b);
  }
}

}  // namespace
