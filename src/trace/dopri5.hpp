// The Dormand-Prince 5(4) pair, RK5(4)7M: nodes c, coupling a, fifth-order
// weights b (the last row of a: the pair is "first same as last"), the error
// weights e = b - b^ (fifth minus fourth order) and the coefficients d of the
// fourth-order continuous extension.
//
// References: J. R. Dormand and P. J. Prince, "A family of embedded
// Runge-Kutta formulae", J. Comput. Appl. Math. 6, 19 (1980), table 2;
// E. Hairer, S. P. Norsett and G. Wanner, Solving Ordinary Differential
// Equations I, 2nd ed. (1993), table II.5.2 and section II.6 (dense output).
//
// Indexed from 1 as in the tables: a[i][j] is a_ij, c[i] is c_i.
#pragma once

namespace qeb2g::trace::dopri5 {

inline constexpr int stages = 7;

inline constexpr double c[8] = {0, 0, 1.0 / 5, 3.0 / 10, 4.0 / 5, 8.0 / 9, 1, 1};

inline constexpr double a[8][7] = {
    {},
    {},
    {0, 1.0 / 5},
    {0, 3.0 / 40, 9.0 / 40},
    {0, 44.0 / 45, -56.0 / 15, 32.0 / 9},
    {0, 19372.0 / 6561, -25360.0 / 2187, 64448.0 / 6561, -212.0 / 729},
    {0, 9017.0 / 3168, -355.0 / 33, 46732.0 / 5247, 49.0 / 176, -5103.0 / 18656},
    {0, 35.0 / 384, 0, 500.0 / 1113, 125.0 / 192, -2187.0 / 6784, 11.0 / 84},
};

// b_j = a_7j (b_7 = 0).
inline constexpr double e[8] = {0,
                                71.0 / 57600,
                                0,
                                -71.0 / 16695,
                                71.0 / 1920,
                                -17253.0 / 339200,
                                22.0 / 525,
                                -1.0 / 40};

// Continuous extension: with r1 = y0, r2 = y1 - y0, r3 = h k1 - r2,
// r4 = r2 - h k7 - r3, r5 = h sum d_j k_j,
//   y(y0 + theta h) = r1 + theta (r2 + (1 - theta) (r3 + theta (r4 + (1 - theta) r5))).
inline constexpr double d[8] = {0,
                                -12715105075.0 / 11282082432.0,
                                0,
                                87487479700.0 / 32700410799.0,
                                -10690763975.0 / 1880347072.0,
                                701980252875.0 / 199316789632.0,
                                -1453857185.0 / 822651844.0,
                                69997945.0 / 29380423.0};

}  // namespace qeb2g::trace::dopri5
