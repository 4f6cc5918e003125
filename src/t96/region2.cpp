// Region-2 field-aligned current field of the T96 model.
#include "t96/region2.hpp"

#include <cmath>

#include "t96/box_shields.hpp"
#include "t96/elementary.hpp"
#include "t96/pack2.hpp"
#include "t96/region2_terms.hpp"
#include "t96/tables/region2.hpp"
#include "t96/vmath.hpp"

namespace qeb2g::t96 {
namespace {

using namespace region2_constants;

// The x and y linear tables interleaved for the two lanes: entry i holds
// (lx[i], ly[i]).
struct SheetLanes {
  double l[80][2];
};
constexpr SheetLanes sheet_lanes() {
  SheetLanes s{};
  for (int i = 0; i < 80; ++i) {
    s.l[i][0] = tables::region2_sheet_lx[i];
    s.l[i][1] = tables::region2_sheet_ly[i];
  }
  return s;
}
constexpr SheetLanes kSheetXY = sheet_lanes();

// The factor sqrt(-2 a e) of profile_odd for a negative exponent a, or 0.
double odd_factor(double a) { return a < 0.0 ? std::sqrt(-2.0 * a * kE) : 0.0; }

double odd_profile(double s, double a, double factor) {
  return odd_scale(s, a, factor) * vm::exp(odd_exponent(s, a));
}

// The odd profiles' factors of the x and y components, evaluated once at
// load time: entry j for exponent j.
struct OddFactors {
  double x[5], y[5];
};
OddFactors odd_factors() {
  OddFactors f{};
  for (int j = 0; j < 5; ++j) {
    f.x[j] = odd_factor(tables::region2_sheet_nonlinear_x[j]);
    f.y[j] = odd_factor(tables::region2_sheet_nonlinear_y[j]);
  }
  return f;
}
const OddFactors kOddFactors = odd_factors();

}  // namespace

Vec3 region2_field(const Tilt& tilt, double x, double y, double z) {
  return region2_shield(x, y, z, tilt) + region2_source(x, y, z, tilt);
}

Vec3 region2_shield(double x, double y, double z, double psi) {
  return region2_shield(x, y, z, tilt_of(psi));
}

Vec3 region2_shield(double x, double y, double z, const Tilt& tilt) {
  return box_harmonic_sum(tilt.cps, tilt.sps, x, y, z, region2_box_lanes);
}

Region2Weights region2_weights(double xi) {
  const Region2Bands<bool> b = region2_bands(xi);
  if (b.outer) return {Region2Band::outer, kNorm, 0.0, 0.0};
  if (b.outer_blend) {
    const double ws = kNorm * blend_step_of(xi, -kDa, kDb, kBlendK);
    return {Region2Band::outer_blend, kNorm - ws, ws, 0.0};
  }
  if (b.sheet) return {Region2Band::sheet, 0.0, kNorm, 0.0};
  if (b.inner_blend) {
    const double wi = kNorm * blend_step_of(xi, kDa, kDb, kBlendK);
    return {Region2Band::inner_blend, 0.0, kNorm - wi, wi};
  }
  return {Region2Band::inner, 0.0, 0.0, kNorm};
}

Vec3 region2_source(double x, double y, double z, const Tilt& tilt) {
  if (!std::isfinite(tilt.psi)) return {NAN, NAN, NAN};
  return region2_source_turned(x, y, z, tilt.cps, tilt.sps);
}

Vec3 region2_source_turned(double x, double y, double z, double cps, double sps) {
  return region2_source_of(x, y, z, cps, sps);
}

double region2_xi(double x, double y, double z) { return region2_xi_of(x, y, z); }

namespace {

// The loop systems of the inner and outer representations, their angles'
// cosines and sines evaluated once, when the library is loaded.
const FourLoops inner_loops = four_loops(-8.1902, 6.5239, 5.504, 7.7815, 0.8573, 3.0986);
const CrossedLoops outer_crossed1 = crossed_loops(0.55, 0.694, 0.0031);
const CrossedLoops outer_crossed2 = crossed_loops(1.55, 2.8, 0.1375);
const CrossedLoops outer_crossed3 = crossed_loops(-0.7, 0.2, 0.9625);
const FourLoops outer_loops = four_loops(-1.775, 4.3, -0.275, 2.7, 0.4312, 1.55);

Region2Fixed fixed_parts() {
  Region2Fixed f{inner_loops, outer_loops, {outer_crossed1, outer_crossed2, outer_crossed3}, {}, {}};
  for (int j = 0; j < 5; ++j) {
    f.odd_x[j] = kOddFactors.x[j];
    f.odd_y[j] = kOddFactors.y[j];
  }
  return f;
}
const Region2Fixed fixed = fixed_parts();

}  // namespace

Vec3 region2_inner(double x, double y, double z) { return region2_inner_of(x, y, z); }

Vec3 region2_outer(double x, double y, double z) { return region2_outer_of(x, y, z); }

Vec3 region2_sheet(double x, double y, double z) {
  return region2_sheet(x, y, z, region2_xi(x, y, z));
}

Vec3 region2_sheet(double x, double y, double z, double xi) {
  using namespace tables;
  const double* nx = region2_sheet_nonlinear_x;
  const double* ny = region2_sheet_nonlinear_y;
  const double* nz = region2_sheet_nonlinear_z;
  // The x and y components in the two lanes, z alone.
  const SheetXiTerms<Pack2> txy =
      sheet_xi_terms(xi, Pack2::of(nx[5], ny[5]), Pack2::of(nx[6], ny[6]), Pack2::of(nx[7], ny[7]));
  const SheetXiTerms<double> tz = sheet_xi_terms(xi, nz[5], nz[6], nz[7]);

  const SheetAngles<double> a = sheet_angles(x, y, z);
  const double ct = a.ct;
  const double wz[4] = {1.0, a.cp1, a.cp2, a.cp3};
  const Pack2 wxy[4] = {Pack2::of(1.0, a.sp1), Pack2::of(a.cp1, a.sp2), Pack2::of(a.cp2, a.sp3),
                        Pack2::of(a.cp3, a.sp4)};

  // The fifteen exponentials in one run: x and y of exponent j at 2 j and
  // 2 j + 1, z of exponent j at 10 + j.
  double q[15], e[15];
  for (int j = 0; j < 5; ++j) {
    q[2 * j] = odd_exponent(ct, nx[j]);
    q[2 * j + 1] = odd_exponent(ct, ny[j]);
    q[10 + j] = even_exponent(ct, nz[j]);
  }
  vm::exp_n(q, e, 15);
  Pack2 pxy[5];
  const double* pz = e + 10;
  for (int j = 0; j < 5; ++j) {
    pxy[j] = Pack2::of(odd_scale(ct, nx[j], kOddFactors.x[j]), odd_scale(ct, ny[j], kOddFactors.y[j])) *
             Pack2::load(e + 2 * j);
  }

  const Pack2 bxy = sheet_component([](int i) { return Pack2::load(kSheetXY.l[i]); }, txy, wxy, pxy);
  const double bz = sheet_component([](int i) { return region2_sheet_lz[i]; }, tz, wz, pz);
  return {bxy.lane0(), bxy.lane1(), bz};
}

double profile_odd(double s, double a) { return odd_profile(s, a, odd_factor(a)); }

double profile_even(double s, double a) { return vm::exp(even_exponent(s, a)); }



const Region2Fixed& region2_fixed() { return fixed; }

}  // namespace qeb2g::t96
