#!/usr/bin/env python3
"""Writes the seed corpora of the numeric fuzz targets.

    python3 tools/gen_fuzz_seeds.py            # into fuzz/corpus/fields and fuzz/corpus/coords

Each seed is a run of records in the targets' input format (fuzz/byte_reader.hpp):
a selector byte, then the call's arguments as little-endian doubles, floats,
32-bit ints and bytes, or, with the selector's top bit set, as two-byte values
scaled onto each argument's physical range.  The seeds are the models' worked
reference points, the origin, NaN, infinities, huge, subnormal and signed-zero
variants, cache sequences, and the inputs of the faults the targets found.
The directories are rewritten from scratch, so the output is reproducible.
"""
import math
import os
import shutil
import struct
import sys

INF = math.inf
NAN = math.nan
SUB = 5e-324          # smallest subnormal double
SUB_F = 1e-45         # smallest subnormal float (rounded by struct to 1.4e-45)
HUGE = 1e300
HUGE_F = 3.0e38
COMPACT = 0x80


def d(*values):
    return struct.pack('<%dd' % len(values), *values)


def f(*values):
    return struct.pack('<%df' % len(values), *values)


def i32(*values):
    return struct.pack('<%di' % len(values), *values)


def u8(*values):
    return bytes(values)


def u16(*values):
    return struct.pack('<%dH' % len(values), *values)


MID = 32768  # the middle of a compact range

# --- the field models --------------------------------------------------------
T87, T87_SOURCES, T89, T96, DIPOLE, FRESH, BATCH, T96_OTHER = range(8)


def tilt_rec(op, pos, level, tilt=None, sps=None, cps=None):
    if tilt is not None:
        sps, cps = math.sin(tilt), math.cos(tilt)
    return u8(op) + d(*pos, level, sps, cps)


def t96_rec(pos, tilt, pdyn, dst, by, bz, op=T96):
    return u8(op) + f(*pos, tilt, pdyn, dst, by, bz)


def dipole_rec(pos, tilt):
    return u8(DIPOLE) + f(*pos, tilt)


def fresh_tilt(model, pos, level, tilt):
    return u8(FRESH, model) + d(*pos, level, math.sin(tilt), math.cos(tilt))


def fresh_t96(pos, tilt, pdyn, dst, by, bz):
    return u8(FRESH, 2) + f(*pos, tilt, pdyn, dst, by, bz)


def batch_tilt(model, threads, points, level, tilt):
    body = d(*points[0], level, math.sin(tilt), math.cos(tilt))
    for p in points[1:]:
        body += d(*p)
    return u8(BATCH, model, threads - 1, len(points) - 1) + body


def batch_t96(threads, points, tilt, pdyn, dst, by, bz):
    body = f(*points[0], tilt, pdyn, dst, by, bz)
    for p in points[1:]:
        body += f(*p)
    return u8(BATCH, 2, threads - 1, len(points) - 1) + body


