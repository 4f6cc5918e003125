"""Scaling of the package under Dask's threaded scheduler on one machine.

    PYTHONPATH=build/python /usr/bin/python3 python/bench/dask_scaling.py [--workers 8] [--repeat 3]

Each workload is run with 1 and with W scheduler threads (num_workers), the
chunks calling the library with threads=1; the speed-up is t(1) / t(W).
The ceiling is the machine's own: an equal-work loop that holds no
interpreter lock (each thread hashes the same 32 MiB twelve times with SHA-256,
which releases the lock) run on 1 thread and on W threads at once, each doing the
single thread's work: ceiling = W * t(1) / t(W).  The figure of merit is
speed-up / ceiling (>= 0.8 wanted).  Runs alternate the loop and the
workloads, so they see the same load; times are the best of --repeat.
"""
import argparse
import hashlib
import os
import threading

import dask
import dask.array as da
import numpy as np
import xarray as xr

import qeb2g
import qeb2g.xarray as qx
from t96_bench import best  # beside this script

ELEMENTS = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data",
                        "name_line_before_each_set.tle")
BUFFER = os.urandom(32 << 20)


def hash_loop(threads):
    def work():
        for _ in range(12):
            hashlib.sha256(BUFFER).digest()
    pool = [threading.Thread(target=work) for _ in range(threads)]
    for t in pool:
        t.start()
    for t in pool:
        t.join()


def t96_workload(points, chunk):
    rng = np.random.default_rng(1)
    pos = np.column_stack([rng.uniform(-40, 10, points), rng.uniform(-15, 15, points),
                           rng.uniform(-10, 10, points)])
    blocks = da.from_array(pos, chunks=(chunk, 3))
    return blocks.map_blocks(qeb2g.t96_field, 0.2, 2.0, -30.0, 1.5, -3.0, dtype=np.float32)


def footprint_workload(times, chunk):
    t = np.datetime64("2000-04-10T00:00", "ns") + np.arange(times) * np.timedelta64(10, "s")
    time_ = xr.DataArray(t, dims="time", coords={"time": t}).chunk({"time": chunk})
    return qx.satellite_footprints(qeb2g.read_tle(ELEMENTS), time_, pdyn=2.0, dst=-20.0)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--workers", type=int, default=8)
    ap.add_argument("--repeat", type=int, default=3)
    ap.add_argument("--points", type=int, default=2_000_000)
    ap.add_argument("--times", type=int, default=8000)
    a = ap.parse_args()
    w = a.workers
    workloads = {
        f"t96_field, {a.points} points, chunks of 25000": t96_workload(a.points, 25_000),
        f"satellite_footprints, {a.times} times, chunks of 500": footprint_workload(a.times, 500),
    }
    print(f"load average before: {os.getloadavg()}")
    ceiling_1 = best(lambda: hash_loop(1), a.repeat)
    ceiling_w = best(lambda: hash_loop(w), a.repeat)
    ceiling = w * ceiling_1 / ceiling_w
    print(f"equal-work loop: 1 thread {ceiling_1:.3f} s, {w} threads {ceiling_w:.3f} s: "
          f"ceiling {ceiling:.2f}x")
    for name, lazy in workloads.items():
        def run(n):
            with dask.config.set(scheduler="threads", num_workers=n):
                dask.compute(lazy)
        one = best(lambda: run(1), a.repeat)
        many = best(lambda: run(w), a.repeat)
        again = w * best(lambda: hash_loop(1), a.repeat) / best(lambda: hash_loop(w), a.repeat)
        speedup = one / many
        print(f"{name}: 1 worker {one:.3f} s, {w} workers {many:.3f} s: {speedup:.2f}x, "
              f"{speedup / ceiling:.2f} of the ceiling ({speedup / again:.2f} of the loop's "
              f"{again:.2f}x measured right after)")
    print(f"load average after: {os.getloadavg()}")


if __name__ == "__main__":
    main()
