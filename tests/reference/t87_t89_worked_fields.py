#!/usr/bin/env python3
"""Worked fields of the Tsyganenko 1987 and 1989 models, evaluated independently.

A straightforward evaluation of both models in 40-digit arithmetic (mpmath),
written directly from the models' formulas and their published coefficient
tables (Tsyganenko, Planet. Space Sci. 35, 1347, 1987, and 37, 5, 1989),
not from the library's code.  At an integer level the interpolation takes the
table column of that level alone, so the rows printed here pin every
tabulated coefficient of every level: tests/mag_worked_fields_test.cpp holds
them, and scaling any coefficient by 1.01 moves some component well beyond
the test's tolerance.

    python3 tests/reference/t87_t89_worked_fields.py > rows.txt

prints one C++ initialiser per model, level and point:
    {model, level, x, y, z, sin tilt, cos tilt, {bx, by, bz}},
where sin and cos are the doubles of sin(tilt) and cos(tilt) the test passes,
and the field is rounded to 17 significant digits.
"""
import math

from mpmath import mp, mpf, sqrt, atan, log, exp

mp.dps = 40

# ---- 1987 model ------------------------------------------------------------
T87_RING = {  # b_rc (nT), a_rc (RE)
    "brc": [-20.55, -25.51, -31.43, -39.68, -43.49, -74.43],
    "arc": [5.18, 5.207, 4.878, 4.902, 4.514, 4.658],
}
T87_TAIL = {
    "x0": [-2.796, -4.184, -3.151, -3.848, -2.948, -3.245],
    "d": [2.715, 2.641, 3.277, 2.79, 2.99, 3.39],
    "ly": [13.58, 16.56, 19.19, 20.91, 21.59, 21.8],
    "rh": [8.038, 7.795, 7.248, 6.193, 6.005, 5.62],
    "amp1": [-6.397, -6.189, -3.696, -0.9328, 4.204, 9.231],
    "amp2": [-967.0, -957.8, -991.1, -872.5, -665.6, -674.3],
    "amp3": [-8650.0, -7246.0, -6955.0, -5851.0, -1011.0, -900.0],
}
T87_DX = [29.21, 29.36, 28.99, 26.81, 22.0, 25.17]
T87_K = [  # K1 ... K22
    [-10.63, -12.84, -18.05, -16.98, -14.29, -7.726],
    [-0.09673, -0.485, -1.132, -1.003, -1.539, -2.581],
    [34.57, 40.06, 48.55, 52.81, 53.36, 53.31],
    [-0.04502, -0.0294, -0.004868, -0.08625, -0.0042, 0.02262],
    [-0.06553, -0.09071, -0.1087, -0.1478, -0.2043, -0.1972],
    [1.21, 1.856, 2.625, 3.14, 3.479, 5.045],
    [0.3852, 0.5465, 0.8514, 0.55, 0.6409, 0.428],
    [-0.02952, -0.02993, -0.03824, -0.03501, -0.03932, -0.01981],
    [-2.084, -2.453, -2.881, -2.97, -3.221, -5.075],
    [0.001795, 0.001587, -0.000295, 0.002086, -0.00114, 0.002762],
    [0.00638, 0.007402, 0.009055, 0.01275, 0.02166, 0.03277],
    [-0.03665, -0.04928, -0.0522, -0.07778, -0.1058, -0.1055],
    [-23.49, -29.41, -29.48, -26.79, -30.43, -27.35],
    [0.06082, 0.08101, 0.06394, 0.06328, 0.04049, 0.04986],
    [0.01642, 0.02322, 0.03864, 0.03622, 0.05464, 0.06119],
    [-0.02137, -0.1091, -0.2288, 0.08345, 0.00888, -0.1211],
    [32.21, 40.75, 41.77, 39.72, 42.0, 47.48],
    [-0.04373, -0.07995, -0.05849, -0.06, -0.01035, -0.0502],
    [-0.02311, -0.03859, -0.06443, -0.07825, -0.1053, -0.1477],
    [-0.2832, -0.2755, -0.4683, -0.9698, -1.63, 0.838],
    [-0.0023, -0.00276, 0.001222, 0.000178, 0.0038, -0.0101],
    [-0.000631, -0.000408, -0.000519, -0.000573, -0.00103, -0.0057],
]
# The model's stored constants (not the exact pi/2 and 1/pi).
HALF_PI = mpf("1.570796326794865")
INV_PI = mpf("0.3183098861837971")


