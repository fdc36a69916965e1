#!/usr/bin/env python3
"""Times the Python module on a million placements and measures its memory.

    PYTHONPATH=build/python python3 bench/python_compute.py CORE_ROWS KFAKTOR_CALC [RUNS]

Three routes to the same result columns for the same seeded placements:
  - kfaktor.compute(), one call, on one thread and on every core;
  - the core's own loop over the rows (core_rows, C++, one thread): goal, the one-thread call
    takes at most 1.3 times its time;
  - the rows written as CSV, run through kfaktor-calc and read back with pandas: goal, the call
    is at least 30 times faster.
Times are medians of RUNS (default 5); the ratios are of CPU time, which holds steady on a
machine shared with other work, with wall times beside them. Memory: the growth of the peak
resident size of a fresh process from before the placements exist to after the call, against
the arrays' own size (the placements and the columns the call returns); goal, at most 2.
"""

import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np

import kfaktor

ROWS = 1_000_000


def placements(rows):
    """Seeded placements around the usual spot, with the panel's sides and three decimals."""
    random = np.random.default_rng(7)
    table = np.empty((rows, 12))
    for d, (sign, y) in enumerate([(-1, 0), (-1, 20), (1, 0), (1, -20)]):
        table[:, 3 * d] = np.round(sign * 100 + random.normal(0, 4, rows), 3)
        table[:, 3 * d + 1] = np.round(y + random.normal(0, 4, rows), 3)
    table[:, 2::3] = random.choice([20, 25, 30, 35, 40], rows)[:, None]
    return table


def timed(call, runs):
    """Median CPU seconds of this thread and wall seconds of call()."""
    cpu, wall = [], []
    for _ in range(runs):
        wall_start, cpu_start = time.perf_counter(), time.thread_time()
        call()
        cpu.append(time.thread_time() - cpu_start)
        wall.append(time.perf_counter() - wall_start)
    return statistics.median(cpu), statistics.median(wall)


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def peak_resident():
    """Bytes; ru_maxrss would carry over the peak of the process this one was forked from."""
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) * 1024
    raise RuntimeError("no VmHWM in /proc/self/status")


def memory_child(light, rows):
    """Run in a fresh interpreter: peak growth for building the rows and computing them."""
    before = peak_resident()
    table = placements(rows)
    result = kfaktor.compute(table, light=light)
    after = peak_resident()
    arrays = table.nbytes + sum(column.nbytes for column in result.values())
    print(after - before, arrays)


def memory(light, rows):
    done = subprocess.run([sys.executable, __file__, "--memory", light, str(rows)],
                          capture_output=True, text=True, check=True)
    growth, arrays = map(int, done.stdout.split())
    return growth, arrays


def main():
    if len(sys.argv) > 3 and sys.argv[1] == "--memory":
        memory_child(sys.argv[2], int(sys.argv[3]))
        return
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    core_rows, calc = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    import pandas

    rows = placements(ROWS)
    scratch = tempfile.mkdtemp()
    raw = os.path.join(scratch, "placements.f64")
    print(f"medians of {runs} runs; cores: {len(os.sched_getaffinity(0))}")

    # A placement under a ring costs some fifty times one under the uniform light.
    for light, count in [("uniform", ROWS), ("gauss:200:30", ROWS // 10)]:
        part = rows[:count]
        part.tofile(raw)
        done = subprocess.run([core_rows, raw, light, str(runs)], capture_output=True,
                              text=True, check=True)
        fields = done.stdout.split()
        core_cpu, core_wall = float(fields[3]), float(fields[5])
        one_cpu, one_wall = timed(lambda: kfaktor.compute(part, light=light, threads=1), runs)
        _, all_wall = timed(lambda: kfaktor.compute(part, light=light), runs)
        print(f"\n{count} placements under {light}:")
        print(f"  core's own loop, 1 thread     cpu {core_cpu:7.3f} s  wall {core_wall:7.3f} s")
        print(f"  kfaktor.compute, 1 thread     cpu {one_cpu:7.3f} s  wall {one_wall:7.3f} s"
              f"  -> {one_cpu / core_cpu:.2f}x the core's CPU time (goal <= 1.3)")
        print(f"  kfaktor.compute, every core                wall {all_wall:7.3f} s"
              f"  -> {one_wall / all_wall:.2f}x faster than 1 thread")
        growth, arrays = memory(light, count)
        print(f"  memory: peak growth {growth / 2**20:.0f} MiB for arrays of"
              f" {arrays / 2**20:.0f} MiB -> {growth / arrays:.2f}x (goal <= 2)")

    # The route without the module, as a script had to take it.
    in_csv, out_csv = os.path.join(scratch, "in.csv"), os.path.join(scratch, "out.csv")
    columns = ["at_x", "at_y", "at_side", "ar_x", "ar_y", "ar_side",
               "bt_x", "bt_y", "bt_side", "br_x", "br_y", "br_side"]

    def through_csv():
        pandas.DataFrame(rows, columns=columns).to_csv(in_csv, index=False)
        subprocess.run([calc, "--csv", in_csv, "--output", out_csv], check=True)
        return pandas.read_csv(out_csv)

    csv_runs = max(1, runs // 2)
    children = children_cpu()
    csv_cpu, csv_wall = timed(through_csv, csv_runs)
    csv_cpu += (children_cpu() - children) / csv_runs
    table = through_csv()
    result = kfaktor.compute(rows)
    # pandas' own number parser may miss the last bit; the module's numbers are kfaktor-calc's.
    apart = np.nanmax(np.abs(table["k"].to_numpy() - result["k"]))
    _, all_wall = timed(lambda: kfaktor.compute(rows), runs)
    one_cpu, _ = timed(lambda: kfaktor.compute(rows, threads=1), runs)
    print(f"\n{ROWS} placements under uniform, through kfaktor-calc's CSV and pandas:")
    print(f"  to_csv, kfaktor-calc, read_csv  cpu {csv_cpu:7.3f} s  wall {csv_wall:7.3f} s"
          f"  (K read by pandas within {apart:.0e} of the module's)")
    print(f"  -> kfaktor.compute is {csv_cpu / one_cpu:.0f}x faster in CPU time on 1 thread,"
          f" {csv_wall / all_wall:.0f}x in wall time on every core (goal >= 30)")
    for path in [raw, in_csv, out_csv]:
        os.remove(path)
    os.rmdir(scratch)


if __name__ == "__main__":
    main()
