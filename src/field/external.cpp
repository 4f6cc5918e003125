// The external models alone at a tilt, many points on the worker pool.
#include <cmath>
#include <cstddef>
#include <vector>

#include "exec/pool.hpp"
#include "qeb2g/batch.hpp"
#include "qeb2g/field.hpp"
#include "qeb2g/t87.hpp"
#include "qeb2g/t89.hpp"
#include "qeb2g/t96.hpp"
#include "mag/levels.hpp"
#include "t96/driver.hpp"
#include "t01/t01.hpp"
#include "ts05/ts05.hpp"
#include "field/storm_flags.hpp"

namespace qeb2g::field {
namespace {

// The storm models one point at a time on the pool (their parameter part is
// small beside a point's sources).
template <class Point>
int storm_batch(const Point& point, std::span<const Vec3> pos, std::span<Vec3> b,
                std::span<int> flags, int threads) {
  // A worker writes just b[i] and flags[i] of its own index, so the points need no lock between
  // them. An empty flags span means the caller does not want the statuses, and they are dropped.
  // The pool's own result is what comes back, not a model status.
  return exec::for_each_strided(pos.size(), threads, [&](std::size_t i) {
    const int status = point(pos[i].data(), b[i].data());
    if (!flags.empty()) flags[i] = detail::storm_flags(status);
  });
}

}  // namespace

// One model and one tilt for the whole span: the switch hands the points to the model's batch
// routine or to storm_batch. Returns -1 for spans of unequal size or an external value outside the
// switch, else the status of the routine chosen.
int external_field(const Model& model, double tilt, std::span<const Vec3> pos, std::span<Vec3> b,
                   std::span<int> flags, int threads) {
  // Tested ahead of the first write, so a refusal leaves b and flags as they were.
  if (b.size() != pos.size() || (!flags.empty() && flags.size() != pos.size())) return -1;
  // The storm models set flags point by point. The others have no flags to report, so the caller's
  // old values are cleared here.
  if (!flags.empty() && model.external != External::t01 && model.external != External::ts05)
    for (int& f : flags) f = 0;
  switch (model.external) {
    case External::none:
      for (Vec3& v : b) v = {0, 0, 0};
      return 0;
    case External::t87:
      return batch::t87_field(pos, model.level, std::sin(tilt), std::cos(tilt), b, threads);
    case External::t89:
      return batch::t89_field(pos, model.level, std::sin(tilt), std::cos(tilt), b, threads);
    case External::t96: {
      // The 1996 batch works on floats, so positions and results pass through scratch arrays. b is
      // filled after the status test, and a failed batch leaves it untouched.
      std::vector<batch::Vec3f> in(pos.size()), out(pos.size());
      for (std::size_t i = 0; i < pos.size(); ++i)
        for (int k = 0; k < 3; ++k) in[i][k] = static_cast<float>(pos[i][k]);
      const int status = batch::t96_field(in, static_cast<float>(tilt), model.t96, out, threads);
      if (status != 0) return status;
      for (std::size_t i = 0; i < pos.size(); ++i)
        for (int k = 0; k < 3; ++k) b[i][k] = out[i][k];
      return 0;
    }
    case External::t01: {
      const StormParams& p = model.storm;
      // Built once ahead of the loop; the points share this q and the tilt.
      const t01::Params q{p.pdyn, p.dst, p.by_imf, p.bz_imf, p.g1, p.g2};
      return storm_batch([&](const double* x, double* v) { return t01::t01_field(q, tilt, x, v); },
                         pos, b, flags, threads);
    }
    case External::ts05: {
      const StormParams& p = model.storm;
      const ts05::Params q{p.pdyn, p.dst, p.by_imf, p.bz_imf, p.w};
      return storm_batch(
          [&](const double* x, double* v) { return ts05::ts05_field(q, tilt, x, v); }, pos, b,
          flags, threads);
    }
  }
  return -1;
}

// The single-point counterpart of the batch above, in which flags may be null. Field::external_gsm
// comes here for t01 and ts05.
Vec3 external_point(const Model& model, double tilt, const Vec3& pos, int* flags) {
  Vec3 b{0, 0, 0};
  int status = 0;
  switch (model.external) {
    case External::none: break;
    case External::t87:
      mag::t87_field(mag::t87_level(model.level), pos.data(), std::sin(tilt), std::cos(tilt),
                     b.data());
      break;
    case External::t89:
      mag::t89_field(mag::t89_level(model.level), pos.data(), std::sin(tilt), std::cos(tilt),
                     b.data());
      break;
    case External::t96: {
      // The model's single-precision interface, from its inputs alone (no
      // per-thread cache): NaN outside its domain.
      const float t = static_cast<float>(tilt);
      // Inputs outside the domain give a NaN field while status stays 0, so a caller must look at
      // the field itself and not at flags.
      if (!t96::t96_inputs_valid(model.t96, t)) {
        b = {NAN, NAN, NAN};
        break;
      }
      float f[3];
      // The setup is worked out anew on each call. Field keeps it from its constructor instead,
      // which suits many points at one tilt.
      t96::t96_point_checked(t96::driver_setup(model.t96, t), static_cast<float>(pos[0]),
                             static_cast<float>(pos[1]), static_cast<float>(pos[2]), f[0], f[1],
                             f[2]);
      b = {f[0], f[1], f[2]};
      break;
    }
    case External::t01: {
      const StormParams& p = model.storm;
      const t01::Params q{p.pdyn, p.dst, p.by_imf, p.bz_imf, p.g1, p.g2};
      status = detail::storm_flags(t01::t01_field(q, tilt, pos.data(), b.data()));
      break;
    }
    case External::ts05: {
      const StormParams& p = model.storm;
      const ts05::Params q{p.pdyn, p.dst, p.by_imf, p.bz_imf, p.w};
      status = detail::storm_flags(ts05::ts05_field(q, tilt, pos.data(), b.data()));
      break;
    }
  }
  if (flags) *flags = status;
  return b;
}

// Rows with their own model and tilt: neighbouring rows that agree in both are joined and passed
// as one batch to the overload above. A models or tilts span of size 1 serves all rows.
int external_field(std::span<const Model> models, std::span<const double> tilts,
                   std::span<const Vec3> pos, std::span<Vec3> b, std::span<int> flags,
                   int threads) {
  const std::size_t n = pos.size();
  if ((models.size() != 1 && models.size() != n) || (tilts.size() != 1 && tilts.size() != n) ||
      b.size() != n || (!flags.empty() && flags.size() != n))
    return -1;
  const auto model = [&](std::size_t i) -> const Model& { return models[models.size() == 1 ? 0 : i]; };
  const auto tilt = [&](std::size_t i) { return tilts[tilts.size() == 1 ? 0 : i]; };
  // Tilts 0.1, 0.1, 0.2, 0.1 under one model give the runs [0,2), [2,3) and [3,4): equal rows that
  // are not neighbours stay apart. Starting end at begin + 1 guarantees progress even for a NaN
  // tilt, which is unequal to itself.
  for (std::size_t begin = 0, end; begin < n; begin = end) {
    end = begin + 1;
    while (end < n && model(end) == model(begin) && tilt(end) == tilt(begin)) ++end;
    const std::size_t len = end - begin;
    // An empty flags span is passed on as it is, since taking a subspan at begin > 0 of it would
    // be out of range.
    const int status = external_field(model(begin), tilt(begin), pos.subspan(begin, len),
                                      b.subspan(begin, len),
                                      flags.empty() ? flags : flags.subspan(begin, len), threads);
    // Runs before the failing one have already been written to b; later ones have not.
    if (status != 0) return status;
  }
  return 0;
}

}  // namespace qeb2g::field
