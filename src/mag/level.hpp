// Activity-level interpolation and the level caches shared by the 1987 and
// 1989 Tsyganenko models (private to the mag module).
#pragma once

#include <cmath>

namespace qeb2g::mag::detail {

// Weights of one level: coefficient = w0*T[k-1] + w1*T[k].
struct LevelMix {
  int k;
  double w0;
  double w1;
};

// The models are defined for levels 0 to 5. A level below 0 (and -inf) is
// taken as level 0, where the tabulated rule would extrapolate or, below -1,
// scale the level-0 set towards zero. A level above 5 (and +inf) is kept as
// it is: it selects the level-5 set. NaN passes through for the caller.
inline double level_treated(double level) { return level < 0.0 ? 0.0 : level; }

// Level interpolation: frac = fmod(L, 1), k = trunc(L) + 1, w0 = 1 - frac,
// w1 = frac; k > 5 gives k = 5, w0 = 0, w1 = 1. L must be >= 0 and not NaN;
// every L >= 5 (the only case where k > 5, and where a huge or infinite L
// could not be converted to int) takes the level-5 set without conversion.
inline LevelMix level_mix(double level) {
  if (level >= 5.0) {
    return {5, 0.0, 1.0};
  }
  const double frac = std::fmod(level, 1.0);
  return {static_cast<int>(level) + 1, 1.0 - frac, frac};
}

// Interpolates every row of a table of six level values into out.
template <int N>
void level_interpolate(const double (&table)[N][6], const LevelMix& m, double (&out)[N]) {
  for (int i = 0; i < N; ++i) {
    out[i] = m.w0 * table[i][m.k - 1] + m.w1 * table[i][m.k];
  }
}

// Level cache update: a cache (any struct with members `level` and `coef`)
// is recomputed from its table only when |L - stored level| > tolerance
// (strictly), and then stores L; L is the level after level_treated. A NaN
// level touches nothing (with a stored NaN the comparison would be false
// for good and the cache frozen).
enum class Refresh { nan_level, kept, recomputed };

template <class Cache, int N>
Refresh level_refresh(Cache& cache, const double (&table)[N][6], double level, double tolerance) {
  const double treated = level_treated(level);
  if (std::isnan(treated)) {
    return Refresh::nan_level;
  }
  if (!(std::fabs(treated - cache.level) > tolerance)) {
    return Refresh::kept;
  }
  level_interpolate(table, level_mix(treated), cache.coef);
  cache.level = treated;
  return Refresh::recomputed;
}

// Writes a NaN field: the answer to a NaN level.
inline void field_nan(double b[3]) { b[0] = b[1] = b[2] = std::nan(""); }

}  // namespace qeb2g::mag::detail
