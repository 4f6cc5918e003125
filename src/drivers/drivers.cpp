// Driving parameters of the storm-time models from solar-wind series.
#include "qeb2g/drivers.hpp"

#include <cmath>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <string>

#include "drivers/ts05_preparation.hpp"
#include "t96/vmath.hpp"

namespace qeb2g::drivers {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kSlotsPerDay = 288.0;  // 5-minute intervals per day
constexpr double kStepHours = 5.0 / 60.0;
// A record belongs to the interval [T, T + 5 min) when its time is at most
// this fraction of an interval (0.3 ms) before T: times printed to the
// second or read from text land on their own interval.
constexpr double kSlotTolerance = 1e-6;
// Rows a series may span (about 95 years of 5-minute rows).
constexpr long long kMaxRows = 10'000'000;
constexpr int kHourRows = 12;

long long slot_of(double days1950) {
  return static_cast<long long>(std::floor(days1950 * kSlotsPerDay + kSlotTolerance));
}

// Checks the time of record `index` (0-based) and returns its interval; prev
// is the previous record's interval (or the smallest value).
long long checked_slot(double days1950, long long prev, bool strictly, std::size_t index) {
  const std::string which = "solar-wind record " + std::to_string(index + 1);
  if (!std::isfinite(days1950) || std::fabs(days1950) > 1e7) {
    throw std::invalid_argument(which + ": the time is not finite or out of range");
  }
  const long long slot = slot_of(days1950);
  if (slot < prev) throw std::invalid_argument(which + ": the time is before the previous record's");
  if (strictly && slot == prev) {
    throw std::invalid_argument(which + ": in the same 5-minute interval as the previous record");
  }
  return slot;
}

double value_or_nan(double v) { return is_fill_value(v) ? kNaN : v; }

// The five quantities of a record, in a fixed order.
constexpr int kQuantities = 5;
constexpr double SolarWind::*kQuantity[kQuantities] = {&SolarWind::by_gsm, &SolarWind::bz_gsm,
                                                       &SolarWind::speed, &SolarWind::density,
                                                       &SolarWind::symh};

// Linear interpolation of one quantity across gaps of at most max_gap
// missing rows between two values; marks the rows it fills.
void fill_gaps(std::vector<double>& v, long long max_gap, std::vector<char>& filled) {
  long long last = -1;  // last row with a value
  const long long n = static_cast<long long>(v.size());
  for (long long k = 0; k < n; ++k) {
    if (std::isnan(v[k])) continue;
    const long long gap = k - last - 1;
    if (last >= 0 && gap > 0 && gap <= max_gap) {
      const double a = v[last], b = v[k];
      for (long long j = last + 1; j < k; ++j) {
        const double f = static_cast<double>(j - last) / static_cast<double>(k - last);
        v[j] = a + (b - a) * f;
        filled[j] = 1;
      }
    }
    last = k;
  }
}

// Source terms S_i of W_1 ... W_6 of one record (Tsyganenko and Sitnov 2005,
// eq. 7), as exp(lambda_i ln(1.16 N / 5) + beta_i ln(V / 400) + gamma_i
// ln(Bs / 5)): three logarithms serve the six products of powers.
void w_sources(double density, double speed, double bz, double (&s)[6]) {
  if (!(bz < 0.0)) {
    for (double& x : s) x = 0.0;
    return;
  }
  using detail::beta, detail::gamma, detail::lambda;
  const double ln_n = t96::vm::log(1.16 * density / 5.0);
  const double ln_v = t96::vm::log(speed / 400.0);
  const double ln_b = t96::vm::log(-bz / 5.0);
  for (int i = 1; i <= 6; ++i) s[i - 1] = t96::vm::exp(lambda(i) * ln_n + beta(i) * ln_v + gamma(i) * ln_b);
}

// Terms of W_i's sum: the k = n - m with r_i 5 m / 60 < 10.
int w_terms(int i) {
  const double r = detail::decay_rate(i);
  int m = 0;
  while (r * kStepHours * m < 10.0) ++m;
  return m;
}

// The 2001 model's hourly-mean terms of one record (Tsyganenko 2002, paper 2).
struct GTerms {
  double g1, g2;
};
GTerms g_terms(double by, double bz, double speed) {
  const double b_perp = std::sqrt(by * by + bz * bz);
  const double h = (b_perp / 40.0) * (b_perp / 40.0) / (1.0 + b_perp / 40.0);
  // theta in [0, 2 pi); sin(theta / 2) >= 0 there.  sin^2(theta / 2) =
  // (1 - cos theta) / 2 with cos theta = Bz / B_perp avoids the angle.
  double s3 = 0.0;
  if (b_perp > 0.0) {
    const double s2 = 0.5 * (1.0 - bz / b_perp);
    s3 = s2 * std::sqrt(s2);
  }
  const double bs = bz < 0.0 ? -bz : 0.0;
  return {speed * h * s3, 0.005 * speed * bs};
}

}  // namespace

