// The constants of the 2005 model's driving-variable preparation: entries 45
// to 68 of its main table (decay rates r1 ... r6 in 1/hour, then the
// exponents lambda_i, beta_i, gamma_i of each source term), read from the
// model's own table.
#pragma once

#include "ts05/tables/ts05.hpp"

namespace qeb2g::drivers::detail {

// Entry n (1-based) of the 2005 model's main table.
inline constexpr double main_table(int n) { return ts05::tables::t04_s_a[n - 1]; }

// r_i, i = 1 ... 6 (1/hour): entries 45 ... 50.
inline constexpr double decay_rate(int i) { return main_table(44 + i); }
// lambda_i, beta_i, gamma_i: entries 48 + 3i, 49 + 3i, 50 + 3i.
inline constexpr double lambda(int i) { return main_table(48 + 3 * i); }
inline constexpr double beta(int i) { return main_table(49 + 3 * i); }
inline constexpr double gamma(int i) { return main_table(50 + 3 * i); }

}  // namespace qeb2g::drivers::detail
