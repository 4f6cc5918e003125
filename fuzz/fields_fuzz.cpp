// libFuzzer target: the external field models (1987, 1989, 1996 and the
// 1996 model's dipole) and their batch forms, over arbitrary doubles and
// floats, several calls per input so that the per-thread caches (the level
// caches of the 1987 and 1989 models, the 1996 model's parameter block,
// dipole and Region-2 tilt caches) see arbitrary histories.
//
// Input: records of one selector byte and the call's arguments (see
// byte_reader.hpp; the top bit of the selector asks for the compact form).
//
// Properties checked besides the sanitizers' (no undefined behaviour, no
// overrun, no leak, no hang):
//   1987, 1989  a NaN level gives NaN components and leaves the caches as
//               they were; any other level, a position within 1000 RE and a
//               tilt sine and cosine in [-1, 1] give a finite field (for the
//               1989 model also cps of at least 1e-3 in magnitude, and a point
//               off the two half-lines where its paired term is singular);
//               the 1987 field is ring + tail + closure, the tail's by is 0.
//   1996        outside the domain (pdyn <= 0 or anything non-finite) NaN and
//               no cache touched; in its physical range (see t96_in_box) a
//               finite field; t96_call is t96_field of the same block.
//   dipole      a non-finite tilt gives NaN and leaves the cache alone.
//   caches      the pure evaluation (a level's coefficients, the 1996
//               model's setup, made for the call) equals the host's call
//               after its caches were filled elsewhere and refilled.
//   batch       results equal the pure evaluation.
//   every input ends with fixed calls that must give, bit for bit, what they
//               gave on the fresh thread at start-up: after a call that
//               forces each cache to refill, and from the pure evaluation.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "byte_reader.hpp"
#include "mag/levels.hpp"
#include "qeb2g/batch.hpp"
#include "qeb2g/t87.hpp"
#include "qeb2g/t89.hpp"
#include "qeb2g/t96.hpp"
#include "t96/driver.hpp"

