// The constants of the 2005 model's driving-variable preparation: entries 45
// to 68 of its main table (decay rates r1 ... r6 in 1/hour, then the
// exponents lambda_i, beta_i, gamma_i of each source term).
#pragma once

namespace qeb2g::drivers::detail {

// Entries 45 ... 68 of the 2005 model's main table, as stored.
inline constexpr double ts05_preparation[24] = {
    0.383403, 0.648176, 0.318752E-01, 0.581168, 1.15070, 0.843004,
    0.394732, 0.846509, 0.916555, 0.550920, 0.180725, 0.898772,
    0.387365, 2.26596, 1.29123, 0.436819, 1.28211, 1.33199,
    .405553, 1.6229, .699074, 1.26131, 2.42297, .537116};

// r_i, i = 1 ... 6 (1/hour).
inline constexpr double decay_rate(int i) { return ts05_preparation[i - 1]; }
// lambda_i, beta_i, gamma_i: the exponents of density, speed and Bs.
inline constexpr double lambda(int i) { return ts05_preparation[6 + 3 * (i - 1)]; }
inline constexpr double beta(int i) { return ts05_preparation[7 + 3 * (i - 1)]; }
inline constexpr double gamma(int i) { return ts05_preparation[8 + 3 * (i - 1)]; }

}  // namespace qeb2g::drivers::detail
