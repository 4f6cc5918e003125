// Coefficient table of the Tsyganenko 1989 external field model.
//
// Row n-1 holds coefficient An (n = 1 ... 28) for activity levels 0 to 5;
// the accessor A() in t89.cpp maps the formula numbering to the rows.
// A16 to A19 are not tabulated: they are derived from the others after
// every interpolation (see t89_derive), so their rows are zero and unused.
//
// Reference: N. A. Tsyganenko, A magnetospheric magnetic field model with a
// warped tail current sheet, Planet. Space Sci. 37, 5 (1989).
#pragma once

namespace qeb2g::mag::t89_tables {

inline constexpr int nlevels = 6;
inline constexpr int ncoef = 28;

inline constexpr double a[ncoef][nlevels] = {
    {-98.72, -35.65, -77.45, -70.12, -162.5, -128.4},                 // A1  tail, first mode
    {-10014.0, -12800.0, -14588.0, -16125.0, -15806.0, -16184.0},     // A2  tail, second mode
    {15.03, 14.37, 64.85, 90.71, 160.6, 149.1},                       // A3  z=+-30 pair, symmetric
    {76.62, 124.5, 123.9, 38.08, 5.888, 215.5},                       // A4  z=+-30 pair, per sin(tilt)
    {-10237.0, -13543.0, -16229.0, -19630.0, -27534.0, -36435.0},     // A5  ring current
    {1.813, 2.316, 2.641, 3.181, 3.607, 4.09},                        // A6  closure
    {31.1, 35.64, 42.46, 47.5, 51.1, 49.09},                          // A7  closure
    {-0.07464, -0.0741, -0.07611, -0.1327, -0.1006, -0.0231},         // A8  closure
    {-0.07764, -0.1081, -0.1579, -0.1864, -0.1927, -0.1359},          // A9  closure
    {0.003303, 0.003924, 0.004078, 0.01328, 0.03353, 0.01989},        // A10 closure
    {-1.129, -1.451, -1.391, -1.488, -1.392, -2.298},                 // A11 closure
    {0.001663, 0.00202, 0.00153, 0.002962, 0.001594, 0.004911},       // A12 closure
    {0.000988, 0.00111, 0.000727, 0.000897, 0.002439, 0.003421},      // A13 closure
    {18.21, 21.37, 21.86, 22.74, 22.41, 21.79},                       // A14 closure
    {-0.03018, -0.04567, -0.04199, -0.04095, -0.04925, -0.05447},     // A15 closure
    {0.0, 0.0, 0.0, 0.0, 0.0, 0.0},                                   // A16 derived
    {0.0, 0.0, 0.0, 0.0, 0.0, 0.0},                                   // A17 derived
    {0.0, 0.0, 0.0, 0.0, 0.0, 0.0},                                   // A18 derived
    {0.0, 0.0, 0.0, 0.0, 0.0, 0.0},                                   // A19 derived
    {24.74, 22.33, 20.9, 18.64, 18.31, 19.48},                        // A20 closure e-folding dx, RE
    {8.16, 8.12, 6.28, 6.27, 6.2, 5.83},                              // A21 ring scale radius, RE
    {2.08, 1.664, 1.54, 0.935, 0.768, 0.332},                         // A22 sheet half-thickness, RE
    {-0.88, 0.932, 4.18, 5.39, 5.07, 6.47},                           // A23 ring thickening with xs, RE
    {9.08, 9.24, 9.61, 8.57, 10.06, 10.47},                           // A24 hinging distance, RE
    {3.84, 2.43, 6.59, 5.94, 6.67, 9.08},                             // A25 warping amplitude, RE
    {13.55, 13.81, 15.08, 15.63, 16.1, 15.85},                        // A26 tail scale radius, RE
    {26.94, 28.83, 30.57, 31.47, 30.04, 25.27},                       // A27 tail y scale, RE
    {5.75, 6.05, 7.43, 8.1, 8.26, 7.98},                              // A28 tail sunward edge x, RE
};

}  // namespace qeb2g::mag::t89_tables