namespace {

using namespace qeb2g;
using fuzz::ByteReader;
using fuzz::require;
using fuzz::same;
using fuzz::same3;

// ---------------------------------------------------------------------------
// Arguments.

// A position coordinate, RE; compact form in [-100, 100].
template <class T>
T read_coordinate(ByteReader& in, bool compact) {
  if constexpr (std::is_same_v<T, float>) {
    return in.real_f(compact, -100.0, 100.0);
  } else {
    return in.real(compact, -100.0, 100.0);
  }
}

// Arguments of the 1987 and 1989 models.  Compact form: position in
// [-100, 100] RE, level in [-1, 7], a tilt in [-1.6, 1.6] rad whose sine and
// cosine are passed.
struct TiltArgs {
  double pos[3];
  double level, sps, cps;
};

TiltArgs read_tilt_args(ByteReader& in, bool compact) {
  TiltArgs a{};
  for (double& c : a.pos) c = read_coordinate<double>(in, compact);
  a.level = in.real(compact, -1.0, 7.0);
  if (compact) {
    const double tilt = in.scaled(-1.6, 1.6);
    a.sps = std::sin(tilt);
    a.cps = std::cos(tilt);
  } else {
    a.sps = in.raw<double>();
    a.cps = in.raw<double>();
  }
  return a;
}

// Arguments of the 1996 model.  Compact form: position in [-100, 100] RE,
// tilt in [-1.6, 1.6] rad, pdyn in [0, 20] nPa, dst in [-600, 100] nT, IMF By
// and Bz in [-60, 60] nT.
struct T96Args {
  float pos[3];
  float tilt;
  t96::T96Params p;
};

T96Args read_t96_args(ByteReader& in, bool compact) {
  T96Args a{};
  for (float& c : a.pos) c = read_coordinate<float>(in, compact);
  a.tilt = in.real_f(compact, -1.6, 1.6);
  a.p.pdyn = in.real_f(compact, 0.0, 20.0);
  a.p.dst = in.real_f(compact, -600.0, 100.0);
  a.p.by_imf = in.real_f(compact, -60.0, 60.0);
  a.p.bz_imf = in.real_f(compact, -60.0, 60.0);
  return a;
}

// ---------------------------------------------------------------------------
// Domains where the contracts promise a finite field.

bool tilt_args_in_box(const TiltArgs& a) {
  return fuzz::max_abs(a.pos, 3) <= 1000.0 && !std::isnan(a.level) &&
         std::fabs(a.sps) <= 1.0 && std::fabs(a.cps) <= 1.0;
}

// The 1989 model's paired term divides by Rp + zp and Rm - zm (centres at
// z = -30 and z = +30), which vanish on the z axis below z = -30 and above
// z = +30: the term is singular on those two half-lines.
bool t89_paired_term_singular(const double pos[3]) {
  const double x = pos[0], y = pos[1], z = pos[2];
  const double y2 = y * y;
  const double zp = z + 30.0, zm = z - 30.0;
  const double rp = std::sqrt(zp * zp + x * x + y2);
  const double rm = std::sqrt(zm * zm + x * x + y2);
  return rp + zp == 0.0 || rm - zm == 0.0;
}

// The 1996 model's physical domain, where every source is finite: at least
// 1 RE from the origin, within 100 RE, tilt within +-1.5 rad (the current
// sheet's bend is undefined near the Earth from about 1.53 rad), pdyn 0.1 to
// 20 nPa, |dst| up to 600 nT, IMF components up to 60 nT.
bool t96_in_box(const T96Args& a) {
  const double x = a.pos[0], y = a.pos[1], z = a.pos[2];
  return fuzz::max_abs(a.pos, 3) <= 100.0 && x * x + y * y + z * z >= 1.0 &&
         std::fabs(a.tilt) <= 1.5f && a.p.pdyn >= 0.1f && a.p.pdyn <= 20.0f &&
         std::fabs(a.p.dst) <= 600.0f && std::fabs(a.p.by_imf) <= 60.0f &&
         std::fabs(a.p.bz_imf) <= 60.0f;
}

bool t96_outside_domain(const T96Args& a) {
  return !(a.p.pdyn > 0.0f) || !fuzz::all_finite(a.pos, 3) || !std::isfinite(a.tilt) ||
         !std::isfinite(a.p.dst) || !std::isfinite(a.p.by_imf) || !std::isfinite(a.p.bz_imf);
}

// ---------------------------------------------------------------------------
// Single calls.

using TiltModel = int (*)(const double[3], double, double, double, double[3]);

struct Field {
  double b[3];
};
struct FieldF {
  float b[3];
};

Field tilt_field(TiltModel model, const double pos[3], double level, double sps, double cps) {
  Field f{};
  require(model(pos, level, sps, cps, f.b) == 0, "the 1987/1989 models return 0");
  return f;
}

FieldF t96_at(const T96Args& a) {
  FieldF f{};
  require(t96::t96_call(a.pos, a.tilt, a.p.pdyn, a.p.dst, a.p.by_imf, a.p.bz_imf, f.b) == 0,
          "t96_call returns 0");
  return f;
}

FieldF dipole_at(float tilt, const float pos[3]) {
  FieldF f{};
  t96::dipole_field(tilt, pos[0], pos[1], pos[2], f.b[0], f.b[1], f.b[2]);
  return f;
}

// The pure evaluations: what a thread's first call gives.
Field pure_tilt(bool t87, const double pos[3], double level, double sps, double cps) {
  Field f{};
  if (t87) {
    mag::t87_field(mag::t87_level(level), pos, sps, cps, f.b);
  } else {
    mag::t89_field(mag::t89_level(level), pos, sps, cps, f.b);
  }
  return f;
}

FieldF pure_t96(const T96Args& a) {
  FieldF f{{NAN, NAN, NAN}};
  if (t96::t96_inputs_valid(a.p, a.tilt))
    t96::t96_point_checked(t96::driver_setup(a.p, a.tilt), a.pos[0], a.pos[1], a.pos[2], f.b[0],
                           f.b[1], f.b[2]);
  return f;
}

FieldF pure_dipole(float tilt, const float pos[3]) {
  FieldF f{{NAN, NAN, NAN}};
  if (std::isfinite(tilt))
    t96::dipole_field_of(t96::dipole_tilt(tilt), pos[0], pos[1], pos[2], f.b[0], f.b[1], f.b[2]);
  return f;
}

// A fixed point and level at which to look at a level cache.
constexpr double kProbePos[3] = {-7.0, 2.0, 1.5};
constexpr double kProbeLevel = 2.5;

// A NaN level: NaN components, and the caches as before (a probe just
// before and just after the call agree).
void check_nan_level(TiltModel model, const TiltArgs& a) {
  const double sps = std::sin(0.2), cps = std::cos(0.2);
  const Field before = tilt_field(model, kProbePos, kProbeLevel, sps, cps);
  const Field f = tilt_field(model, a.pos, a.level, a.sps, a.cps);
  require(fuzz::all_nan(f.b, 3), "a NaN level gives NaN components");
  const Field after = tilt_field(model, kProbePos, kProbeLevel, sps, cps);
  require(same3(before.b, after.b), "a NaN level leaves the level cache alone");
}

void op_t87(ByteReader& in, bool compact) {
  const TiltArgs a = read_tilt_args(in, compact);
  if (!in.ok()) return;
  if (std::isnan(a.level)) return check_nan_level(mag::t87_field, a);
  const Field f = tilt_field(mag::t87_field, a.pos, a.level, a.sps, a.cps);
  if (tilt_args_in_box(a)) require(fuzz::all_finite(f.b, 3), "t87_field finite in its domain");
}

void op_t87_sources(ByteReader& in, bool compact) {
  const TiltArgs a = read_tilt_args(in, compact);
  if (!in.ok()) return;
  double ring[3], tail[3], closure[3];
  require(mag::t87_ring(a.pos, ring, a.sps, a.cps, a.level) == 0, "t87_ring returns 0");
  require(mag::t87_tail(a.pos, tail, a.sps, a.cps, a.level) == 0, "t87_tail returns 0");
  require(mag::t87_closure(a.pos, closure, a.sps, a.cps, a.level) == 0, "t87_closure returns 0");
  require(tail[1] == 0.0 || (std::isnan(a.level) && std::isnan(tail[1])),
          "the 1987 tail's by is 0 (NaN for a NaN level)");
  // The caches now hold this level: the total is the sum of these three.
  const Field f = tilt_field(mag::t87_field, a.pos, a.level, a.sps, a.cps);
  for (int i = 0; i < 3; ++i)
    require(same(f.b[i], ring[i] + tail[i] + closure[i]), "t87_field is ring + tail + closure");
}

void op_t89(ByteReader& in, bool compact) {
  const TiltArgs a = read_tilt_args(in, compact);
  if (!in.ok()) return;
  if (std::isnan(a.level)) return check_nan_level(mag::t89_field, a);
  const Field f = tilt_field(mag::t89_field, a.pos, a.level, a.sps, a.cps);
  if (tilt_args_in_box(a) && std::fabs(a.cps) >= 1e-3 && !t89_paired_term_singular(a.pos))
    require(fuzz::all_finite(f.b, 3), "t89_field finite in its domain");
}

void op_t96(ByteReader& in, bool compact) {
  const T96Args a = read_t96_args(in, compact);
  if (!in.ok()) return;
  if (t96_outside_domain(a)) {
    // NaN, and no cache read or written: the refill checks at the end of
    // the input see any cache this call might have disturbed.
    const FieldF f = t96_at(a);
    require(fuzz::all_nan(f.b, 3), "t96_call outside the domain gives NaN");
    return;
  }
  const FieldF f = t96_at(a);
  if (t96_in_box(a)) require(fuzz::all_finite(f.b, 3), "t96_call finite in the physical domain");
  // Same tilt again: the caches hold it, so t96_field with the same block
  // evaluates the same arithmetic.
  FieldF g{};
  require(t96::t96_field(a.p, a.tilt, a.pos[0], a.pos[1], a.pos[2], g.b[0], g.b[1], g.b[2]) == 0,
          "t96_field returns 0");
  require(same3(f.b, g.b), "t96_call is t96_field of the same parameters");
}

void op_dipole(ByteReader& in, bool compact) {
  float pos[3];
  for (float& c : pos) c = read_coordinate<float>(in, compact);
  const float tilt = in.real_f(compact, -1.6, 1.6);
  if (!in.ok()) return;
  const FieldF f = dipole_at(tilt, pos);
  if (!std::isfinite(tilt)) require(fuzz::all_nan(f.b, 3), "dipole_field: non-finite tilt, NaN");
}

// ---------------------------------------------------------------------------
// A call on load-time caches against the same call after the caches were
// filled for something far away: the first call fills every cache, so the
// two agree.

double far_level(double level) {
  const double treated = level < 0.0 ? 0.0 : level;
  return treated < 50.0 ? 100.0 : 0.0;
}

float far_tilt(float tilt) { return std::fabs(tilt) < 4.0f ? tilt + 8.0f : 0.0f; }

void op_fresh_against_refilled(ByteReader& in, bool compact) {
  const std::uint8_t model = in.byte() % 3;
  if (model < 2) {
    const TiltArgs a = read_tilt_args(in, compact);
    if (!in.ok()) return;
    const TiltModel m = model == 0 ? TiltModel{mag::t87_field} : TiltModel{mag::t89_field};
    const Field fresh = pure_tilt(model == 0, a.pos, a.level, a.sps, a.cps);
    tilt_field(m, a.pos, far_level(a.level), a.sps, a.cps);
    const Field refilled = tilt_field(m, a.pos, a.level, a.sps, a.cps);
    require(same3(fresh.b, refilled.b), "1987/1989: the first call fills the level cache");
    return;
  }
  const T96Args a = read_t96_args(in, compact);
  if (!in.ok()) return;
  const FieldF fresh = pure_t96(a);
  const FieldF fresh_dipole = pure_dipole(a.tilt, a.pos);
  T96Args far = a;
  far.tilt = far_tilt(a.tilt);
  t96_at(far);
  dipole_at(far.tilt, a.pos);
  const FieldF refilled = t96_at(a);
  const FieldF refilled_dipole = dipole_at(a.tilt, a.pos);
  require(same3(fresh.b, refilled.b), "1996: the first call fills the tilt caches");
  require(same3(fresh_dipole.b, refilled_dipole.b), "dipole: the first call fills the cache");
}

// ---------------------------------------------------------------------------
// Batches: 1 to 4 points on 1 to 4 threads against the pure evaluation.

// The first point's coordinates are those of the call's arguments `a`; the
// others follow in the input.
template <class Args, class Point>
void read_batch_points(ByteReader& in, bool compact, Args& a, Point* pos, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0)
      for (auto& c : a.pos) c = read_coordinate<std::remove_reference_t<decltype(c)>>(in, compact);
    for (int k = 0; k < 3; ++k) pos[i][k] = a.pos[k];
  }
}

