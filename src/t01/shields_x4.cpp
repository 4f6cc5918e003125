// The shields of four points in the lanes of one register (see
// shields_x4.hpp): shield_terms.hpp's formulas with the 1996 model's Pack4.
// Built with -mavx; as the 1996 model's field_x4.cpp, it defines no inline
// function of double arguments and runs nothing at load time
// (tests/t96_avx_linkage.sh).
#include "t01/shields_x4.hpp"

#if defined(__AVX__) && !defined(QEB2G_T96_LIBM)

#include "t01/shield_terms.hpp"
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
};

}  // namespace

void shields_x4(const ShieldSetup& su, const double x[4], const double y[4], const double z[4],
                ShieldFields out[4]) {
  terms::Field<Pack4> f[shield_count];
  terms::all_shields(su, Pack4::load(x), Pack4::load(y), Pack4::load(z), f, PackRuns{});
  for (int id = 0; id < shield_count; ++id) {
    if (!su.mode2 && (id == shield_r12 || id == shield_r22)) continue;
    alignas(32) double fx[4], fy[4], fz[4];
    f[id].x.store(fx);
    f[id].y.store(fy);
    f[id].z.store(fz);
    for (int l = 0; l < 4; ++l) out[l].f[id] = {fx[l], fy[l], fz[l]};
  }
}

}  // namespace qeb2g::t01

#else

#include "t01/shields_x4.hpp"

namespace qeb2g::t01 {

// Never called (t96::x4_available() is false in such a build).
void shields_x4(const ShieldSetup& su, const double x[4], const double y[4], const double z[4],
                ShieldFields out[4]) {
  for (int l = 0; l < 4; ++l) out[l] = shields(su, {x[l], y[l], z[l]});
}

}  // namespace qeb2g::t01

#endif
