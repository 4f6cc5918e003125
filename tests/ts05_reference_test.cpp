// The 2005 model against the author's routine: the rows of
// ../shared/ts05_vectors.csv (points of every zone: inside, boundary layer,
// outside, tail, near the axes where the code branches), tolerance
// |d| <= 1e-6 |B| + 1e-4 nT per component.
//
// Every row must agree.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model_vectors.hpp"
#include "qeb2g/ts05.hpp"

namespace {

using qeb2g::ts05::Params;

TEST(Ts05Reference, RowsWithinTolerance) {
  const std::vector<model_vectors::Row> rows =
      model_vectors::read(std::string(QEB2G_SHARED_DIR) + "/ts05_vectors.csv", 10);
  ASSERT_EQ(rows.size(), 112u);
  for (const auto& row : rows) {
    const Params p{row.par[0], row.par[1], row.par[2], row.par[3],
                   {row.par[4], row.par[5], row.par[6], row.par[7], row.par[8], row.par[9]}};
    double b[3];
    const int status = qeb2g::ts05::ts05_field(p, row.tilt, row.pos.data(), b);
    EXPECT_GE(status, 0) << row.label;
    model_vectors::expect_within(row, b);
  }
}

}  // namespace
