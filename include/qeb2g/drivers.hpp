// qeb2g: driving parameters of the external field models from solar-wind data.
//
// A solar-wind series (IMF, bulk speed, proton density, SYM-H or Dst) becomes
// per-row parameters of the storm-time models: the dynamic pressure, the
// 2001 model's G1 and G2 and the 2005 model's W1 to W6; and the 1989 model's
// activity level from Kp.
//
// Units: time in days since 1950-01-01 00:00 UT (days1950); magnetic fields in
// nT (IMF in GSM); speed km/s; density cm^-3; pressure nPa.
//
// References:
//   N. A. Tsyganenko, A model of the near magnetosphere with a dawn-dusk
//     asymmetry, 1. Mathematical structure, J. Geophys. Res. 107 (A8), 1179
//     (2002); 2. Parameterization and fitting to observations, 1176 (2002):
//     G1 and G2 (paper 2, section 3).
//   N. A. Tsyganenko and M. I. Sitnov, Modeling the dynamics of the inner
//     magnetosphere during strong geomagnetic storms, J. Geophys. Res. 110,
//     A03208 (2005): W1 to W6 (eqs. 7 and 8).
//   N. A. Tsyganenko, A magnetospheric magnetic field model with a warped tail
//     current sheet, Planet. Space Sci. 37, 5 (1989): the Kp intervals.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qeb2g::drivers {

// One solar-wind record; a missing value is NaN (see is_fill_value for the
// fill values of the published files).
struct SolarWind {
  double days1950 = 0;  // start of the record's interval, days since 1950-01-01 0h UT
  double by_gsm = 0;    // IMF By, GSM, nT
  double bz_gsm = 0;    // IMF Bz, GSM, nT
  double speed = 0;     // solar-wind bulk speed |V|, km/s
  double density = 0;   // proton density, cm^-3
  double symh = 0;      // SYM-H (or Dst), nT
};

// Per-row driving parameters.  Values that cannot be formed (a record still
// missing after gap filling, or a sum restarted by a long gap that has no
// record yet) are NaN.
struct Drivers {
  double days1950 = 0;  // the row's time (the start of its 5-minute interval)
  double pdyn = 0;      // solar-wind dynamic pressure, nPa
  double dst = 0;       // SYM-H or Dst of the row, nT
  double by_gsm = 0;    // IMF By of the row, nT
  double bz_gsm = 0;    // IMF Bz of the row, nT
  double g1 = 0, g2 = 0;   // the 2001 model's G1, G2 (hour means)
  double w[6] = {};        // the 2005 model's W1 ... W6
  // Bit i (0 to 5): W(i+1) has spun up, i.e. every record within its memory
  // entered its sum; bit 6: G1 and G2 are means over a full hour.
  std::uint8_t spun_up = 0;
  bool filled = false;  // this row's own record was filled by interpolation
  int filled_records = 0;  // filled records among those entering the row's longest sum (W3)
};

inline constexpr std::uint8_t spun_up_g = 1u << 6;   // bit of G1, G2 in Drivers::spun_up
inline constexpr std::uint8_t spun_up_all = 0x7f;    // every W and G spun up

// How a series is prepared.
struct Options {
  // Records longer missing than this (minutes) are not interpolated: the
  // sums restart after them.  The authors' preparation fills gaps of up to
  // two hours linearly.
  double fill_limit_minutes = 120.0;
};

// dynamic_pressure: the solar wind's dynamic pressure, 4 % helium included.
//   density  proton density N, cm^-3
//   speed    bulk speed V, km/s
// Returns 1.937e-6 N V^2 nPa.
double dynamic_pressure(double density, double speed);

// is_fill_value: true for NaN and for the fill values of the published
// 5-minute and OMNI files: numbers whose digits are all nines, with at least
// two before the decimal point (99, 999.9, 9999.99, 99999.9, 9999999.), of
// either sign.
bool is_fill_value(double value);

// speed_of_velocity: the bulk speed |V| (km/s) of velocity components
// vx, vy, vz (km/s, any frame); NaN when a component is missing (a fill
// value or NaN).
double speed_of_velocity(double vx, double vy, double vz);

// to_five_minute: records of any cadence averaged onto the 5-minute grid.
// Each output record is the mean of the input records whose times fall in
// [T, T + 5 min), T a multiple of 5 minutes since 1950-01-01 0h UT, each
// quantity over its own non-missing values (fill values are missing); a
// quantity with no value in an interval is NaN.  Records must be in time
// order; an interval without records gives no output record.  5-minute
// records on the grid come back unchanged.
// Throws std::invalid_argument when a time is not finite or times decrease.
std::vector<SolarWind> to_five_minute(std::span<const SolarWind> records);

// solar_wind_drivers: the driving parameters of every 5-minute row from the
// first record's interval to the last one's.
//   records  5-minute records in time order (see to_five_minute), at most one
//            per interval; fill values are missing
// Missing values are interpolated linearly (each quantity on its own) across
// gaps of at most options.fill_limit_minutes between two valid values;
// intervals without a record are missing.  Per row n, with S_i(k) =
// (1.16 N_k / 5)^lambda_i (V_k / 400)^beta_i (Bs_k / 5)^gamma_i, Bs = -Bz
// for Bz < 0 and S_i = 0 otherwise:
//   W_i(n) = (r_i 5 / 60) sum_k S_i(k) exp(-r_i 5 (n - k) / 60), k = n, n-1, ...
//   while r_i 5 (n - k) / 60 < 10 and k is not before the last record that
//   stayed missing (the sums restart there);
//   G1 = <V h(B_perp) sin^3(theta / 2)>, h(b) = (b/40)^2 / (1 + b/40),
//   B_perp = sqrt(By^2 + Bz^2), theta = atan2(By, Bz) in [0, 2 pi);
//   G2 = <0.005 V Bs>; < > the mean over the hour ending with row n (its 12
//   rows n-11 ... n, those since the restart);
//   pdyn = dynamic_pressure(N_n, V_n).
// r_i, lambda_i, beta_i, gamma_i are entries 45 to 68 of the 2005 model's
// main table.  The W_i are formed recursively (W(n) = e W(n-1) + c S(n) -
// c e^K S(n-K)), which equals the sum to about 1e-15 relative.
// Throws std::invalid_argument when a time is not finite, times do not
// increase, or two records share one 5-minute interval.
std::vector<Drivers> solar_wind_drivers(std::span<const SolarWind> records,
                                        const Options& options = {});

// Memory of W_i in hours: the span of the records entering its sum,
// 10 / r_i (26.1, 15.4, 313.7, 17.2, 8.7 and 11.9 hours).
double w_memory_hours(int i);

// t89_kp_index: the 1989 model's activity interval of a Kp value in the
// model's own numbering: 1 for Kp 0, 0+; 2 for 1-, 1, 1+; ... 6 for 5-, 5,
// 5+; 7 for 6- and above.  Kp is taken as a decimal (0.7 for 1-, 1.3 for
// 1+, as the published tables print it; thirds such as 2/3 round the same
// way): 10 Kp rounded to the nearest integer, below 7 -> 1, 7 to 16 -> 2,
// ..., 47 to 56 -> 6, 57 and above -> 7.
// Returns 0 for a Kp outside [0, 9] or NaN.
int t89_kp_index(double kp);

// t89_level_from_kp: the activity level of this library's 1989 model for a
// Kp value: its six coefficient sets are the intervals 1 to 6 above (level =
// interval - 1), the last one (Kp 5- and above) also serving interval 7.
// Returns NaN for a Kp outside [0, 9] or NaN.
double t89_level_from_kp(double kp);

}  // namespace qeb2g::drivers