void op_batch(ByteReader& in, bool compact) {
  const std::uint8_t model = in.byte() % 3;
  const int threads = 1 + in.byte() % 4;
  const std::size_t n = 1 + in.byte() % 4;
  if (model < 2) {
    batch::Vec3 pos[4], b[4];
    TiltArgs a = read_tilt_args(in, compact);
    read_batch_points(in, compact, a, pos, n);
    if (!in.ok()) return;
    const std::span<const batch::Vec3> p(pos, n);
    const int rc = model == 0 ? batch::t87_field(p, a.level, a.sps, a.cps, {b, n}, threads)
                              : batch::t89_field(p, a.level, a.sps, a.cps, {b, n}, threads);
    if (!fuzz::batch_ran(rc)) return;
    for (std::size_t i = 0; i < n; ++i) {
      const Field f = pure_tilt(model == 0, pos[i].data(), a.level, a.sps, a.cps);
      require(same3(f.b, b[i].data()), "batch 1987/1989 equals the pure evaluation");
    }
    return;
  }
  batch::Vec3f pos[4], b[4];
  T96Args a = read_t96_args(in, compact);
  read_batch_points(in, compact, a, pos, n);
  if (!in.ok()) return;
  if (!fuzz::batch_ran(batch::t96_field({pos, n}, a.tilt, a.p, {b, n}, threads))) return;
  for (std::size_t i = 0; i < n; ++i) {
    T96Args at = a;
    for (int k = 0; k < 3; ++k) at.pos[k] = pos[i][k];
    const FieldF f = pure_t96(at);
    require(same3(f.b, b[i].data()), "batch 1996 equals the pure evaluation");
  }
}

