// Uses the installed headers and library: the sidereal angle and the 1989
// model at their worked values; exit status 0 when both agree.
#include <cmath>
#include <cstdio>

#include <qeb2g/qeb2g.hpp>

int main() {
  double jt[2];
  qeb2g::time::date_jtime(2000, 1, 1, 12, 0, 0, jt);
  const double gha = qeb2g::time::gha(jt);
  const double pos[3] = {-5, 1, 2};
  double b[3];
  qeb2g::mag::t89_field(pos, 2, std::sin(0.3), std::cos(0.3), b);
  std::printf("gha %.8f  t89 bz %.6f\n", gha, b[2]);
  const bool ok = std::fabs(gha - 280.46061837) < 5e-9 && std::fabs(b[2] + 41.836358) < 5e-7;
  return ok ? 0 : 1;
}
