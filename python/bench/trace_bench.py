"""Speed of qeb2g.trace_field_lines at a time.

    PYTHONPATH=build/python /usr/bin/python3 python/bench/trace_bench.py [--lines 1000] [--threads 1,8]

1,000 lines (default) from r0 at 55-72 deg magnetic latitude (every degree,
north) at the 24 whole hours of MLT, in turn, through IGRF + T96 at
2010-01-01 00:00 UT (pdyn 2, Dst -20, By 2, Bz -3): the line set of the C++
benchmarks (tests/trace_lineset.hpp), all at one time, default tolerance.
Prints the microseconds per line on each thread count (median of --repeat
runs, wall clock) and the field evaluations per line.
"""
import argparse
import os
import statistics
import time

import numpy as np

import qeb2g

DAYS1950 = 21915.0  # 2010-01-01 00:00 UT
PARAMS = dict(pdyn=2.0, dst=-20.0, by_imf=2.0, bz_imf=-3.0)


def starts(n):
    """Starts on r0 at the set's magnetic latitudes and MLTs, in SM turned to GSM."""
    r0 = 1 + 100 / 6371.2
    lat = np.radians(np.repeat(np.arange(55, 73), 24))
    mlt = np.tile(np.arange(24), 18)
    phi = np.radians(mlt * 15.0 - 180.0)
    sm = np.column_stack([r0 * np.cos(lat) * np.cos(phi), r0 * np.cos(lat) * np.sin(phi),
                          r0 * np.sin(lat)])
    sm = sm[np.arange(n) % len(sm)]
    return qeb2g.convert(sm, "sm", "gsm", days1950=DAYS1950)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--lines", type=int, default=1000)
    ap.add_argument("--threads", default=f"1,{min(8, os.cpu_count() or 1)}")
    ap.add_argument("--repeat", type=int, default=3)
    args = ap.parse_args()
    x = starts(args.lines)
    for threads in (int(t) for t in args.threads.split(",")):
        took = []
        for _ in range(args.repeat):
            t0 = time.perf_counter()
            qeb2g.trace_field_lines(x, days1950=DAYS1950, model="t96", threads=threads, **PARAMS)
            took.append(time.perf_counter() - t0)
        us = statistics.median(took) / args.lines * 1e6
        print(f"{args.lines} lines, {threads} thread(s): {us:.1f} us per line")


if __name__ == "__main__":
    main()
