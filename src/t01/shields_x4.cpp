// The shields of four points in the lanes of one register (see
// shields_x4.hpp): shield_terms.hpp's formulas with the 1996 model's Pack4.
// Built with -mavx; as the 1996 model's field_x4.cpp, it defines no inline
// function of double arguments and runs nothing at load time
// (tests/t96_avx_linkage.sh).
#include "t01/shields_x4.hpp"

#if defined(__AVX__) && !defined(QEB2G_T96_LIBM)

#include "t01/shield_terms.hpp"
#include "t01/tail_terms.hpp"
#include "t96/pack4.hpp"

namespace qeb2g::t01 {

namespace {

using t96::avx::Pack4;
namespace vm = t96::vm;

// Runs of four-lane arguments, one register at a time.
struct PackRuns {
  void sin_cos_n(const Pack4* a, Pack4* sn, Pack4* cs, int n) const {
    for (int i = 0; i < n; ++i) vm::sin_cos(a[i], &sn[i], &cs[i]);
  }
  void exp_n(const Pack4* a, Pack4* out, int n) const {
    for (int i = 0; i < n; ++i) out[i] = vm::exp(a[i]);
  }
  Pack4 exp(Pack4 a) const { return vm::exp(a); }
  Pack4 log(Pack4 a) const { return vm::log(a); }
  Pack4 atan2(Pack4 y, Pack4 x) const { return vm::atan2(y, x); }
  void sin_cos(Pack4 a, Pack4* s, Pack4* c) const { vm::sin_cos(a, s, c); }
  void atan2_pair(Pack4 y, Pack4 x1, Pack4 x2, Pack4* a1, Pack4* a2) const {
    *a1 = vm::atan2(y, x1);
    *a2 = vm::atan2(y, x2);
  }
  bool all(t96::avx::Mask4 m) const { return t96::avx::all(m); }
  void sin_cos_pair(Pack4 a1, Pack4 a2, Pack4* s1, Pack4* c1, Pack4* s2, Pack4* c2) const {
    vm::sin_cos(a1, s1, c1);
    vm::sin_cos(a2, s2, c2);
  }
};

void store(const terms::Field<Pack4>& f, V3 out[4]) {
  alignas(32) double fx[4], fy[4], fz[4];
  f.x.store(fx);
  f.y.store(fy);
  f.z.store(fz);
  for (int l = 0; l < 4; ++l) out[l] = {fx[l], fy[l], fz[l]};
}

}  // namespace

void shields_x4(const ShieldSetup& su, const double x[4], const double y[4], const double z[4],
                ShieldFields out[4]) {
  terms::Field<Pack4> f[shield_count];
  terms::all_shields(su, Pack4::load(x), Pack4::load(y), Pack4::load(z), f, PackRuns{});
  for (int id = 0; id < shield_count; ++id) {
    if (!su.mode2 && (id == shield_r12 || id == shield_r22)) continue;
    V3 v[4];
    store(f[id], v);
    for (int l = 0; l < 4; ++l) out[l].f[id] = v[l];
  }
}

void parts_x4(const Tilt& t, const Shape& s, bool mode2, const double x[4], const double y[4],
              const double z[4], LaneParts out[4]) {
  const PackRuns el;
  const Pack4 px = Pack4::load(x), py = Pack4::load(y), pz = Pack4::load(z);
  terms::Field<Pack4> f1, f2;
  terms::tail_modes(t, s, px, py, pz, f1, f2, el);
  V3 b1[4], b2[4];
  store(f1, b1);
  store(f2, b2);
  terms::BirkFrameT<Pack4> frame[2] = {terms::birk_frame(1, t, s.xkappa1, px, py, pz, el),
                                       terms::birk_frame(2, t, s.xkappa2, px, py, pz, el)};
  for (int l = 0; l < 4; ++l) {
    out[l].t1 = b1[l];
    out[l].t2 = b2[l];
    out[l].f1 = {frame[0].numb, frame[0].xkappa, frame[0].dtheta, {}, {}, 0, 0, 0, 0, {}, {}};
    out[l].f2 = {frame[1].numb, frame[1].xkappa, frame[1].dtheta, {}, {}, 0, 0, 0, 0, {}, {}};
  }
  terms::each_frame_value([&](auto proj) {
    for (int k = 0; k < 2; ++k) {
      alignas(32) double v[4];
      proj(frame[k]).store(v);
      for (int l = 0; l < 4; ++l) proj(k == 0 ? out[l].f1 : out[l].f2) = v[l];
    }
  });
  const double* mode_tables[4] = {tables::birk_1n2_a11, tables::birk_1n2_a12, tables::birk_1n2_a21,
                             tables::birk_1n2_a22};
  for (int k = 0; k < 4; ++k) {
    if (!mode2 && k % 2 == 1) continue;
    const terms::BirkFrameT<Pack4>& f = frame[k / 2];
    const terms::ConePairT<Pack4> pair = terms::cone_pair(mode_tables[k], f.north, f.south, el);
    terms::each_pair_value([&](auto proj) {
      alignas(32) double v[4];
      proj(pair).store(v);
      for (int l = 0; l < 4; ++l) proj(out[l].pairs[k]) = v[l];
    });
  }
}

}  // namespace qeb2g::t01

#else

#include <limits>

#include "t01/shields_x4.hpp"

namespace qeb2g::t01 {

// Never called (t96::x4_available() is false in such a build).
void shields_x4(const ShieldSetup& su, const double x[4], const double y[4], const double z[4],
                ShieldFields out[4]) {
  for (int l = 0; l < 4; ++l) out[l] = shields(su, {x[l], y[l], z[l]});
}

// Never called either: without the four-lane code the batch takes every
// point alone.  Should it be, the lanes' fields are NaN, never a stop of the
// process that loads the library.
void parts_x4(const Tilt&, const Shape&, bool, const double*, const double*, const double*,
              LaneParts out[4]) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  for (int l = 0; l < 4; ++l) {
    out[l] = LaneParts{};
    out[l].t1 = {nan, nan, nan};
    out[l].t2 = {nan, nan, nan};
  }
}

}  // namespace qeb2g::t01

#endif
