// The box-harmonic shields of the 2001 and 2005 models (the dipole's
// SHLCAR3X3 and the 86-entry BIRK_SHL / RC_SHIELD tables), written once over
// the lane type T: double for one point, or the 1996 model's four-lane
// Pack4 for four points at once (t01/shields_x4.cpp).  Every operation is
// the same IEEE operation in the same order for either type, so each lane
// of the four-lane form has the bits of the one-point form.
//
// Everything here is a template over T or plain data: the AVX file that
// instantiates it with Pack4 (internal linkage) compiles no inline function
// of double arguments that baseline code could link to.
#pragma once

#include "t01/sources.hpp"

namespace qeb2g::t01 {

// The rates sqrt(1/p_i^2 + 1/r_k^2) of a tilted shield's 18 terms (at
// 9m + 3i + k) and its inverse scales, constants of its table: set m (0, 1)
// has its y scales at entries y_first + 6m + i and its z scales at
// z_first + 6m + k (i, k = 0..2, entries one-based).
struct BoxRates {
  double rate[18];
  double inv[12];  // 1/p_i at 6m + i, 1/r_k at 6m + 3 + k
};
// In the order of the Shield ids (sources.cpp, computed at load time).
extern const BoxRates shield_rates[shield_count];
// Each shield's table, in the order of the Shield ids.
extern const double* const shield_tables[shield_count];

namespace terms {

template <class T>
struct Field {
  T x, y, z;
};

// The sines and cosines of y/p_i and z/r_k and the exponentials
// exp(x sqrt(1/p_i^2 + 1/r_k^2)) of the two 3 x 3 sets of a shield, set m
// at its turned position (qx[m], qz[m]).
template <class T>
struct BoxWaves {
  T sn[12], cs[12];  // y terms at 6m + i, z terms at 6m + 3 + k
  T ex[18];          // at 9m + 3i + k
};

// el.sin_cos_n(arg, s, c, n) and el.exp_n(arg, out, n) evaluate a run of
// arguments of the lane type.
template <class T, class El>
BoxWaves<T> box_waves(const BoxRates& r, const T qx[2], const T qz[2], T y, const El& el) {
  BoxWaves<T> b;
  T arg[12], xr[18];
  for (int m = 0; m < 2; ++m) {
    for (int i = 0; i < 3; ++i) arg[6 * m + i] = y * r.inv[6 * m + i];
    for (int k = 0; k < 3; ++k) arg[6 * m + 3 + k] = qz[m] * r.inv[6 * m + 3 + k];
    for (int n = 9 * m; n < 9 * m + 9; ++n) xr[n] = qx[m] * r.rate[n];
  }
  el.sin_cos_n(arg, b.sn, b.cs, 12);
  el.exp_n(xr, b.ex, 18);
  return b;
}

// Box harmonics.  One term of the "perpendicular" set, with scales p (y) and
// r (z) at the rotated position (x, y, z): the field -grad of
// exp(x sqrt(1/p^2+1/r^2)) cos(y/p) sin(z/r) (Tsyganenko 1995, eq. 14);
// ip, ir: 1/p, 1/r.
template <class T>
Field<T> perp_term(double sqpr, T ep, T cyp, T syp, T czr, T szr, double ip, double ir) {
  return {-sqpr * ep * cyp * szr, ep * syp * szr * ip, -ep * cyp * czr * ir};
}
// The derivative of a perpendicular term's potential with respect to the
// wave number 1/r (harmonic as well, since the term is harmonic for every
// r): the field -grad of exp(x k) cos(y/p) (z cos(z/r) + x sin(z/r) / (r k)),
// k = sqrt(1/p^2+1/r^2).  The dipole shield takes it as the third z term of
// each y scale of its first set.
template <class T>
Field<T> perp_term_dk(double sqpr, T ep, T cyp, T syp, T czr, T szr, double p, double r, T x, T z) {
  return {-ep * cyp * (sqpr * z * czr + szr / r * (x + 1.0 / sqpr)),
          ep / p * syp * (z * czr + x / r * szr / sqpr),
          -ep * cyp * (czr * (1.0 + x / (r * r) / sqpr) - z / r * szr)};
}
// One term of the "parallel" set: exp(x sqrt(1/q^2+1/s^2)) cos(y/q) cos(z/s);
// iq, is: 1/q, 1/s.
template <class T>
Field<T> par_term(double sqqs, T eq, T cyq, T syq, T czs, T szs, double iq, double is) {
  return {-sqqs * eq * cyq * czs, eq * syq * czs * iq, eq * cyq * szs * is};
}

// One shield at (x, y, z): its two sets turned in the x-z plane by the
// tilt's turning angles of shield id, the table's amplitudes (zero-based
// here) combined as each table prescribes.
template <class T, class El>
Field<T> shield(const ShieldSetup& su, Shield id, T x, T y, T z, const El& el) {
  const Tilt& t = *su.tilt;
  const double* a = shield_tables[id];
  const BoxRates& rates = shield_rates[id];
  const double rs[2] = {t.turn_s[id][0], t.turn_s[id][1]};
  const double rc[2] = {t.turn_c[id][0], t.turn_c[id][1]};
  const T qx[2] = {x * rc[0] - z * rs[0], x * rc[1] - z * rs[1]};
  const T qz[2] = {x * rs[0] + z * rc[0], x * rs[1] + z * rc[1]};
  const BoxWaves<T> b = box_waves(rates, qx, qz, y, el);
  const double* inv = rates.inv;
  const double* rate = rates.rate;
  const double c2 = 2.0 * t.cps;
  T gx(0.0), gy(0.0), gz(0.0);
  if (id == shield_dipole) {
    // SHLCAR3X3: y scales at entries 37 + 6m, z scales at 40 + 6m; term n
    // has amplitude a(2n+1) + a(2n+2) c, c = cos(tilt) for the first set,
    // 2 cos(tilt) for the second, whose terms carry sin(tilt).
    for (int m = 0; m < 2; ++m) {
      for (int i = 0; i < 3; ++i) {
        const double py = a[36 + 6 * m + i];
        for (int k = 0; k < 3; ++k) {
          const double r = a[39 + 6 * m + k];
          const int n = 9 * m + 3 * i + k;
          const T syp = b.sn[6 * m + i], cyp = b.cs[6 * m + i];
          const T szr = b.sn[6 * m + 3 + k], czr = b.cs[6 * m + 3 + k];
          Field<T> f;
          double amp;
          if (m == 0) {
            f = k == 2 ? perp_term_dk(rate[n], b.ex[n], cyp, syp, czr, szr, py, r, qx[0], qz[0])
                       : perp_term(rate[n], b.ex[n], cyp, syp, czr, szr, inv[6 * m + i], inv[6 * m + 3 + k]);
            amp = a[2 * n] + a[2 * n + 1] * t.cps;
          } else {
            f = par_term(rate[n], b.ex[n], cyp, syp, czr, szr, inv[6 * m + i], inv[6 * m + 3 + k]);
            f = {f.x * t.sps, f.y * t.sps, f.z * t.sps};
            amp = a[2 * n] + a[2 * n + 1] * c2;
          }
          gx = gx + amp * (f.x * rc[m] + f.z * rs[m]);
          gy = gy + amp * f.y;
          gz = gz + amp * (-f.x * rs[m] + f.z * rc[m]);
        }
      }
    }
    return {gx, gy, gz};
  }
  // The 86-entry tables: amplitude l = 36(m-1) + 12(i-1) + 4(k-1) + 2(n-1) +
  // nn (one-based), with factors 1, x_sc, c, c x_sc.
  const double x_sc = su.x_sc[id];
  int l = 0;
  for (int m = 0; m < 2; ++m) {
    const double factor = m == 0 ? t.cps : c2;
    for (int i = 0; i < 3; ++i) {
      const T syp = b.sn[6 * m + i], cyp = b.cs[6 * m + i];
      for (int k = 0; k < 3; ++k) {
        const T szr = b.sn[6 * m + 3 + k], czr = b.cs[6 * m + 3 + k];
        const int n = 9 * m + 3 * i + k;
        Field<T> f;
        if (m == 0) {
          f = perp_term(rate[n], b.ex[n], cyp, syp, czr, szr, inv[6 * m + i], inv[6 * m + 3 + k]);
        } else {
          f = par_term(rate[n], b.ex[n], cyp, syp, czr, szr, inv[6 * m + i], inv[6 * m + 3 + k]);
          f = {f.x * t.sps, f.y * t.sps, f.z * t.sps};
        }
        // Back from the rotated frame.
        const T hxr = f.x * rc[m] + f.z * rs[m];
        const T hzr = -f.x * rs[m] + f.z * rc[m];
        const double coef = a[l] + x_sc * a[l + 1] + factor * a[l + 2] + factor * x_sc * a[l + 3];
        l += 4;
        gx = gx + hxr * coef;
        gy = gy + f.y * coef;
        gz = gz + hzr * coef;
      }
    }
  }
  if (id >= shield_src) return {su.fac[id] * gx, su.fac[id] * gy, su.fac[id] * gz};
  return {gx, gy, gz};
}

// Every shield the setup asks for at (x, y, z), by Shield id.
template <class T, class El>
void all_shields(const ShieldSetup& su, T x, T y, T z, Field<T> out[shield_count], const El& el) {
  for (int id = 0; id < shield_count; ++id) {
    if (!su.mode2 && (id == shield_r12 || id == shield_r22)) continue;
    out[id] = shield(su, static_cast<Shield>(id), x, y, z, el);
  }
}

}  // namespace terms
}  // namespace qeb2g::t01
