// L* at the default options against a run with every tolerance 100 times
// tighter (and four times the MLT lines and twice the quadrature nodes), in
// IGRF + T96 at quiet and storm parameters, 90 and 50 degrees, from 2 to 7 RE
// on the SM equator at midnight.  Prints the table of docs/lstar.md.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>

#include "qeb2g/lstar.hpp"
#include "qeb2g/time.hpp"

namespace {

namespace lstar = qeb2g::lstar;
namespace field = qeb2g::field;

TEST(LstarConvergence, DefaultsWithin1e3OfTheConvergedValue) {
  struct Condition {
    const char* name;
    qeb2g::t96::T96Params p;
  };
  const Condition conditions[] = {{"quiet", {2.0f, -20.0f, 2.0f, -3.0f}},
                                  {"storm", {6.0f, -100.0f, 3.0f, -10.0f}}};
  lstar::Options tight;
  tight.trace_tolerance /= 100;
  tight.root_tolerance /= 100;
  tight.mlt_lines *= 4;
  tight.i_nodes *= 2;
  tight.flux_nodes *= 2;
  std::printf("| field | r (RE) | alpha | status | L* | converged | error | evaluations |\n");
  std::printf("|---|---|---|---|---|---|---|---|\n");
  for (const Condition& c : conditions) {
    field::Model m;
    m.external = field::External::t96;
    m.t96 = c.p;
    double jt[2];
    qeb2g::time::date_jtime(2021, 3, 20, 12, 0, 0, jt);
    const field::Field f(m, jt);
    const lstar::Source s(f);
    for (double r : {2.0, 3.0, 4.0, 5.0, 6.0, 7.0}) {
      for (double alpha : {90.0, 50.0}) {
        const lstar::Vec3 x = s.sm_to_gsm({-r, 0, 0});
        const lstar::Result a = lstar::compute(s, x, alpha, lstar::Options{});
        const lstar::Result b = lstar::compute(s, x, alpha, tight);
        const double err = a.lstar / b.lstar - 1;
        std::printf("| %s | %.0f | %.0f | %s / %s | %.5f | %.5f | %.1e | %ld |\n", c.name, r,
                    alpha, lstar::name(a.status), lstar::name(b.status), a.lstar, b.lstar, err,
                    a.evaluations - a.internal_evaluations);
        SCOPED_TRACE(testing::Message() << c.name << " r " << r << " alpha " << alpha);
        // Where a shell is near splitting (a jump of the least |B| between
        // neighbouring lines: the dayside at 7 RE, storm shells beyond 4 RE)
        // the two runs may tell it differently; elsewhere they agree.
        if (r <= 4) {
          EXPECT_EQ(a.status, lstar::Status::ok);
        }
        if (a.status == lstar::Status::ok && b.status == lstar::Status::ok && r <= 6) {
          EXPECT_LT(std::fabs(err), 1e-3);
        }
      }
    }
  }
}

}  // namespace
