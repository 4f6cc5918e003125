// The coefficients of one activity level of the 1987 and 1989 models as a
// value, and the models evaluated with it: pure functions, for every path
// but the host's entry points (qeb2g/t87.hpp, qeb2g/t89.hpp), whose
// per-thread level caches are built of the same coefficients.  Private to
// the library.
#pragma once

#include "mag/t87_tables.hpp"
#include "mag/t89_tables.hpp"

namespace qeb2g::mag {

// The 1987 model's three coefficient sets of one level.
struct T87Level {
  bool nan = true;  // a NaN level: every field NaN
  double ring[t87_tables::nring] = {};
  double tail[t87_tables::ntail] = {};
  double closure[t87_tables::nclosure] = {};
};

// t87_level: the sets of `level` (below 0 taken as 0, 5 and above the
// level-5 set), exactly what a thread's first call at that level caches.
T87Level t87_level(double level);

// t87_field with the level's sets given: the host's field on a thread whose
// caches hold exactly that level.
int t87_field(const T87Level& level, const double pos[3], double sps, double cps, double b[3]);

// The 1989 model's coefficients A1 to A28 of one level (A16 to A19 derived).
struct T89Level {
  bool nan = true;  // a NaN level: every field NaN
  double coef[t89_tables::ncoef] = {};
};

// t89_level: the coefficients of `level`, as t87_level.
T89Level t89_level(double level);

// t89_field with the level's coefficients given.
int t89_field(const T89Level& level, const double pos[3], double sps, double cps, double b[3]);

}  // namespace qeb2g::mag
