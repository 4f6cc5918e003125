// Coefficient tables of the Tsyganenko 1987 external field model.
//
// Each row is one coefficient, its six columns the values for activity
// levels 0 to 5. The closure table keeps dx in row 0 so
// that row n is the coefficient Kn of the formulas.
//
// Reference: N. A. Tsyganenko, Global quantitative models of the
// geomagnetic field in the cislunar magnetosphere for different
// disturbance levels, Planet. Space Sci. 35, 1347 (1987).
#pragma once

namespace qeb2g::mag::t87_tables {

inline constexpr int nlevels = 6;

// Ring current: amplitude b_rc (nT) and radius a_rc (Earth radii).
inline constexpr int nring = 2;
inline constexpr double ring[nring][nlevels] = {
    {-20.55, -25.51, -31.43, -39.68, -43.49, -74.43},  // b_rc
    {5.18, 5.207, 4.878, 4.902, 4.514, 4.658},         // a_rc
};

// Tail current sheet, in the order x0, d, ly, rh, amp1, amp2, amp3:
// inner edge x (RE), half-thickness (RE), cross-tail y scale (RE),
// displacement per unit sin(tilt) (RE), amplitudes of the three modes.
inline constexpr int ntail = 7;
inline constexpr double tail[ntail][nlevels] = {
    {-2.796, -4.184, -3.151, -3.848, -2.948, -3.245},         // x0
    {2.715, 2.641, 3.277, 2.79, 2.99, 3.39},                  // d
    {13.58, 16.56, 19.19, 20.91, 21.59, 21.8},                // ly
    {8.038, 7.795, 7.248, 6.193, 6.005, 5.62},                // rh
    {-6.397, -6.189, -3.696, -0.9328, 4.204, 9.231},          // amp1
    {-967.0, -957.8, -991.1, -872.5, -665.6, -674.3},         // amp2
    {-8650.0, -7246.0, -6955.0, -5851.0, -1011.0, -900.0},    // amp3
};

// Magnetopause and closure currents: row 0 the e-folding distance dx (RE)
// of exp(x/dx), rows 1 to 22 the expansion coefficients K1 to K22, so that
// row n holds Kn.
inline constexpr int nclosure = 23;
inline constexpr double closure[nclosure][nlevels] = {
    {29.21, 29.36, 28.99, 26.81, 22.0, 25.17},                    // dx
    {-10.63, -12.84, -18.05, -16.98, -14.29, -7.726},             // K1
    {-0.09673, -0.485, -1.132, -1.003, -1.539, -2.581},           // K2
    {34.57, 40.06, 48.55, 52.81, 53.36, 53.31},                   // K3
    {-0.04502, -0.0294, -0.004868, -0.08625, -0.0042, 0.02262},   // K4
    {-0.06553, -0.09071, -0.1087, -0.1478, -0.2043, -0.1972},     // K5
    {1.21, 1.856, 2.625, 3.14, 3.479, 5.045},                     // K6
    {0.3852, 0.5465, 0.8514, 0.55, 0.6409, 0.428},                // K7
    {-0.02952, -0.02993, -0.03824, -0.03501, -0.03932, -0.01981}, // K8
    {-2.084, -2.453, -2.881, -2.97, -3.221, -5.075},              // K9
    {0.001795, 0.001587, -0.000295, 0.002086, -0.00114, 0.002762},// K10
    {0.00638, 0.007402, 0.009055, 0.01275, 0.02166, 0.03277},     // K11
    {-0.03665, -0.04928, -0.0522, -0.07778, -0.1058, -0.1055},    // K12
    {-23.49, -29.41, -29.48, -26.79, -30.43, -27.35},             // K13
    {0.06082, 0.08101, 0.06394, 0.06328, 0.04049, 0.04986},       // K14
    {0.01642, 0.02322, 0.03864, 0.03622, 0.05464, 0.06119},       // K15
    {-0.02137, -0.1091, -0.2288, 0.08345, 0.00888, -0.1211},      // K16
    {32.21, 40.75, 41.77, 39.72, 42.0, 47.48},                    // K17
    {-0.04373, -0.07995, -0.05849, -0.06, -0.01035, -0.0502},     // K18
    {-0.02311, -0.03859, -0.06443, -0.07825, -0.1053, -0.1477},   // K19
    {-0.2832, -0.2755, -0.4683, -0.9698, -1.63, 0.838},           // K20
    {-0.0023, -0.00276, 0.001222, 0.000178, 0.0038, -0.0101},     // K21
    {-0.000631, -0.000408, -0.000519, -0.000573, -0.00103, -0.0057}, // K22
};

}  // namespace qeb2g::mag::t87_tables
