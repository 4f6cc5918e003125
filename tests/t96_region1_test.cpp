// Region-1 field-aligned current field of the 1996 model: worked values, the
// choice of region and zone, continuity across the four zone edges, and the
// tilt-proportional basis fields at zero tilt.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "t96/region1.hpp"
#include "t96_expect.hpp"

namespace {

using namespace qeb2g::t96;
using t96_expect::expect_vec_near;

struct FieldCase {
  const char* label;
  double x, y, z, psi;
  Vec3 want;
};

TEST(Region1Field, WorkedValues) {
  const FieldCase cases[] = {
      {"dusk-side tail lobe, tilt 0.3", -5, 1, 2, 0.3, {2.238, -0.2079, 4.678}},
      {"dayside, tilt -0.2", 4, -2, 3, -0.2, {2.560, -2.108, -8.330}},
      {"midnight plasma sheet, no tilt", -8, 0, 0.5, 0.0, {0.2271, 0, 3.715}},
  };
  for (const auto& c : cases) {
    expect_vec_near(c.want, region1_field(c.psi, c.x, c.y, c.z), c.label);
  }
}

// A point at distance r, colatitude theta and longitude phi (GSM, radians).
Vec3 spherical(double r, double theta, double phi) {
  return {r * std::sin(theta) * std::cos(phi), r * std::sin(theta) * std::sin(phi),
          r * std::cos(theta)};
}

TEST(Region1Region, EachRegionAndZone) {
  // At r = 3 on the noon meridian with no tilt the northern oval maps to a
  // colatitude of about 0.37 rad; the zones are about 0.13 rad wide there.
  struct Case {
    const char* label;
    double theta, phi;
    Region1Region want;
  };
  const Case cases[] = {
      {"near the north pole", 0.15, 0.0, Region1Region::high_latitude},
      {"northern zone at noon", 0.37, 0.0, Region1Region::northern_zone},
      {"equator at noon", 1.5707963267948966, 0.0, Region1Region::plasma_sheet},
      {"southern zone at noon", 3.14159265 - 0.37, 0.0, Region1Region::southern_zone},
      {"near the south pole", 3.0, 0.0, Region1Region::high_latitude},
      {"northern zone at midnight (oval farther from the pole)", 0.63, 3.14159265,
       Region1Region::northern_zone},
      {"high latitude at midnight, at a colatitude inside the noon zone", 0.40, 3.14159265,
       Region1Region::high_latitude},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Vec3 p = spherical(3.0, c.theta, c.phi);
    EXPECT_EQ(static_cast<int>(region1_region(0.0, p.x, p.y, p.z)), static_cast<int>(c.want));
  }
}

// Along a meridian arc of fixed distance, bisects the colatitude between lo
// and hi (whose regions differ) down to adjacent doubles.
void bisect_edge(double psi, double r, double phi, double& lo, double& hi) {
  const auto region_at = [&](double theta) {
    const Vec3 p = spherical(r, theta, phi);
    return region1_region(psi, p.x, p.y, p.z);
  };
  const Region1Region at_lo = region_at(lo);
  while (true) {
    const double mid = 0.5 * (lo + hi);
    if (mid <= lo || mid >= hi) break;
    (region_at(mid) == at_lo ? lo : hi) = mid;
  }
}

TEST(Region1Field, ContinuousAcrossEveryZoneEdge) {
  // Walking from the north pole to the south pole the point passes high
  // latitude, northern zone, plasma sheet, southern zone, high latitude.  At
  // each edge the zone interpolation must join the expansion on the other
  // side: the field on the two sides of the edge (adjacent colatitudes)
  // agrees, while the two expansions differ by 1e-2 relative and more.
  // The join is not exact to rounding: the forward colatitude mapping uses the
  // stored pi (4.1e-10 above pi) in the south and the exponent 0.1666666667
  // (3.3e-11 above 1/6), so an edge point maps back to its edge within about
  // 1e-9 rad, and the field steps by up to about 1e-8 of its size there
  // (with pi and 1/6 exact the two sides agree to 1e-9).
  struct Arc {
    const char* label;
    double psi, r, phi;
  };
  const Arc arcs[] = {
      {"noon meridian, no tilt, r = 3", 0.0, 3.0, 0.0},
      {"pre-midnight, tilt 0.3, r = 5", 0.3, 5.0, 2.5},
      {"dawn flank, tilt -0.2, r = 2", -0.2, 2.0, -1.4},
  };
  for (const auto& arc : arcs) {
    double theta = 1e-3;
    Region1Region region = Region1Region::high_latitude;
    int edges = 0;
    for (int step = 1; step <= 3000 && edges < 4; ++step) {
      const double next = 1e-3 + step * (3.14159265 - 2e-3) / 3000;
      const Vec3 p = spherical(arc.r, next, arc.phi);
      const Region1Region now = region1_region(arc.psi, p.x, p.y, p.z);
      if (now != region) {
        double lo = theta, hi = next;
        bisect_edge(arc.psi, arc.r, arc.phi, lo, hi);
        const Vec3 a = spherical(arc.r, lo, arc.phi), b = spherical(arc.r, hi, arc.phi);
        const Vec3 ba = region1_field(arc.psi, a.x, a.y, a.z);
        const Vec3 bb = region1_field(arc.psi, b.x, b.y, b.z);
        const double scale = 1.0 + std::fabs(ba.x) + std::fabs(ba.y) + std::fabs(ba.z);
        SCOPED_TRACE(std::string(arc.label) + ", edge " + std::to_string(edges + 1));
        EXPECT_NEAR(bb.x, ba.x, 1e-7 * scale);
        EXPECT_NEAR(bb.y, ba.y, 1e-7 * scale);
        EXPECT_NEAR(bb.z, ba.z, 1e-7 * scale);
        ++edges;
        region = now;
      }
      theta = next;
    }
    EXPECT_EQ(edges, 4) << arc.label;
  }
}

TEST(Region1Field, ZoneEdgesSeparateDifferentExpansions) {
  // The continuity above is not trivial: at a zone edge the high-latitude and
  // plasma-sheet expansions differ markedly.
  const Vec3 p = spherical(3.0, 0.33, 0.0);
  const Vec3 hl = region1_high_latitude(p.x, p.y, p.z, 0.0);
  const Vec3 ps = region1_plasma_sheet(p.x, p.y, p.z, 0.0);
  EXPECT_GT(std::fabs(hl.x - ps.x) + std::fabs(hl.y - ps.y) + std::fabs(hl.z - ps.z), 1e-2);
}

TEST(Region1Basis, TiltProportionalFieldsVanishWithoutTilt) {
  Vec3 l[26], k[79];
  region1_loop_basis(-5.0, 1.0, 2.0, 0.0, l);
  region1_conical_basis(-5.0, 1.0, 2.0, 0.0, k);
  const auto is_zero = [](const Vec3& v) { return v.x == 0.0 && v.y == 0.0 && v.z == 0.0; };
  for (int i = 1; i <= 26; ++i) EXPECT_EQ(is_zero(l[i - 1]), i >= 13 && i <= 24) << "L" << i;
  for (int i = 1; i <= 79; ++i) {
    EXPECT_EQ(is_zero(k[i - 1]), (i >= 33 && i <= 59) || i >= 70) << "K" << i;
  }
}

}  // namespace
