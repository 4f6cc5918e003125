// The five box-harmonic shielding tables of the 1996 model, each with its
// precomputed exponent rates: the ring current and tail modes 2 and 3
// (n = 3), Region 1 (n = 4) and Region 2 (n = 2).
#pragma once

#include "t96/elementary.hpp"
#include "t96/tables/box_shield_rates.hpp"
#include "t96/tables/region1.hpp"
#include "t96/tables/region2.hpp"
#include "t96/tables/ring_tail.hpp"

namespace qeb2g::t96 {

// A 48-entry table of an equatorial system: amplitudes 1-36, then p1-p3,
// r1-r3, q1-q3, s1-s3.
constexpr BoxShieldTable equatorial_box_shield(const double* t, const double* g1, const double* g2) {
  return {3, t, t + 36, t + 39, t + 42, t + 45, g1, g2};
}

inline constexpr BoxShieldTable ring_box_shield =
    equatorial_box_shield(tables::ring_shield, tables::ring_shield_g1, tables::ring_shield_g2);
inline constexpr BoxShieldTable tail2_box_shield =
    equatorial_box_shield(tables::tail2_shield, tables::tail2_shield_g1, tables::tail2_shield_g2);
inline constexpr BoxShieldTable tail3_box_shield =
    equatorial_box_shield(tables::tail3_shield, tables::tail3_shield_g1, tables::tail3_shield_g2);

inline constexpr BoxShieldTable region1_box_shield = {
    4, tables::region1_shield_amp, tables::region1_shield_p, tables::region1_shield_r,
    tables::region1_shield_q, tables::region1_shield_s, tables::region1_shield_g1, tables::region1_shield_g2};
inline constexpr BoxShieldTable region2_box_shield = {
    2, tables::region2_shield_amp, tables::region2_shield_p, tables::region2_shield_r,
    tables::region2_shield_q, tables::region2_shield_s, tables::region2_shield_g1, tables::region2_shield_g2};

// The same five tables laid out for two lanes (set 1, set 2).
inline constexpr BoxShieldLanes<3> ring_box_lanes = box_shield_lanes<3>(ring_box_shield);
inline constexpr BoxShieldLanes<3> tail2_box_lanes = box_shield_lanes<3>(tail2_box_shield);
inline constexpr BoxShieldLanes<3> tail3_box_lanes = box_shield_lanes<3>(tail3_box_shield);
inline constexpr BoxShieldLanes<4> region1_box_lanes = box_shield_lanes<4>(region1_box_shield);
inline constexpr BoxShieldLanes<2> region2_box_lanes = box_shield_lanes<2>(region2_box_shield);

}  // namespace qeb2g::t96
