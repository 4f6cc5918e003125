"""Speed of the 1996 model from Python against the C++ batch API.

    PYTHONPATH=build/python /usr/bin/python3 python/bench/t96_bench.py [--points N] [--threads 1,8]

1. N points (default 1e6) through qeb2g.t96_field (float64 positions in,
   float32 field out) against qeb2g::batch::t96_field itself on the same
   points as float32 (qeb2g._core._batch_t96_field), on the same number of
   threads: the ratio should stay within 1.1.
2. The per-call overhead of one point: qeb2g.t96_field on one (3,) position
   against the C++ cost of the same work, one point evaluated as a one-point
   batch evaluates it (caches restored, then t96_call), timed in C++.
Times are the best of several repetitions (wall clock).
"""
import argparse
import os
import time

import numpy as np

import qeb2g
from qeb2g import _core

PARAMS = (2.0, -30.0, 1.5, -3.0)  # pdyn nPa, dst nT, by_imf nT, bz_imf nT
TILT = 0.2


def best(f, repeat):
    times = []
    for _ in range(repeat):
        t0 = time.perf_counter()
        f()
        times.append(time.perf_counter() - t0)
    return min(times)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--points", type=float, default=1e6)
    ap.add_argument("--threads", default=f"1,{min(8, os.cpu_count() or 1)}")
    ap.add_argument("--repeat", type=int, default=5)
    a = ap.parse_args()
    n = int(a.points)
    rng = np.random.default_rng(1)
    pos = np.column_stack([rng.uniform(-40, 10, n), rng.uniform(-15, 15, n), rng.uniform(-10, 10, n)])
    pos32 = pos.astype(np.float32)
    print(f"1996 model, {n} points (GSM, -40..10 x -15..15 x -10..10 RE)")
    print(f"{'threads':>7} {'C++ batch s':>12} {'Python s':>10} {'ratio':>6}")
    for threads in (int(t) for t in a.threads.split(",")):
        cpp = best(lambda: _core._batch_t96_field(pos32, TILT, *PARAMS, threads=threads), a.repeat)
        py = best(lambda: qeb2g.t96_field(pos, TILT, *PARAMS, threads=threads), a.repeat)
        print(f"{threads:>7} {cpp:>12.4f} {py:>10.4f} {py / cpp:>6.3f}")

    one = np.array([-6.0, 1.0, 2.0])
    calls = 100_000
    cpp_point = min(_core._time_one_point(one.astype(np.float32), TILT, *PARAMS, calls)
                    for _ in range(a.repeat))
    f = qeb2g.t96_field

    def loop():
        for _ in range(calls):
            f(one, TILT, *PARAMS)
    py_call = best(loop, a.repeat) / calls
    print(f"one point: Python call {py_call * 1e6:.3f} us, C++ point {cpp_point * 1e6:.3f} us, "
          f"overhead {(py_call - cpp_point) * 1e6:.3f} us")


if __name__ == "__main__":
    main()