double dynamic_pressure(double density, double speed) { return 1.937e-6 * density * speed * speed; }

bool is_fill_value(double value) {
  if (std::isnan(value)) return true;
  const double a = std::fabs(value);
  if (!(a >= 99.0) || !(a < 1e12)) return false;
  // All nines: a + 10^-d is a power of ten for some number d of decimals.
  for (int d = 0; d <= 3; ++d) {
    const double unit = std::pow(10.0, -d);
    const double up = a + unit;
    const double p = std::pow(10.0, std::round(std::log10(up)));
    if (std::fabs(up - p) <= 1e-9 * p) return true;
  }
  return false;
}

double speed_of_velocity(double vx, double vy, double vz) {
  if (is_fill_value(vx) || is_fill_value(vy) || is_fill_value(vz)) return kNaN;
  return std::sqrt(vx * vx + vy * vy + vz * vz);
}

std::vector<SolarWind> to_five_minute(std::span<const SolarWind> records) {
  std::vector<SolarWind> out;
  long long prev = std::numeric_limits<long long>::min();
  std::size_t i = 0;
  while (i < records.size()) {
    const long long slot = checked_slot(records[i].days1950, prev, false, i);
    double sum[kQuantities] = {}, count[kQuantities] = {};
    std::size_t j = i;
    for (; j < records.size(); ++j) {
      const long long s = checked_slot(records[j].days1950, slot, false, j);
      if (s != slot) break;
      for (int q = 0; q < kQuantities; ++q) {
        const double v = value_or_nan(records[j].*kQuantity[q]);
        if (!std::isnan(v)) {
          sum[q] += v;
          count[q] += 1.0;
        }
      }
    }
    SolarWind r;
    r.days1950 = static_cast<double>(slot) / kSlotsPerDay;
    for (int q = 0; q < kQuantities; ++q) r.*kQuantity[q] = count[q] > 0 ? sum[q] / count[q] : kNaN;
    out.push_back(r);
    prev = slot;
    i = j;
  }
  return out;
}

double w_memory_hours(int i) { return 10.0 / detail::decay_rate(i); }