def m(v):
    """A table value or input as the double it is stored as, exactly."""
    return mpf(v)


def t87(level, x, y, z, sps, cps):
    L = level
    x, y, z, sps, cps = map(m, (x, y, z, sps, cps))
    # Ring current, in dipole-aligned axes.
    brc, arc = m(T87_RING["brc"][L]), m(T87_RING["arc"][L])
    xs = cps * x - sps * z
    zs = sps * x + cps * z
    rho = sqrt(xs**2 + y**2 + mpf("1e-10")) / arc
    zeta = zs / arc
    q52 = (rho**2 + zeta**2 + 4) ** mpf(2.5)
    bzeta = 4 * brc * (2 * zeta**2 - rho**2 + 8) / q52
    brho = 12 * brc * rho * zeta / q52
    bxp = brho * xs / (rho * arc)
    byp = brho * y / (rho * arc)
    ring = (bxp * cps + bzeta * sps, byp, -bxp * sps + bzeta * cps)

    # Tail: the displaced sheet and its two images at z = -+30.
    c = {k: m(v[L]) for k, v in T87_TAIL.items()}
    X1, X2, Z0 = mpf(4), mpf(5), mpf(30)
    a0, a1, a2 = c["x0"] - x, X1 - x, X2 - x
    zj = [z - c["rh"] * sps, z - Z0, z + Z0]  # j = 0, -, +
    S = [zz**2 + c["d"] ** 2 for zz in zj]
    F = [(atan(a0 / sqrt(s)) + HALF_PI) / sqrt(s) for s in S]

    def mean(v):  # v0 - (v- + v+) / 2
        return v[0] - (v[1] + v[2]) * mpf("0.5")

    bx1 = c["amp1"] * mean([zj[j] * F[j] for j in range(3)])
    bz1 = c["amp1"] * mpf("0.5") * log((a0**2 + S[0]) / sqrt((a0**2 + S[2]) * (a0**2 + S[1])))
    G = [log((c["x0"] - X1) ** 2 / (a0**2 + S[j])) / 2 / (a1**2 + S[j]) for j in range(3)]
    bx2 = c["amp2"] * mean([zj[j] * (G[j] - a1 * F[j] / (a1**2 + S[j])) for j in range(3)])
    bz2 = c["amp2"] * mean([a1 * G[j] + S[j] * F[j] / (a1**2 + S[j]) for j in range(3)])
    Q = [a2**2 + S[j] for j in range(3)]
    H = [log((c["x0"] - X2) ** 2 / (a0**2 + S[j])) / Q[j] ** 2 for j in range(3)]
    bx3 = c["amp3"] * mean([zj[j] * ((a2**2 - S[j]) * F[j] / Q[j] ** 2 - a2 * H[j]
                                     - 1 / ((c["x0"] - X2) * Q[j])) for j in range(3)])
    bz3 = c["amp3"] * mean([(S[j] - a2**2) * H[j] / 2 - 2 * S[j] * a2 * F[j] / Q[j] ** 2
                            - a2 / ((c["x0"] - X2) * Q[j]) for j in range(3)])
    w = y / c["ly"]
    P = INV_PI / (w**2 + 1)
    tail = (P * (bx1 + bx2 + bx3), mpf(0), P * (bz1 + bz2 + bz3))

    # Magnetopause and closure currents.
    K = [None] + [m(row[L]) for row in T87_K]
    dx = m(T87_DX[L])
    e1, e2 = exp(x / dx), exp(2 * x / dx)
    closure = (
        e1 * (K[1] * sps + K[2] * z * cps)
        + e2 * ((K[3] + K[4] * y**2 + K[5] * z**2) * sps + K[6] * z * cps),
        e1 * (K[7] * y * sps + K[8] * y * z * cps)
        + e2 * ((K[9] * y + K[10] * y**3 + K[11] * y * z**2) * sps + K[12] * y * z * cps),
        e1 * ((K[13] + K[14] * y**2 + K[15] * z**2) * cps + K[16] * z * sps)
        + e2 * ((K[17] + K[18] * y**2 + K[19] * z**2) * cps
                + (K[20] * z + K[21] * z * y**2 + K[22] * z**3) * sps),
    )
    return tuple(ring[i] + tail[i] + closure[i] for i in range(3))


