// Every batch function over spans refuses spans of unequal sizes the same way:
// -1, with nothing read past a span's end and nothing written.  Each case
// calls one batch with one output (or per-item input) one element short of the
// inputs; under the address sanitizer an unchecked batch shows as an overflow.
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "qeb2g/batch.hpp"
#include "qeb2g/footprint.hpp"
#include "qeb2g/frames.hpp"
#include "qeb2g/geodesy.hpp"
#include "qeb2g/igrf.hpp"
#include "qeb2g/orbit.hpp"
#include "qeb2g/sgp4.hpp"
#include "qeb2g/trace.hpp"

namespace qeb2g {
namespace {

using Vec3 = std::array<double, 3>;
// Has to be at least 3: the trace_lines case with one field too few passes n - 1 fields, and with
// n = 2 that would be a single field, which its label counts as a valid number.
constexpr std::size_t n = 5;

// The ISS, 2008, for the propagators and the satellite footprints.
tle::ElementSet iss() {
  return tle::parse_element_set(
      "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927",
      "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537");
}

// Field of a dipole along z, with f = 30000 / r^5. At x = (2, 0, 0), r2 is 4, f is 30000 / (16 *
// 2) = 937.5 and b is (0, 0, 3750), which is 30000 / 2^3. At the origin the division by zero
// leaves no usable field, so starts must lie away from it. The first parameter is the context
// pointer of FieldFn, null here.
void dipole(const void*, const double x[3], double b[3]) {
  const double r2 = x[0] * x[0] + x[1] * x[1] + x[2] * x[2];
  const double f = 30000.0 / (r2 * r2 * std::sqrt(r2));
  b[0] = f * (-3 * x[2] * x[0]), b[1] = f * (-3 * x[2] * x[1]), b[2] = f * (r2 - 3 * x[2] * x[2]);
}

struct Case {
  const char* label;
  // Runs the batch with `short_by` elements fewer in its checked span; true
  // when the span it writes is still all zero bits afterwards (nothing written).
  std::function<int(std::size_t short_by, bool& untouched)> run;
};

// An output of `size` elements of T, zero bits, and whether it still is.
template <class T>
struct Out {
  std::vector<T> v;
  // The memset also clears padding bytes and any nonzero default members, which zero() would
  // otherwise take for a write. It suits only plain types that may be overwritten bytewise, so a T
  // that owns memory must not be used here.
  explicit Out(std::size_t size) : v(size) { std::memset(static_cast<void*>(v.data()), 0, size * sizeof(T)); }
  // Compares bytes, not values: -0.0 counts as written, while a stored +0.0 cannot be told from no
  // write. The inputs of a case must therefore give at least one result that is not zero.
  bool zero() const {
    const auto* p = reinterpret_cast<const unsigned char*>(v.data());
    for (std::size_t i = 0; i < v.size() * sizeof(T); ++i)
      if (p[i]) return false;
    return true;
  }
};

TEST(SpanSizes, EveryBatchRefusesAShortSpanWithMinusOne) {
  const std::vector<Vec3> pos(n, Vec3{-5, 1, 2});
  const std::vector<Vec3> km(n, Vec3{7000, 100, 200});
  const std::vector<batch::Vec3f> posf(n, batch::Vec3f{-5, 1, 2});
  const std::vector<double> times(n, 20709.5);
  const igrf::Igrf field(2016.7);
  double jt[2] = {2457662.5, 0.25};
  const frames::Frames frames(jt);
  const sgp4::Satellite sat(iss());
  const std::vector<sgp4::Satellite> sats(n, sat);
  const tle::Timeline timeline({iss()});
  orbit::sgp_state state;
  // Fills the state that batch::Nsgp4 reads below, so it has to run before the cases.
  orbit::Sgp({0.00002182, 0, -1.1606e-5, 51.6416, 247.4627, 0.0006703, 130.5360, 325.0288,
              15.72125391},
             state);
  const trace::FieldFn fn{nullptr, dipole};
  // One field per start, the form that the case with too few fields shortens.
  const std::vector<trace::FieldFn> fns(n, fn);
  trace::TraceOptions opt;
  opt.max_steps = 50;
  const geodesy::Station station({10, 20, 0});

  // The lambdas capture the inputs above by reference, so the cases must not outlive this test
  // body.
  const Case cases[] = {
      {"batch::t87_field", [&](std::size_t s, bool& u) {
         Out<Vec3> b(n - s);
         const int rc = batch::t87_field(pos, 2, 0, 1, b.v, 1);
         u = b.zero();
         return rc;
       }},
      {"batch::t89_field", [&](std::size_t s, bool& u) {
         Out<Vec3> b(n - s);
         const int rc = batch::t89_field(pos, 2, 0, 1, b.v, 2);
         u = b.zero();
         return rc;
       }},
      {"batch::t96_field", [&](std::size_t s, bool& u) {
         Out<batch::Vec3f> b(n - s);
         const int rc = batch::t96_field(posf, 0.1f, {2, -20, 1, -3}, b.v, 2);
         u = b.zero();
         return rc;
       }},
      {"batch::Nsgp4, short status", [&](std::size_t s, bool& u) {
         Out<Vec3> r(n), v(n);
         // Only the status span is short; r and v keep all n elements, so a check of those two
         // alone would miss it. All three must stay zero after the refusal.
         Out<int> st(n - s);
         const int rc = batch::Nsgp4(state, times, r.v, v.v, st.v, 2);
         u = r.zero() && v.zero() && st.zero();
         return rc;
       }},
      {"Igrf::field_geo", [&](std::size_t s, bool& u) {
         Out<Vec3> b(n - s);
         const int rc = field.field_geo(km, b.v, 2);
         u = b.zero();
         return rc;
       }},
      {"Frames::convert", [&](std::size_t s, bool& u) {
         Out<Vec3> out(n - s);
         const int rc = frames.convert(frames::Frame::gsm, frames::Frame::geo, pos, out.v, 2);
         u = out.zero();
         return rc;
       }},
      {"geodesy::geo_to_geodetic", [&](std::size_t s, bool& u) {
         Out<geodesy::Geodetic> g(n - s);
         const int rc = geodesy::geo_to_geodetic(km, g.v, 2);
         u = g.zero();
         return rc;
       }},
      {"Station::look_geo", [&](std::size_t s, bool& u) {
         Out<geodesy::Look> out(n - s);
         const int rc = station.look_geo(km, km, out.v, 2);
         u = out.zero();
         return rc;
       }},
      {"sgp4::at, many satellites", [&](std::size_t s, bool& u) {
         Out<sgp4::State> out(n - s);
         const int rc = sgp4::at(sats, times, out.v, 2);
         u = out.zero();
         return rc;
       }},
      {"trace_lines, short output", [&](std::size_t s, bool& u) {
         std::vector<trace::FieldLine> lines(n - s);
         const int rc = trace::trace_lines(fns, pos, opt, lines, 2);
         u = true;
         // The evaluation count stands in for the byte check: a line not traced keeps 0, and one
         // line with a nonzero count is enough to make u false.
         for (const trace::FieldLine& l : lines) u = u && l.evaluations == 0;
         return rc;
       }},
      {"trace_lines, fields neither one nor one per start", [&](std::size_t s, bool& u) {
         std::vector<trace::FieldLine> lines(n);
         // With s = 1 this passes 4 fields for 5 starts while the output keeps its full size, so
         // the refusal can only come from the number of fields.
         const int rc = trace::trace_lines(std::span(fns).first(s ? n - s : n), pos, opt, lines, 2);
         u = true;
         for (const trace::FieldLine& l : lines) u = u && l.evaluations == 0;
         return rc;
       }},
      {"satellite_footprints", [&](std::size_t s, bool& u) {
         std::vector<field::SatelliteFootprint> out(n - s);
         const int rc = field::satellite_footprints(timeline, times, field::Model{}, opt, out, 2);
         u = true;
         // A nonzero days1950 marks an entry as written.
         for (const field::SatelliteFootprint& f : out) u = u && f.days1950 == 0;
         return rc;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Starts false so that a case that forgets to set it fails the check after the refusal.
    bool untouched = false;
    EXPECT_EQ(c.run(1, untouched), -1);
    EXPECT_TRUE(untouched) << "written although refused";
    // The same call with matching sizes has to succeed, which shows that the -1 above came from
    // the short span and not from some other argument.
    EXPECT_EQ(c.run(0, untouched), 0) << "the sizes agree";
    // Proves that the case can notice a write at all; without it, a check that always reports
    // untouched would pass.
    EXPECT_FALSE(untouched) << "nothing written although accepted";
  }
}

}  // namespace
}  // namespace qeb2g
