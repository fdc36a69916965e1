"""The rows are computed without the GIL: other Python threads run meanwhile, and Ctrl-C
stops a long call."""

import os
import signal
import threading
import time

import numpy as np

import kfaktor
from conftest import placements


def rows_lasting(seconds):
    """Placements under the Gaussian ring that one thread computes in about `seconds`."""
    sample = placements(2000, 200, seed=1)
    start = time.perf_counter()
    kfaktor.compute(sample, light="gauss", threads=1)
    per_row = (time.perf_counter() - start) / len(sample)
    return np.tile(sample, (max(1, int(seconds / per_row / len(sample))), 1))


def test_another_thread_runs_while_rows_are_computed():
    rows = rows_lasting(0.6)
    window = {}

    def compute():
        window["start"] = time.perf_counter()
        window["result"] = kfaktor.compute(rows, light="gauss", threads=1)
        window["end"] = time.perf_counter()

    worker = threading.Thread(target=compute)
    ticks = []
    worker.start()
    while worker.is_alive():
        ticks.append(time.perf_counter())
    worker.join()
    assert len(window["result"]["k"]) == len(rows)
    # Held, the GIL would stop this thread for the whole call; released, it ticks throughout.
    margin = 0.05
    start, end = window["start"] + margin, window["end"] - margin
    assert end - start > 0.2
    inside = [t for t in ticks if start < t < end]
    assert len(inside) > 1000
    gaps = np.diff(inside)
    assert gaps.max() < (end - start) / 2


def interrupted_after(call, seconds):
    """Whether Ctrl-C, sent after seconds, ended call, and how long the call took."""
    timer = threading.Timer(seconds, lambda: os.kill(os.getpid(), signal.SIGINT))
    start = time.perf_counter()
    timer.start()
    try:
        call()
        interrupted = False
    except KeyboardInterrupt:
        interrupted = True
    elapsed = time.perf_counter() - start
    timer.join()
    return interrupted, elapsed


def test_ctrl_c_stops_a_long_call():
    rows = rows_lasting(10)
    interrupted, elapsed = interrupted_after(
        lambda: kfaktor.compute(rows, light="gauss", threads=2), 0.3)
    assert interrupted
    # The call ends within a few rows, far before its ten seconds.
    assert elapsed < 5


def test_ctrl_c_stops_one_long_placement():
    # Five thousand blocks of photon pairs for one placement: minutes of work.
    rows = placements(1, 100, seed=2)
    rows[0] = [-100, 0, 30, -100, 20, 30, 100, 0, 30, 100, -20, 30]
    interrupted, elapsed = interrupted_after(
        lambda: kfaktor.photons(rows, 5_000_000_000, threads=2), 0.3)
    assert interrupted
    assert elapsed < 5
