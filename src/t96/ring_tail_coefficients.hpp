// Current-field coefficients of the ring current and the two tail modes of
// the 1996 model (their shielding tables are in tables/ring_tail.hpp).
// Published values of the Tsyganenko 1996 model, stored as given.
#pragma once

namespace qeb2g::t96::ring_tail_coefficients {

// Ring current: two terms of amplitude f and scale beta (RE).
inline constexpr int ring_terms = 2;
inline constexpr double ring_f[ring_terms] = {569.895366, -1603.386993};
inline constexpr double ring_beta[ring_terms] = {2.722188, 3.766875};

// Tail mode 2: four terms.
inline constexpr int tail2_terms = 4;
inline constexpr double tail2_f[tail2_terms] = {-745796.7338, 1176470.141, -444610.529, -57508.01028};
inline constexpr double tail2_beta[tail2_terms] = {7.925, 8.085, 8.47125, 27.895};

// Tail mode 3: a sheet of half-thickness dd between two image sheets at
// z = +-rt.
inline constexpr double tail3_dd = 3.0;          // half-thickness, RE
inline constexpr double tail3_hpi = 1.5707963;   // pi/2 as stored (7 digits)
inline constexpr double tail3_rt = 40.0;         // z distance of the image sheets, RE
inline constexpr double tail3_xn = -10.0;        // inner edge of the sheet, RE
inline constexpr double tail3_x1 = -1.261;       // first shape parameter, RE
inline constexpr double tail3_x2 = -0.663;       // second shape parameter, RE
inline constexpr double tail3_amp0 = 0.391734;
inline constexpr double tail3_amp1 = 5.89715;
inline constexpr double tail3_amp2 = 24.6833;
// Derived from xn, x1, x2 but stored rounded, and used as stored:
// (xn - x1)^2 would be 76.370121, 1 / (xn - x2) -0.1071008, the log term
// 0.1323785.
inline constexpr double tail3_xn21 = 76.37;
inline constexpr double tail3_xnr = -0.1071;
inline constexpr double tail3_adln = 0.13238005;

}  // namespace qeb2g::t96::ring_tail_coefficients