# ---- 1989 model ------------------------------------------------------------
T89_A = {  # A1 ... A15, A20 ... A28
    1: [-98.72, -35.65, -77.45, -70.12, -162.5, -128.4],
    2: [-10014.0, -12800.0, -14588.0, -16125.0, -15806.0, -16184.0],
    3: [15.03, 14.37, 64.85, 90.71, 160.6, 149.1],
    4: [76.62, 124.5, 123.9, 38.08, 5.888, 215.5],
    5: [-10237.0, -13543.0, -16229.0, -19630.0, -27534.0, -36435.0],
    6: [1.813, 2.316, 2.641, 3.181, 3.607, 4.09],
    7: [31.1, 35.64, 42.46, 47.5, 51.1, 49.09],
    8: [-0.07464, -0.0741, -0.07611, -0.1327, -0.1006, -0.0231],
    9: [-0.07764, -0.1081, -0.1579, -0.1864, -0.1927, -0.1359],
    10: [0.003303, 0.003924, 0.004078, 0.01328, 0.03353, 0.01989],
    11: [-1.129, -1.451, -1.391, -1.488, -1.392, -2.298],
    12: [0.001663, 0.00202, 0.00153, 0.002962, 0.001594, 0.004911],
    13: [0.000988, 0.00111, 0.000727, 0.000897, 0.002439, 0.003421],
    14: [18.21, 21.37, 21.86, 22.74, 22.41, 21.79],
    15: [-0.03018, -0.04567, -0.04199, -0.04095, -0.04925, -0.05447],
    20: [24.74, 22.33, 20.9, 18.64, 18.31, 19.48],
    21: [8.16, 8.12, 6.28, 6.27, 6.2, 5.83],
    22: [2.08, 1.664, 1.54, 0.935, 0.768, 0.332],
    23: [-0.88, 0.932, 4.18, 5.39, 5.07, 6.47],
    24: [9.08, 9.24, 9.61, 8.57, 10.06, 10.47],
    25: [3.84, 2.43, 6.59, 5.94, 6.67, 9.08],
    26: [13.55, 13.81, 15.08, 15.63, 16.1, 15.85],
    27: [26.94, 28.83, 30.57, 31.47, 30.04, 25.27],
    28: [5.75, 6.05, 7.43, 8.1, 8.26, 7.98],
}


