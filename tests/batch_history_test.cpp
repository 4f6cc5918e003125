// Field::gsm and the batches are pure: after any history of calls on the
// thread (the host's entry points at nearby levels, tilts and parameters,
// which fill the models' per-thread caches, other fields, other batches)
// they give the bits of a thread that computed nothing before.
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "qeb2g/batch.hpp"
#include "qeb2g/field.hpp"
#include "qeb2g/t87.hpp"
#include "qeb2g/t89.hpp"
#include "qeb2g/t96.hpp"
#include "qeb2g/time.hpp"

namespace qeb2g {
namespace {

constexpr t96::T96Params kParams{2.0f, -20.0f, 2.0f, -4.0f};
constexpr double kLevel = 2.0;

// GSM points from the near tail through the inner magnetosphere to beyond
// the dayside magnetopause: each model's every zone (for the 1996 model,
// inside, its boundary layer near x = 10.5 to 11.5 and outside).
std::vector<field::Vec3> points() {
  std::vector<field::Vec3> p;
  for (double x = -30; x <= 16; x += 0.25) p.push_back({x, 0.3 + 0.01 * x, 0.5 - 0.02 * x});
  for (double x = 9; x <= 13; x += 0.05) p.push_back({x, 0.5, 0.5});
  return p;
}

field::Field field_of(field::External e) {
  double jt[2];
  time::date_jtime(2010, 1, 1, 12, 0, 0, jt);
  field::Model m;
  m.external = e;
  m.level = kLevel;
  m.t96 = kParams;
  return field::Field(m, jt);
}

// Every result of the evaluations under test, in one byte string.
std::vector<unsigned char> evaluate() {
  const std::vector<field::Vec3> p = points();
  std::vector<unsigned char> out;
  const auto add = [&out](const void* v, std::size_t n) {
    const auto* c = static_cast<const unsigned char*>(v);
    out.insert(out.end(), c, c + n);
  };
  for (const field::External e :
       {field::External::t87, field::External::t89, field::External::t96}) {
    const field::Field f = field_of(e);
    for (const field::Vec3& x : p) {
      const field::Vec3 b = f.gsm(x);
      add(b.data(), sizeof b);
    }
  }
  const double tilt = field_of(field::External::none).tilt().angle;
  const double sps = std::sin(tilt), cps = std::cos(tilt);
  std::vector<batch::Vec3> b(p.size());
  EXPECT_EQ(batch::t87_field(p, kLevel, sps, cps, b, 1), 0);
  add(b.data(), b.size() * sizeof b[0]);
  EXPECT_EQ(batch::t89_field(p, kLevel, sps, cps, b, 3), 0);
  add(b.data(), b.size() * sizeof b[0]);
  std::vector<batch::Vec3f> pf(p.size()), bf(p.size());
  for (std::size_t i = 0; i < p.size(); ++i)
    for (int k = 0; k < 3; ++k) pf[i][k] = static_cast<float>(p[i][k]);
  EXPECT_EQ(batch::t96_field(pf, static_cast<float>(tilt), kParams, bf, 2), 0);
  add(bf.data(), bf.size() * sizeof bf[0]);
  return out;
}

TEST(History, FieldAndBatchesGiveAFreshThreadsBits) {
  std::vector<unsigned char> fresh;
  std::thread([&] { fresh = evaluate(); }).join();

  const float tilt = static_cast<float>(field_of(field::External::none).tilt().angle);
  const double sps = std::sin(tilt), cps = std::cos(tilt);
  const float outside[3] = {15.0f, 0.0f, 3.0f}, inside[3] = {-6.0f, 1.0f, 2.0f};
  const double at[3] = {-10.0, 3.0, 2.0};
  double b[3];
  float bf[3];
  // Each history leaves the thread's caches holding values that would
  // answer for the evaluations' inputs (within the caches' tolerances): a
  // call far away first, so that the cache refills at the nearby value.
  struct History {
    const char* label;
    std::function<void()> run;
  };
  // A level model's cache refilled far away, then at `level`.
  const auto levels = [&](int (*model)(const double[3], double, double, double, double[3]), double far,
                          double level) {
    return [=, &b] {
      model(at, far, sps, cps, b);
      model(at, level, sps, cps, b);
    };
  };
  const History histories[] = {
      {"nothing", [] {}},
      {"1987 level 2.04", levels(mag::t87_field, 4.0, 2.04)},
      {"1987 sources at 1.96, 1.97, 2.05",
       [&] {
         mag::t87_field(at, 0.0, sps, cps, b);
         mag::t87_ring(at, b, sps, cps, 1.96);
         mag::t87_tail(at, b, sps, cps, 1.97);
         mag::t87_closure(at, b, sps, cps, 2.05);
       }},
      {"1989 level 2.09", levels(mag::t89_field, 4.0, 2.09)},
      {"1989 level 1.91, then a NaN level",
       [&] {
         levels(mag::t89_field, 0.5, 1.91)();
         mag::t89_field(at, NAN, sps, cps, b);
       }},
      {"1996 outside, tilt 4e-6 away",
       [&] {
         t96::t96_call(outside, tilt + 0.5f, 2.0f, -20.0f, 2.0f, -4.0f, bf);
         t96::t96_call(outside, tilt + 4e-6f, 2.0f, -20.0f, 2.0f, -4.0f, bf);
       }},
      {"1996 dipole, tilt 9e-6 away",
       [&] {
         t96::dipole_field(tilt - 0.5f, 1.0f, 2.0f, 3.0f, bf[0], bf[1], bf[2]);
         t96::dipole_field(tilt - 9e-6f, 1.0f, 2.0f, 3.0f, bf[0], bf[1], bf[2]);
       }},
      {"1996 other parameters, inside and outside",
       [&] {
         t96::t96_call(inside, tilt, 7.5f, -120.0f, -6.0f, 9.0f, bf);
         t96::t96_call(outside, tilt + 1e-6f, 0.5f, 10.0f, 0.0f, 0.0f, bf);
       }},
      {"1996 outside the domain", [&] { t96::t96_call(outside, NAN, -1.0f, 0, 0, 0, bf); }},
      {"other fields and batches at nearby inputs",
       [&] {
         double jt[2];
         time::date_jtime(2010, 1, 1, 12, 0, 1, jt);  // a tilt some 1e-6 rad away
         field::Model m;
         m.external = field::External::t96;
         m.t96 = kParams;
         field::Field(m, jt).gsm({12.0, 0.5, 0.5});
         m.external = field::External::t87;
         m.level = 2.03;
         field::Field(m, jt).gsm({-10.0, 3.0, 2.0});
         std::vector<batch::Vec3> q(64, batch::Vec3{-8.0, 1.0, 1.0}), r(64);
         batch::t89_field(q, 2.05, sps, cps, r, 4);
         std::vector<batch::Vec3f> qf(64, batch::Vec3f{14.0f, 0.0f, 3.0f}), rf(64);
         batch::t96_field(qf, tilt + 5e-6f, kParams, rf, 4);
       }},
  };
  for (int round = 0; round < 2; ++round) {
    for (const History& h : histories) {
      SCOPED_TRACE(h.label);
      h.run();
      EXPECT_TRUE(evaluate() == fresh);
    }
  }
}

}  // namespace
}  // namespace qeb2g