def field_seeds():
    s = {}
    worked = (-5.0, 1.0, 2.0)
    midnight = (-10.0, 0.0, 0.0)
    origin = (0.0, 0.0, 0.0)
    # 1987 and 1989 models: worked points, levels, caches, extreme points.
    s['t87_worked_point'] = tilt_rec(T87, worked, 2.0, tilt=0.3)
    s['t87_sources_worked_point'] = tilt_rec(T87_SOURCES, worked, 2.0, tilt=0.3)
    # The level table (levels 0 to 5, above and below, infinite), a level
    # within the cache tolerance and one beyond it, a NaN level in between.
    for op, name, above, within, beyond in ((T87, 't87', 7.0, 2.04, 2.06),
                                           (T89, 't89', 6.0, 2.09, 2.11)):
        def run(levels):
            return b''.join(tilt_rec(op, midnight, lv, sps=0.0, cps=1.0) for lv in levels)
        s[name + '_levels'] = run((0.0, 2.0, 2.5, 5.0, above, INF, HUGE, -0.5, -1.0, -INF))
        s[name + '_cache_within_beyond'] = run((2.0, within, beyond))
        s[name + '_nan_level_between'] = run((2.0, NAN, within))
    s['t87_sources_nan_level'] = tilt_rec(T87_SOURCES, worked, NAN, tilt=0.3)
    s['t87_origin'] = tilt_rec(T87, origin, 2.0, tilt=0.0)
    s['t87_far_x'] = tilt_rec(T87, (8000.0, 0.0, 0.0), 2.0, tilt=0.0)
    s['t87_nonfinite_position'] = b''.join(tilt_rec(T87, p, 2.0, tilt=0.3) for p in
                                           ((NAN, 0.0, 0.0), (INF, 1.0, 2.0), (-INF, HUGE, -HUGE)))
    s['t87_subnormal_and_signed_zero'] = b''.join(
        tilt_rec(T87, p, 3.0, sps=-0.0, cps=SUB) for p in ((SUB, -SUB, SUB), (-0.0, -0.0, -0.0)))
    s['t89_worked_points'] = (tilt_rec(T89, worked, 2.0, tilt=0.3) +
                              tilt_rec(T89, (4.0, -2.0, 3.0), 3.3, tilt=-0.5))
    s['t89_paired_term_half_lines'] = b''.join(
        tilt_rec(T89, p, 2.0, tilt=0.0) for p in
        ((0.0, 0.0, 30.0), (0.0, 0.0, 45.0), (0.0, 0.0, -30.0), (0.0, 0.0, -45.0), (1e-9, 0.0, 45.0)))
    s['t89_cps_zero'] = tilt_rec(T89, worked, 2.0, sps=1.0, cps=0.0)
    s['t89_origin'] = tilt_rec(T89, origin, 2.0, tilt=0.0)
    s['t89_nonfinite'] = b''.join(tilt_rec(T89, p, 2.0, sps=sp, cps=cp) for p, sp, cp in
                                  (((NAN, 0.0, 0.0), 0.0, 1.0), (worked, INF, 1.0),
                                   (worked, 0.0, NAN), ((HUGE, HUGE, HUGE), 0.0, 1.0)))
    # 1996 model: worked points, the magnetopause zones, outside the domain.
    s['t96_worked_points'] = (t96_rec(worked, 0.3, 2.0, -20.0, 1.0, -2.0) +
                              t96_rec((-10.0, 3.0, -1.0), -0.2, 3.5, -50.0, -3.0, 4.0) +
                              t96_rec((12.0, 0.0, 0.0), 0.0, 2.0, 0.0, 0.0, 5.0))
    s['t96_magnetopause_zones'] = b''.join(t96_rec((x, 0.0, 0.0), 0.0, 2.0, -20.0, 1.0, -2.0)
                                           for x in (10.0, 11.0, 12.0))
    s['t96_x_axis_and_dipole_axis'] = b''.join(t96_rec(p, 0.0, 2.0, -20.0, 0.0, 0.0) for p in
                                               ((-8.0, 0.0, 0.0), (0.0, 0.0, 3.0), (0.0, 0.0, -3.0)))
    s['t96_origin'] = t96_rec(origin, 0.3, 2.0, -20.0, 1.0, -2.0)
    s['t96_outside_domain'] = b''.join(t96_rec(p, t, pd, -20.0, 1.0, -2.0) for p, t, pd in
                                       ((worked, 0.3, 0.0), (worked, 0.3, -1.0), (worked, 0.3, NAN),
                                        (worked, NAN, 2.0), (worked, INF, 2.0),
                                        ((INF, 0.0, 0.0), 0.3, 2.0), ((0.0, NAN, 0.0), 0.3, 2.0)))
    s['t96_nonfinite_parameters'] = b''.join(t96_rec(worked, 0.3, 2.0, dst, by, bz, op=T96_OTHER)
                                             for dst, by, bz in ((NAN, 1.0, -2.0), (-20.0, INF, -2.0),
                                                                 (-20.0, 1.0, -INF)))
    s['t96_huge_and_subnormal'] = (t96_rec((HUGE_F, -HUGE_F, HUGE_F), 0.3, 2.0, -20.0, 1.0, -2.0) +
                                   t96_rec((-HUGE_F, 0.0, 0.0), 0.3, 2.0, -20.0, 1.0, -2.0) +
                                   t96_rec(worked, 0.3, SUB_F, -20.0, 1.0, -2.0) +
                                   t96_rec(worked, 0.3, HUGE_F, HUGE_F, -HUGE_F, HUGE_F) +
                                   t96_rec((SUB_F, -0.0, SUB_F), -0.0, 2.0, -0.0, -0.0, -0.0))
    s['t96_far_tail'] = t96_rec((-80.0, 10.0, 30.0), 0.2, 1.5, 0.0, 3.0, 3.0)
    s['dipole'] = b''.join(dipole_rec(p, t) for p, t in
                           ((worked, 0.3), (worked, 5.0), (worked, NAN), (worked, INF),
                            (origin, 0.3), ((HUGE_F, 0.0, 0.0), 0.3)))
    s['fresh_t87_t89'] = (fresh_tilt(0, worked, 2.0, 0.3) + fresh_tilt(1, worked, 3.3, -0.5) +
                          fresh_tilt(0, midnight, 60.0, 0.0))
    s['fresh_t96'] = (fresh_t96(worked, 0.3, 2.0, -20.0, 1.0, -2.0) +
                      fresh_t96((11.0, 0.5, 0.5), -0.2, 2.0, -20.0, 1.0, -2.0))
    # The Region-2 tilt cache used to start at the tilt 10 rad: a first call
    # at exactly that tilt took a cosine and sine of 0.
    s['finding_region2_first_tilt_10'] = fresh_t96(worked, 10.0, 2.0, -20.0, 1.0, -2.0)
    s['batch_t87'] = batch_tilt(0, 2, [worked, midnight, (4.0, -2.0, 3.0)], 2.0, 0.3)
    s['batch_t89'] = batch_tilt(1, 4, [worked, midnight, (4.0, -2.0, 3.0), origin], NAN, 0.3)
    s['batch_t96'] = batch_t96(3, [worked, (11.0, 0.0, 0.0), (12.0, 0.0, 0.0)], 0.3, 2.0, -20.0, 1.0, -2.0)
    s['compact_each'] = (u8(COMPACT | T87) + u16(*[MID] * 5) +
                         u8(COMPACT | T87_SOURCES) + u16(*[MID] * 5) +
                         u8(COMPACT | T89) + u16(*[MID] * 5) +
                         u8(COMPACT | T96) + u16(*[MID] * 8) +
                         u8(COMPACT | DIPOLE) + u16(*[MID] * 4) +
                         u8(COMPACT | FRESH, 2) + u16(*[MID] * 8) +
                         u8(COMPACT | BATCH, 0, 1, 1) + u16(*[MID] * 8))
    s['mixed_history'] = (tilt_rec(T87, worked, NAN, tilt=0.3) + t96_rec(worked, NAN, 2.0, -20.0, 1.0, -2.0) +
                          tilt_rec(T89, worked, -INF, tilt=0.3) + dipole_rec(worked, INF) +
                          t96_rec((11.0, 0.5, 0.5), 0.3, 2.0, -20.0, 1.0, -2.0) +
                          tilt_rec(T87, worked, 2.01, tilt=0.3) + tilt_rec(T89, worked, 2.05, tilt=0.3))
    return s