std::vector<Drivers> solar_wind_drivers(std::span<const SolarWind> records, const Options& options) {
  std::vector<Drivers> out;
  if (records.empty()) return out;
  if (!(options.fill_limit_minutes >= 0.0) || !std::isfinite(options.fill_limit_minutes)) {
    throw std::invalid_argument("the fill limit must be a finite number of minutes >= 0");
  }
  long long prev = std::numeric_limits<long long>::min();
  for (std::size_t i = 0; i < records.size(); ++i) prev = checked_slot(records[i].days1950, prev, true, i);
  const long long first = slot_of(records.front().days1950);
  const long long rows = prev - first + 1;
  if (rows > kMaxRows) {
    throw std::invalid_argument("the solar-wind series spans more than 10,000,000 five-minute rows");
  }
  const std::size_t m = static_cast<std::size_t>(rows);

  // The quantities on the grid, then the gaps filled.
  std::vector<double> v[kQuantities];
  for (auto& q : v) q.assign(m, kNaN);
  for (const SolarWind& r : records) {
    const std::size_t k = static_cast<std::size_t>(slot_of(r.days1950) - first);
    for (int q = 0; q < kQuantities; ++q) v[q][k] = value_or_nan(r.*kQuantity[q]);
  }
  std::vector<char> filled(m, 0);
  const long long max_gap = static_cast<long long>(std::floor(options.fill_limit_minutes / 5.0 + 1e-9));
  for (auto& q : v) fill_gaps(q, max_gap, filled);
  const std::vector<double>&by = v[0], &bz = v[1], &speed = v[2], &density = v[3], &symh = v[4];

  int terms[6];
  double c[6], e[6], e_k[6];
  for (int i = 1; i <= 6; ++i) {
    const double r = detail::decay_rate(i);
    terms[i - 1] = w_terms(i);
    c[i - 1] = r * kStepHours;
    e[i - 1] = t96::vm::exp(-r * kStepHours);
    e_k[i - 1] = t96::vm::exp(-r * kStepHours * terms[i - 1]);
  }
  std::vector<double> source(6 * m, 0.0);
  std::vector<int> filled_before(m + 1, 0);  // prefix counts of filled rows
  for (std::size_t k = 0; k < m; ++k) filled_before[k + 1] = filled_before[k] + filled[k];

  std::vector<GTerms> g(m);
  std::vector<char> g_count(m);
  out.resize(m);
  double w[6] = {};
  std::size_t start = 0;  // first row of the running sums
  for (std::size_t n = 0; n < m; ++n) {
    Drivers& d = out[n];
    d.days1950 = static_cast<double>(first + static_cast<long long>(n)) / kSlotsPerDay;
    d.by_gsm = by[n];
    d.bz_gsm = bz[n];
    d.dst = symh[n];
    d.pdyn = dynamic_pressure(density[n], speed[n]);
    d.filled = filled[n] != 0;
    const std::size_t window_start = n + 1 >= static_cast<std::size_t>(terms[2]) ? n + 1 - terms[2] : 0;
    d.filled_records = filled_before[n + 1] - filled_before[window_start];

    const bool usable = std::isfinite(bz[n]) && speed[n] >= 0.0 && density[n] >= 0.0 &&
                        std::isfinite(speed[n]) && std::isfinite(density[n]);
    if (!usable) {
      for (double& x : w) x = 0.0;
      for (double& x : d.w) x = kNaN;
      start = n + 1;
    } else {
      double s[6];
      w_sources(density[n], speed[n], bz[n], s);
      for (int i = 0; i < 6; ++i) {
        source[6 * n + i] = s[i];
        w[i] = e[i] * w[i] + c[i] * s[i];
        const std::size_t k = static_cast<std::size_t>(terms[i]);
        if (n >= start + k) w[i] -= c[i] * e_k[i] * source[6 * (n - k) + i];
        d.w[i] = w[i];
        if (n + 1 >= start + k) d.spun_up |= static_cast<std::uint8_t>(1u << i);
      }
    }

    // G1, G2: the hour's mean of the rows that have V, By and Bz.
    const bool g_valid = std::isfinite(by[n]) && std::isfinite(bz[n]) && std::isfinite(speed[n]);
    g[n] = g_valid ? g_terms(by[n], bz[n], speed[n]) : GTerms{0.0, 0.0};
    g_count[n] = g_valid;
    double g1 = 0.0, g2 = 0.0;
    int count = 0;
    const std::size_t hour_start = n + 1 >= kHourRows ? n + 1 - kHourRows : 0;
    for (std::size_t k = hour_start; k <= n; ++k) {
      g1 += g[k].g1;
      g2 += g[k].g2;
      count += g_count[k];
    }
    d.g1 = count > 0 ? g1 / count : kNaN;
    d.g2 = count > 0 ? g2 / count : kNaN;
    if (count == kHourRows) d.spun_up |= spun_up_g;
  }
  return out;
}

int t89_kp_index(double kp) {
  if (!(kp >= 0.0 && kp <= 9.0)) return 0;
  const int k10 = static_cast<int>(std::lround(10.0 * kp));
  if (k10 < 7) return 1;
  if (k10 >= 57) return 7;
  return 2 + (k10 - 7) / 10;
}

double t89_level_from_kp(double kp) {
  const int index = t89_kp_index(kp);
  if (index == 0) return kNaN;
  return index >= 6 ? 5.0 : static_cast<double>(index - 1);
}

}  // namespace qeb2g::drivers