// ---------------------------------------------------------------------------
// Fixed calls and their values on the fresh thread.

constexpr double kRefPos[3] = {-5.0, 1.0, 2.0};
constexpr double kRefLevel = 2.0;
const T96Args kRefInside{{-5.0f, 1.0f, 2.0f}, 0.3f, {2.0f, -20.0f, 1.0f, -2.0f}};
// In the boundary layer: every source, the dipole and the blend.
const T96Args kRefLayer{{11.0f, 0.5f, 0.5f}, 0.3f, {2.0f, -20.0f, 1.0f, -2.0f}};

struct Reference {
  Field t87, t89;
  FieldF inside, layer, dipole;
};

Reference reference_calls(bool pure) {
  const double sps = std::sin(0.3), cps = std::cos(0.3);
  Reference r{};
  if (pure) {
    r.t87 = pure_tilt(true, kRefPos, kRefLevel, sps, cps);
    r.t89 = pure_tilt(false, kRefPos, kRefLevel, sps, cps);
    r.inside = pure_t96(kRefInside);
    r.layer = pure_t96(kRefLayer);
    r.dipole = pure_dipole(kRefInside.tilt, kRefInside.pos);
    return r;
  }
  r.t87 = tilt_field(mag::t87_field, kRefPos, kRefLevel, sps, cps);
  r.t89 = tilt_field(mag::t89_field, kRefPos, kRefLevel, sps, cps);
  r.inside = t96_at(kRefInside);
  r.layer = t96_at(kRefLayer);
  r.dipole = dipole_at(kRefInside.tilt, kRefInside.pos);
  return r;
}

