// The 2005 model's driver: its parameters and the combination of the 2001
// model's sources (the author's T04_s and EXTERN).
#include "qeb2g/ts05.hpp"

#include <cmath>
#include <limits>

#include "t01/driver.hpp"
#include "t01/sources.hpp"
#include "t96/one_based.hpp"
#include "t96/vmath.hpp"
#include "ts05/tables/ts05.hpp"

namespace qeb2g::ts05 {

namespace tb = tables;
namespace vm = t96::vm;
using t01::Combination;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The checks on each input come first because make_setup takes the square root and powers of pdyn,
// so zero or negative pressure is refused along with NaN and infinities. The sign of the six w
// values is not restricted.
bool valid(const Params& p, double tilt) {
  bool finite = std::isfinite(p.pdyn) && std::isfinite(p.dst) && std::isfinite(p.by_imf) &&
                std::isfinite(p.bz_imf) && std::isfinite(tilt);
  for (double w : p.w) finite = finite && std::isfinite(w);
  return finite && p.pdyn > 0.0;
}

// The saturation c W / sqrt(W^2 + c^2) of a driving integral.
double saturated(double w, double c) { return c * w / std::sqrt(w * w + c * c); }

// Needs inputs that passed valid(). Coefficients are read through OneBased, so a(1) is the first
// entry of the table, and w(1) to w(6) are the driving integrals.
Combination make_setup(const Params& prm, double tilt) {
  const t96::OneBased a(tb::t04_s_a);
  Combination s;
  s.tilt = t01::make_tilt(tilt);
  const double pdyn = prm.pdyn;
  // For pdyn = 4 and dst = -50 this gives -40 - 26 = -66. From here on dst means this corrected
  // value, not prm.dst.
  const double dst = prm.dst * 0.8 - 13.0 * std::sqrt(pdyn);  // Dst*
  const double p2 = pdyn / 2.0;
  // At pdyn = 2 the ratio p2 is 1, so xappa, dlp1 and dlp2 are all 1 whatever their exponents, and
  // x0 and am keep their table values.
  s.xappa = vm::pow(p2, a(23));
  s.xappa3 = s.xappa * s.xappa * s.xappa;
  s.shape.rh0 = 7.5;
  s.shape.g = 35.0;
  s.x0 = tb::extern_a0_x0 / s.xappa;
  s.am = tb::extern_a0_a / s.xappa;
  s.s0 = tb::extern_a0_s0;
  s.dsig = tb::extern_dsig;
  s.rh2 = tb::extern_rh2;
  s.imf = {0.0, prm.by_imf * a(20), prm.bz_imf * a(20)};
  s.needs.birkeland_mode2 = false;

  // The tail shifts take Z = |min(-20, Dst*)|; the sizes Z = max(|Dst*|, 20).
  const double z_shift = std::fabs(std::fmin(-20.0, dst));
  // The two differ only for Dst* above 20: at 30, z_shift is 20 but znam is 30, while at -66 both
  // are 66. The floor also keeps znam from dividing by zero.
  double znam = std::fabs(dst);
  if (znam < 20.0) znam = 20.0;
  const double zpow = vm::pow(z_shift, 0.37);
  s.shape.dxshift1 = a(24) - a(25) / zpow;
  s.shape.dxshift2 = a(26) - a(27) / zpow;
  const t96::OneBased w(prm.w.data());
  s.shape.d = a(36) * vm::exp(-w(1) / a(37)) + a(69);
  s.shape.deltady = 4.7;
  s.shape.sc_sy = a(28) * vm::pow(20.0 / znam, a(29)) * s.xappa;
  s.shape.sc_pr = a(30) * vm::pow(20.0 / znam, a(31)) * s.xappa;
  s.shape.phi = a(38);
  s.shape.xkappa1 = a(32) * vm::pow(znam / 20.0, a(33));
  s.shape.xkappa2 = a(34) * vm::pow(znam / 20.0, a(35));

  const double dlp1 = vm::pow(p2, a(21));
  const double dlp2 = vm::pow(p2, a(22));
  s.a_cf = a(1);
  // The saturated term is nearly w for small w and levels off at the size of its coefficient: with
  // w = c = 1 it is 0.707.
  s.tamp1 = a(2) + a(3) * dlp1 + a(4) * saturated(w(1), a(39)) + a(5) * dst;
  s.tamp2 = a(6) + a(7) * dlp2 + a(8) * saturated(w(2), a(40)) + a(9) * dst;
  s.a_src = a(10) + a(11) * saturated(w(3), a(41)) + a(12) * dst;
  s.a_prc = a(13) + a(14) * saturated(w(4), a(42)) + a(15) * dst;
  s.a_r11 = a(16) + a(17) * saturated(w(5), a(43));
  s.a_r21 = a(18) + a(19) * saturated(w(6), a(44));
  return s;
}

}  // namespace

int ts05_field(const Params& params, double tilt, const double xyz_gsm[3], double b[3]) {
  if (!valid(params, tilt)) {
    b[0] = b[1] = b[2] = nan;
    return status_invalid;
  }
  Vec3 out;
  const int status = t01::evaluate(make_setup(params, tilt), {xyz_gsm[0], xyz_gsm[1], xyz_gsm[2]}, out);
  b[0] = out[0];
  b[1] = out[1];
  b[2] = out[2];
  return status;
}

int ts05_field(const Params& params, double tilt, std::span<const Vec3> pos, std::span<Vec3> b,
               std::span<int> status) {
  if (!valid(params, tilt)) return t01::evaluate_batch(nullptr, pos, b, status);
  // Built once and shared by every point, where the single-point overload rebuilds it on each
  // call.
  const Combination s = make_setup(params, tilt);
  return t01::evaluate_batch(&s, pos, b, status);
}

}  // namespace qeb2g::ts05
