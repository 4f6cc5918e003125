"""The interpreter lock is released while the library computes."""
import sys
import threading
import time

import numpy as np
import pytest

import qeb2g


def steps_of_a_python_thread_during(call):
    """How often another Python thread ran its loop while `call` ran.  With
    a long switch interval, the calling thread keeps the lock unless it lets
    go of it itself, and the other thread gives it back at every step."""
    counter, stop = [0], threading.Event()

    def count():
        while not stop.is_set():
            counter[0] += 1
            time.sleep(0)

    interval = sys.getswitchinterval()
    sys.setswitchinterval(10.0)
    other = threading.Thread(target=count)
    try:
        other.start()
        time.sleep(0.01)
        before = counter[0]
        call()
        after = counter[0]
    finally:
        stop.set()
        other.join()
        sys.setswitchinterval(interval)
    return after - before


def test_the_measure_sees_a_held_lock():
    def hold():
        end = time.perf_counter() + 0.1
        while time.perf_counter() < end:
            pass
    assert steps_of_a_python_thread_during(hold) == 0


@pytest.mark.parametrize("threads", [1, 4])
def test_python_runs_during_a_long_batch(threads):
    pos = np.tile([[-6.0, 1.0, 2.0]], (200_000, 1))
    steps = steps_of_a_python_thread_during(
        lambda: qeb2g.t96_field(pos, 0.2, 2, -20, 1, -2, threads=threads))
    assert steps > 100