def t89(level, x, y, z, sps, cps):
    A = {n: m(v[level]) for n, v in T89_A.items()}
    A[16] = -mpf("0.5") * (A[6] / A[20] + A[10])
    A[17] = -(A[7] / A[20] + A[11])
    A[18] = -(3 * A[12] + A[8] / A[20])
    A[19] = -(A[9] / A[20] + A[13]) / 3
    x, y, z, sps, cps = map(m, (x, y, z, sps, cps))
    y2 = y**2
    tps2 = sps / (2 * cps)
    xs = x * cps - z * sps
    zsm = x * sps + z * cps
    rho2 = xs**2 + y2
    # Sheet half-thickness D and xD = xs dD/dxs + y dD/dy.
    w1 = 1 / (xs**2 + 40)
    h0 = 4 * (xs * sqrt(w1) + 1) / 2
    u2 = xs + 16
    w2 = 1 / (u2**2 + 36)
    h1 = (1 - u2 * sqrt(w2)) / 2
    D = h0 + mpf("0.01") * y2 + A[22] + h1
    xD = xs * (4 * 20 * w1 * sqrt(w1) - 18 * w2 * sqrt(w2)) + mpf("0.02") * y2
    # The hinged and warped sheet.
    u3 = xs + A[24]
    q3 = sqrt(u3**2 + 16)
    w4 = 1 / (y2**2 + 10000)
    zr = zsm - ((u3 - q3) * tps2 - A[25] * sps * y2**2 * w4)
    xzr = (-A[25] * sps * 40000 * y2**2 * w4**2 + xs * (1 - u3 / q3) * tps2) * zr
    # Tail.
    u5 = xs - A[28]
    w5 = 1 / (u5**2 + 170)
    Yt = 1 / (y2 / A[27] ** 2 + 1)
    F = (1 - u5 * sqrt(w5)) / 2 * Yt
    xF = -2 * y2 * F * Yt / A[27] ** 2 - 85 * xs * w5 * sqrt(w5) * Yt
    zeta = sqrt(D**2 + zr**2)
    az = A[26] + zeta
    S = sqrt(az**2 + rho2)
    iS, iSa = 1 / S, 1 / (S + az)
    p11, p12, q = iS * iSa, iS**3, F / zeta
    v = (xzr - xD * D) * q
    tail1 = (A[2] * p12 + A[1] * p11) * q * zr
    tail2 = (v * p12 + xF * p11 + F * az * p12) * A[2] + (v * p11 + xF * iSa + F * iS) * A[1]
    # Ring current.
    w6 = 1 / (xs**2 + 25)
    D2 = A[23] * (xs * sqrt(w6) + 1) / 2 + A[22] + h1
    zeta2 = sqrt(D2**2 + zr**2)
    a2 = A[21] + zeta2
    iR = 1 / (a2**2 + rho2)
    R52 = sqrt(iR) * iR**2
    g = 3 * a2 * R52 / zeta2
    ring1 = A[5] * zr * g
    ring2 = ((xzr - (A[23] * mpf("12.5") * w6 * sqrt(w6) - 18 * w2 * sqrt(w2)) * D2 * xs) * g
             + (2 * a2**2 - rho2) * R52) * A[5]
    # The pair of terms centred at z = +-30.
    Yp = 1 / (y2 / 400 + 1)
    x4 = x - 4
    w8 = 1 / (x4**2 + 50)
    Fq = (1 - x4 * sqrt(w8)) / 2 * Yp
    xFq = -25 * x * w8 * sqrt(w8) * Yp - 2 * y2 * Fq * Yp / 400
    zp, zm = z + 30, z - 30
    Rp, Rm = sqrt(zp**2 + x**2 + y2), sqrt(zm**2 + x**2 + y2)
    fp, fm = Fq / Rp, Fq / Rm
    ip, im = 1 / (Rp + zp), 1 / (Rm - zm)
    gp, gm = fp * ip, -fm * im
    hp, hm = xFq * ip + fp, xFq * im + fm
    # Closure.
    E = exp(x / A[20])
    t, r = tail1 + ring1, tail2 + ring2
    bx = (r * sps + t * xs * cps + (gp - gm) * x * A[4] * sps + (gp + gm) * x * A[3]
          + E * ((A[7] + A[8] * y2 + A[9] * z**2) * sps + A[6] * cps * z))
    by = ((gp - gm) * y * A[4] * sps + (gp + gm) * y * A[3] + t * y
          + E * ((A[11] + A[12] * y2 + A[13] * z**2) * sps * y + A[10] * cps * y * z))
    bz = (r * cps + (hp - hm) * A[4] * sps + (hp + hm) * A[3] - t * xs * sps
          + E * ((A[17] + A[18] * y2 + A[19] * z**2) * sps * z + (A[14] + A[15] * y2 + A[16] * z**2) * cps))
    return bx, by, bz


# Points with non-zero y, z and tilt: the near tail, the far tail, the
# dayside, and a point off the sheet at dusk.
POINTS = [
    ((-5.0, 1.0, 2.0), 0.3),
    ((-11.0, -3.5, -1.2), -0.45),
    ((4.0, 2.5, 3.0), 0.15),
    ((-25.0, 7.0, 4.0), 0.6),
]


def main():
    for name, model in (("t87", t87), ("t89", t89)):
        for level in range(6):
            for (x, y, z), tilt in POINTS:
                sps, cps = math.sin(tilt), math.cos(tilt)
                b = model(level, x, y, z, sps, cps)
                vals = ", ".join(mp.nstr(v, 17, min_fixed=-30, max_fixed=30) for v in b)
                print(f"    {{Model::{name}, {level}, {x!r}, {y!r}, {z!r}, {sps!r}, {cps!r}, {{{vals}}}}},")


if __name__ == "__main__":
    main()