void require_reference(const Reference& want, bool pure, const char* what) {
  const Reference got = reference_calls(pure);
  require(same3(got.t87.b, want.t87.b) && same3(got.t89.b, want.t89.b) &&
              same3(got.inside.b, want.inside.b) && same3(got.layer.b, want.layer.b) &&
              same3(got.dipole.b, want.dipole.b),
          what);
}

// Every cache away from the reference: a level far from 2, a tilt far from
// 0.3 in the boundary layer (dipole and Region 2).
void fill_far() {
  const double sps = std::sin(1.0), cps = std::cos(1.0);
  tilt_field(mag::t87_field, kRefPos, 100.0, sps, cps);
  tilt_field(mag::t89_field, kRefPos, 100.0, sps, cps);
  T96Args far = kRefLayer;
  far.tilt = 1.3f;
  t96_at(far);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // On the first input the thread's caches are still at their load-time values.
  static const Reference reference = reference_calls(false);

  fuzz::for_each_record(data, size, [](int selector, ByteReader& in, bool compact) {
    switch (selector % 8) {
      case 0: op_t87(in, compact); break;
      case 1: op_t87_sources(in, compact); break;
      case 2: op_t89(in, compact); break;
      case 3: op_t96(in, compact); break;
      case 4: op_dipole(in, compact); break;
      case 5: op_fresh_against_refilled(in, compact); break;
      case 6: op_batch(in, compact); break;
      case 7: op_t96(in, !compact); break;  // the other form, so both are common
    }
  });

  fill_far();
  require_reference(reference, false, "after any history, a refilled cache gives the fresh value");
  require_reference(reference, true, "after any history, the pure evaluation gives the fresh value");
  return 0;
}
