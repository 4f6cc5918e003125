"""Long calls: Ctrl-C interrupts them, thread counts are checked and capped at
the pool's size, and no result depends on how the rows are cut into ranges."""
import os
import signal
import sys
import threading

import numpy as np
import pytest

import qeb2g
from qeb2g import _core

from test_arrays import points, same_bits

TRACE_STARTS = np.column_stack([np.linspace(-3, -12, 20_000), np.zeros(20_000),
                                np.linspace(-1, 1, 20_000)])
MANY_POINTS = np.tile([[-6.0, 1.0, 2.0]], (3_000_000, 1))
VANGUARD = qeb2g.parse_tle(
    "1 00005U 58002B   00179.78495062  .00000023  00000-0  28098-4 0  4753",
    "2 00005  34.2682 348.7242 1859667 331.7664  19.3264 10.82419157413667")
MANY_TIMES = 18_441.0 + np.linspace(0, 2, 20_000)


def how_it_ended(call, function):
    """Runs `call` with a SIGINT sent to this process 0.1 s in; returns how
    the compiled `function` ended: "c_exception" when the KeyboardInterrupt
    came out of it, "c_return" when it ran to its end first.  (Without a
    look at the signals during the call, the interrupt is raised only after
    it has returned: then in the profile function, which leaves nothing.)"""
    ends = []

    def profile(frame, event, arg):
        if arg is function and event in ("c_return", "c_exception"):
            ends.append(event)

    timer = threading.Timer(0.1, os.kill, (os.getpid(), signal.SIGINT))
    sys.setprofile(profile)
    try:
        with pytest.raises(KeyboardInterrupt):
            timer.start()
            call()
    finally:
        sys.setprofile(None)
        timer.join()
    return ends


@pytest.mark.parametrize("threads", [1, 2])
@pytest.mark.parametrize("call, function", [
    (lambda threads: qeb2g.t96_field(MANY_POINTS, 0.2, 2, -20, 1, -2, threads=threads),
     _core.t96_field),
    (lambda threads: qeb2g.trace_field_lines(TRACE_STARTS, tilt=0.1, threads=threads),
     _core.trace_lines),
    (lambda threads: qeb2g.trace_field_lines(TRACE_STARTS, days1950=18_441.0, model="t96",
                                             threads=threads),
     _core.trace_at),
    (lambda threads: qeb2g.satellite_footprints(VANGUARD, days1950=MANY_TIMES, threads=threads),
     _core.satellite_footprints),
], ids=["t96_field", "trace_field_lines", "trace_field_lines_at", "satellite_footprints"])
def test_ctrl_c_interrupts_a_long_call(call, function, threads):
    assert how_it_ended(lambda: call(threads), function) == ["c_exception"]


@pytest.mark.parametrize("threads", [1, 2])
def test_other_signal_handlers_run_during_a_call(threads):
    # The handler calls the package itself, on the pool's threads too (which
    # the call it interrupts is waiting for).
    pos = points(1000)
    seen = []
    previous = signal.signal(signal.SIGUSR1,
                             lambda *_: seen.append(qeb2g.t96_field(pos, 0.2, 2, -20, 1, -2,
                                                                    threads=4)))
    timer = threading.Timer(0.05, os.kill, (os.getpid(), signal.SIGUSR1))
    ends = []
    sys.setprofile(lambda frame, event, arg: ends.append(len(seen)) if arg is _core.t96_field
                   and event == "c_return" else None)
    try:
        timer.start()
        got = qeb2g.t96_field(MANY_POINTS[:300_000], 0.2, 2, -20, 1, -2, threads=threads)
    finally:
        sys.setprofile(None)
        timer.join()
        signal.signal(signal.SIGUSR1, previous)
    # The handler ran before the call returned, and the call went on.
    assert ends[-1] == 1
    assert same_bits(seen[0], qeb2g.t96_field(pos, 0.2, 2, -20, 1, -2))
    assert same_bits(got, qeb2g.t96_field(MANY_POINTS[:1000], 0.2, 2, -20, 1, -2)[[0] * 300_000])


@pytest.mark.parametrize("threads", [0, -1])
def test_thread_counts_below_one_are_refused(threads):
    with pytest.raises(ValueError, match=f"threads: {threads} is not a thread count"):
        qeb2g.t96_field(points(10), 0.2, 2, -20, 1, -2, threads=threads)
    with pytest.raises(ValueError, match="threads: "):
        qeb2g.gha(days1950=[1.0], threads=threads)


def test_many_threads_run_on_the_pool_s_size():
    def tasks():
        return len(os.listdir("/proc/self/task"))

    pos = points(200_000)
    before = tasks()
    many = qeb2g.t96_field(pos, 0.2, 2, -20, 1, -2, threads=1000)
    assert tasks() <= before + qeb2g.max_threads()
    assert same_bits(many, qeb2g.t96_field(pos, 0.2, 2, -20, 1, -2))
    assert same_bits(qeb2g.gha(days1950=[1.0, 2.0], threads=10**30), qeb2g.gha(days1950=[1.0, 2.0]))


def outside_earth(p):
    """p with the starts inside the Earth (refused by the tracer) moved out to 1.1 RE."""
    r = np.linalg.norm(p, axis=1)[:, None]
    return np.where(r < 1.1, p * (1.1 / r), p)


# Calls whose rows have runs of equal inputs (fields, caches or propagators
# built once per run) and changes between runs.
RUNS = np.repeat(np.arange(40), 5)
N = RUNS.size
TIMES = 18_000.25 + RUNS * 0.5
RANGED = {
    "t96_field": lambda k: qeb2g.t96_field(points(N), 0.1 + 1e-6 * (RUNS % 3), 1 + RUNS % 4, -20,
                                           1, -2, **k),
    "t89_field": lambda k: qeb2g.t89_field(points(N), RUNS % 6 * 0.97, 0.2, 0.98, **k),
    "t96_dipole": lambda k: qeb2g.t96_dipole(points(N), 0.1 + 1e-6 * (RUNS % 3), **k),
    "magnetic_field": lambda k: qeb2g.magnetic_field(points(N), days1950=TIMES, pdyn=1 + RUNS % 3,
                                                     **k),
    "trace_field_lines": lambda k: np.concatenate(qeb2g.trace_field_lines(
        outside_earth(points(N) * 0.3), tilt=0.05 * (RUNS % 4), pdyn=1 + RUNS % 3, **k)[1:3]),
    "trace_field_lines_at": lambda k: np.concatenate(qeb2g.trace_field_lines(
        outside_earth(points(N) * 0.3), days1950=TIMES, model="t96", pdyn=1 + RUNS % 3,
        **k)[1:3]),
    "convert": lambda k: qeb2g.convert(points(N), "gsm", "geo", days1950=TIMES, **k),
}


@pytest.mark.parametrize("name", RANGED)
def test_results_do_not_depend_on_the_ranges(name):
    want = RANGED[name](dict(threads=1))
    try:
        for rows in (1, 7, 64):
            _core._set_range_rows(rows)
            for threads in (1, 3):
                assert same_bits(RANGED[name](dict(threads=threads)), want), (rows, threads)
    finally:
        _core._set_range_rows(0)
