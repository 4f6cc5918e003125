// The 2001 model's driver: its parameters, the magnetopause and the sum of
// the shared sources (the author's T01_01 and EXTALL).
#include "qeb2g/t01.hpp"

#include <cmath>
#include <limits>

#include "t01/driver.hpp"
#include "t01/sources.hpp"
#include "t01/tables/t01.hpp"
#include "t96/one_based.hpp"
#include "t96/vmath.hpp"

namespace qeb2g::t01 {

namespace tb = tables;
namespace vm = t96::vm;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// An infinity or a NaN in one of the six inputs rejects the whole parameter set.
bool finite_params(const Params& p) {
  return std::isfinite(p.pdyn) && std::isfinite(p.dst) && std::isfinite(p.by_imf) &&
         std::isfinite(p.bz_imf) && std::isfinite(p.g1) && std::isfinite(p.g2);
}

// tanh of x >= 0 from one exponential.
double tanh_nonneg(double x) {
  // The exponential lies between 0 and 1 for x >= 0, so large x gives 1 without overflow, where
  // exp(2x) would overflow.
  const double e = vm::exp(-2.0 * x);
  return (1.0 - e) / (1.0 + e);
}

// Needs finite parameters and pdyn > 0, which both t01_field overloads check first, because pdyn
// goes into square roots and powers.
Combination make_setup(const Params& prm, double tilt) {
  const t96::OneBased a(tb::t01_01_a);
  Combination s;
  s.tilt = make_tilt(tilt);
  const double pdyn = prm.pdyn;
  // From here on dst is the pressure-corrected value, not prm.dst: Dst -50 at pdyn 4 gives -40 -
  // 26 = -66.
  const double dst = prm.dst * 0.8 - 13.0 * std::sqrt(pdyn);  // Dst*
  const double p2 = pdyn / 2.0;
  // At pdyn 2 the base is 1, so xappa is 1 and x0 and am below keep their table values.
  s.xappa = vm::pow(p2, a(39));
  s.xappa3 = s.xappa * s.xappa * s.xappa;
  s.shape.rh0 = a(40);
  s.shape.g = a(41);
  s.x0 = tb::extall_a0_x0 / s.xappa;
  s.am = tb::extall_a0_a / s.xappa;
  s.s0 = tb::extall_a0_s0;
  s.dsig = tb::extall_dsig;
  s.rh2 = tb::extall_rh2;

  // IMF clock angle in (0, 2 pi] with the printed 2 pi, and the penetration
  // factor.
  double theta = 0.0;
  // With no transverse IMF theta stays 0, so the sine is exactly 0 and factimf is a(24). For
  // purely southward IMF theta is pi and factimf is a(24) + a(25).
  if (!(prm.by_imf == 0.0 && prm.bz_imf == 0.0)) {
    theta = vm::atan2(prm.by_imf, prm.bz_imf);
    if (theta <= 0.0) theta += 6.283185307;
  }
  const double sth = vm::sin(theta / 2.0);
  const double factimf = a(24) + a(25) * sth * sth;
  s.imf = {0.0, prm.by_imf * factimf, prm.bz_imf * factimf};

  s.shape.dxshift1 = a(26) + a(27) * prm.g2;
  s.shape.dxshift2 = 0.0;
  s.shape.d = a(28);
  s.shape.deltady = a(29);
  double znam = std::fabs(dst);
  // The floor keeps 20/znam at or below 1 and avoids division by zero; -80 gives 0.25, while -5
  // gives 1.
  if (znam < 20.0) znam = 20.0;
  s.shape.sc_sy = a(30) * vm::pow(20.0 / znam, a(31)) * s.xappa;
  s.shape.sc_pr = a(32) * vm::pow(20.0 / znam, a(33)) * s.xappa;
  // Uses |Dst*| without the floor, so the rotation goes to 0 with Dst*.
  s.shape.phi = 1.5707963 * tanh_nonneg(std::fabs(dst) / a(34));
  s.shape.xkappa1 = a(35) + a(36) * prm.g2;
  s.shape.xkappa2 = a(37) + a(38) * prm.g2;

  const double dlp1 = vm::pow(p2, a(42));
  const double dlp2 = vm::pow(p2, a(43));
  s.a_cf = a(1);
  s.tamp1 = a(2) + a(3) * dlp1 + a(4) * prm.g1 + a(5) * dst;
  s.tamp2 = a(6) + a(7) * dlp2 + a(8) * prm.g1 + a(9) * dst;
  s.a_src = a(10) + a(11) * dst + a(12) * std::sqrt(pdyn);
  s.a_prc = a(13) + a(14) * dst + a(15) * std::sqrt(pdyn);
  s.a_r11 = a(16) + a(17) * prm.g2;
  s.a_r12 = a(18) + a(19) * prm.g2;
  s.a_r21 = a(20) + a(21) * prm.g2;
  s.a_r22 = a(22) + a(23) * prm.g2;
  return s;
}

}  // namespace

int t01_field(const Params& params, double tilt, const double xyz_gsm[3], double b[3]) {
  if (!finite_params(params) || !std::isfinite(tilt) || !(params.pdyn > 0.0)) {
    b[0] = b[1] = b[2] = nan;
    return status_invalid;
  }
  const Combination s = make_setup(params, tilt);
  Vec3 out;
  const int status = evaluate(s, {xyz_gsm[0], xyz_gsm[1], xyz_gsm[2]}, out);
  b[0] = out[0];
  b[1] = out[1];
  b[2] = out[2];
  return status;
}

int t01_field(const Params& params, double tilt, std::span<const Vec3> pos, std::span<Vec3> b,
              std::span<int> status) {
  // The setup depends only on parameters and tilt, so one serves all positions; a null pointer
  // stands for rejected input.
  if (!finite_params(params) || !std::isfinite(tilt) || !(params.pdyn > 0.0)) return evaluate_batch(nullptr, pos, b, status);
  const Combination s = make_setup(params, tilt);
  return evaluate_batch(&s, pos, b, status);
}

}  // namespace qeb2g::t01