# --- time, solar geometry, magnetic coordinates, SGP4 ------------------------
SM_TO_MLAT, MLAT_TO_SM, GHA, DATE, REDUCE, SOLAR, ROTATION, SGP4, SGP4_BATCH = range(9)

LOW_DRAG = (0.00073094, 0.00013844, 6.6816e-5, 72.8435, 115.9689, 0.0086731, 52.6988, 110.5714,
            16.05824518)
STATION = (0.00002182, 0.0, -1.1606e-5, 51.6416, 247.4627, 0.0006703, 130.536, 325.0288,
           15.72125391)
SLOW = (0.0, 0.0, 0.0, 90.0, 30.0, 0.8, 50.0, 100.0, 0.44)


def with_element(elements, index, value):
    e = list(elements)
    e[index] = value
    return tuple(e)


def coord_seeds():
    s = {}
    s['sm_to_mlat_reference_points'] = b''.join(
        u8(SM_TO_MLAT) + d(*p) for p in
        ((1.0, 0.0, 0.0), (-2.0, 0.0, 1.0), (0.0, -1.5, 0.2), (-1.0, 0.0, 0.0), (-1.0, -0.0, 0.0),
         (0.0, 0.0, 1.0), (0.0, 0.0, -3.0)))
    s['sm_to_mlat_extremes'] = b''.join(
        u8(SM_TO_MLAT) + d(*p) for p in
        ((0.0, 0.0, 0.0), (-0.0, -0.0, -0.0), (NAN, 0.0, 0.0), (INF, 0.0, 0.0), (0.0, 0.0, -INF),
         (HUGE, HUGE, HUGE), (SUB, SUB, SUB), (0.0, 0.0, SUB)))
    s['mlat_to_sm_reference_points'] = b''.join(
        u8(MLAT_TO_SM) + d(*t) for t in
        ((0.0, 0.0, 12.0), (6371.2, 45.0, 0.0), (1000.0, -60.0, 18.0), (0.0, 0.0, 0.0)))
    s['mlat_to_sm_extremes'] = b''.join(
        u8(MLAT_TO_SM) + d(*t) for t in
        ((-6371.2, 0.0, 0.0), (NAN, 0.0, 0.0), (0.0, INF, 0.0), (HUGE, HUGE, -HUGE), (SUB, -0.0, SUB)))
    s['gha_reference_points'] = b''.join(
        u8(GHA) + d(*jt) for jt in ((2451544.5, 0.0), (2451544.5, 0.5), (2433282.5, 0.0)))
    s['gha_extremes'] = b''.join(
        u8(GHA) + d(*jt) for jt in ((0.0, 0.0), (-0.0, -0.0), (NAN, 0.0), (2451544.5, INF),
                                    (HUGE, 0.0), (1e100, 1e300), (SUB, -SUB)))
    s['date_reference_points'] = b''.join(
        u8(DATE) + i32(y, mo, dy) + d(h, mi, se) for y, mo, dy, h, mi, se in
        ((2000, 1, 1, 12.0, 0.0, 0.0), (2000, 3, 1, 0.0, 0.0, 0.0), (1900, 3, 1, 0.0, 0.0, 0.0),
         (2100, 3, 1, 0.0, 0.0, 0.0), (2000, 1, 0, 0.0, 0.0, 0.0), (1999, 12, 31, 18.0, 30.0, 36.0),
         (2000, 1, 1, 24.0, 0.0, 0.0)))
    s['date_extreme_ints'] = b''.join(
        u8(DATE) + i32(y, mo, dy) + d(h, mi, se) for y, mo, dy, h, mi, se in
        ((2**31 - 1, 2**31 - 1, 2**31 - 1, 0.0, 0.0, 0.0), (-2**31, -2**31, -2**31, 0.0, 0.0, 0.0),
         (0, 0, 0, NAN, INF, -INF), (2000, -7, 40, HUGE, -HUGE, SUB)))
    s['reduce_reference_angles'] = b''.join(
        u8(REDUCE) + d(2451544.5, 0.5, r, g) for r, g in
        ((-0.1, -30.0), (7.0, 720.5), (6.283185307179586, 360.0), (0.0, -360.0)))
    s['reduce_extremes'] = b''.join(
        u8(REDUCE) + d(jt0, jt1, r, g) for jt0, jt1, r, g in
        ((NAN, 0.0, NAN, NAN), (INF, -INF, INF, -INF), (HUGE, SUB, HUGE, -HUGE), (-0.0, -0.0, -0.0, -0.0),
         (0.0, 0.0, SUB, -SUB)))
    # mod360 and mod2pi of a tiny negative angle used to give the period
    # itself (the remainder plus the period rounds up to it).
    s['finding_reduce_tiny_negative'] = u8(REDUCE) + d(2451544.5, 0.5, -1e-20, -2.8e-14)
    s['solar_reference_points'] = b''.join(
        u8(SOLAR) + d(*jt) for jt in ((2451544.5, 0.5), (2433282.5, 0.0), (2415020.0, 0.0)))
    s['solar_extremes'] = b''.join(
        u8(SOLAR) + d(*jt) for jt in ((0.0, 0.0), (NAN, 0.0), (2451544.5, INF), (HUGE, 0.0),
                                      (-HUGE, -HUGE), (1e8, 0.5), (SUB, -0.0)))
    s['rotations'] = b''.join(
        u8(ROTATION) + d(a1) + u8(x1) + d(a2) + u8(x2) + d(a3) + u8(x3) + d(e, m)
        for a1, x1, a2, x2, a3, x3, e, m in
        ((23.44, 0, 0.0, 0, 0.0, 0, 0.01675, 357.5), (90.0, 1, -90.0, 2, 180.0, 0, 0.0, 0.0),
         (NAN, 2, INF, 1, -INF, 0, 0.99, NAN), (HUGE, 0, -HUGE, 1, SUB, 2, 1.5, HUGE),
         (-0.0, 1, 360.0, 2, -720.0, 1, -0.5, -INF)))
    s['sgp4_reference_orbits'] = b''.join(
        u8(SGP4) + d(*e, t) for e, t in
        ((LOW_DRAG, 0.0), (LOW_DRAG, 1440.0), (STATION, 360.0), (SLOW, -4320.0)))
    s['sgp4_domain_edges'] = b''.join(
        u8(SGP4) + d(*e, t) for e, t in
        ((with_element(STATION, 5, 0.0), 100.0), (with_element(STATION, 5, -0.0), 100.0),
         (with_element(STATION, 8, 0.0), 100.0), (with_element(STATION, 5, 1.0), 100.0),
         (with_element(STATION, 5, 1.5), 100.0), (with_element(LOW_DRAG, 2, 0.5), 1e5),
         (STATION, 1e300), (STATION, NAN), (with_element(STATION, 3, INF), 0.0),
         (with_element(STATION, 8, SUB), 0.0), (with_element(STATION, 8, -15.0), 10.0)))
    s['sgp4_batch'] = (u8(SGP4_BATCH, 2, 3) + d(*LOW_DRAG) + d(0.0, 720.0, -720.0, 1e4) +
                       u8(SGP4_BATCH, 0, 1) + d(*with_element(STATION, 5, 1.0)) + d(0.0, NAN))
    s['compact_each'] = (u8(COMPACT | SM_TO_MLAT) + u16(*[MID] * 3) +
                         u8(COMPACT | MLAT_TO_SM) + u16(*[MID] * 3) +
                         u8(COMPACT | GHA) + u16(MID, MID) +
                         u8(COMPACT | DATE) + u16(*[MID] * 6) +
                         u8(COMPACT | REDUCE) + u16(*[MID] * 4) +
                         u8(COMPACT | SOLAR) + u16(MID, MID) +
                         u8(COMPACT | ROTATION) + u16(MID) + u8(0) + u16(MID) + u8(1) + u16(MID) +
                         u8(2) + u16(MID, MID) +
                         u8(COMPACT | SGP4) + u16(*[MID] * 10) +
                         u8(COMPACT | SGP4_BATCH, 1, 1) + u16(*[MID] * 11))
    return s


def write(directory, seeds):
    shutil.rmtree(directory, ignore_errors=True)
    os.makedirs(directory)
    for name, data in sorted(seeds.items()):
        with open(os.path.join(directory, name), 'wb') as out:
            out.write(data)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'fuzz', 'corpus')
    if len(sys.argv) > 1:
        root = sys.argv[1]
    write(os.path.join(root, 'fields'), field_seeds())
    write(os.path.join(root, 'coords'), coord_seeds())


if __name__ == '__main__':
    main()
