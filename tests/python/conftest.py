"""What the module's tests share: placements to compute, and kfaktor-calc's table for them."""

import csv
import io
import math
import os
import subprocess

import numpy as np
import pytest

COLUMNS = ["at_x", "at_y", "at_side", "ar_x", "ar_y", "ar_side",
           "bt_x", "bt_y", "bt_side", "br_x", "br_y", "br_side"]
SIDES = [20, 25, 30, 35, 40]


def calc_path():
    path = os.environ.get("KFAKTOR_CALC")
    if not path:
        pytest.fail("KFAKTOR_CALC names no kfaktor-calc; ctest sets it")
    return path


def field(value):
    """A number as kfaktor-calc reads it back to the same double; NaN is an empty field."""
    return "" if math.isnan(value) else repr(float(value))


def run_calc(rows, *arguments):
    """kfaktor-calc --csv on the rows: a dict of column name to the list of its fields."""
    text = io.StringIO()
    writer = csv.writer(text, lineterminator="\n")
    writer.writerow(COLUMNS)
    for row in rows:
        writer.writerow([field(v) for v in row])
    done = subprocess.run([calc_path(), "--csv", "-", *arguments], input=text.getvalue(),
                          capture_output=True, text=True, check=False)
    assert done.returncode == 0, done.stderr
    table = list(csv.DictReader(io.StringIO(done.stdout)))
    assert len(table) == len(rows)
    return {name: [row[name] for row in table] for name in table[0]} if table else {}


def calc_error(*arguments, stdin=""):
    """kfaktor-calc's one line of complaint, without its name, for arguments it refuses."""
    done = subprocess.run([calc_path(), *arguments], input=stdin, capture_output=True,
                          text=True, check=False)
    assert done.returncode == 2, done.stderr
    line = done.stderr.strip()
    assert line.startswith("kfaktor-calc: ")
    return line[len("kfaktor-calc: "):]


def numbers(fields):
    return np.array([float(f) if f else math.nan for f in fields])


def assert_same_bits(ours, theirs, name):
    """Equal to the last bit; NaN where kfaktor-calc's field is empty."""
    assert ours.dtype == np.float64, name
    empty = np.isnan(theirs)
    np.testing.assert_array_equal(np.isnan(ours), empty, err_msg=name)
    differ = ours[~empty].view(np.uint64) != theirs[~empty].view(np.uint64)
    assert not differ.any(), (name, np.flatnonzero(~empty)[differ][:5])


def placements(count, radius, seed):
    """Placements of every kind around the given distance from the axis: most in reach of one
    another with fractional centres, some with sides outside the offered ones or left NaN, some
    far apart or across the centre line, so that every verdict comes up."""
    random = np.random.default_rng(seed)
    rows = np.empty((count, 12))
    spread = np.where(random.random(count) < 0.2, 25.0, 3.0)
    side = random.choice(SIDES, count)
    own_sides = random.random(count) < 0.2
    for d, (sign, y) in enumerate([(-1, 0), (-1, 20), (1, 0), (1, -20)]):
        rows[:, 3 * d] = sign * radius + random.normal(0, 1, count) * spread
        rows[:, 3 * d + 1] = y + random.normal(0, 1, count) * spread
        rows[:, 3 * d + 2] = np.where(own_sides, random.choice(SIDES, count), side)
    # Whole numbers too: edges that meet exactly are what the checks' tolerances are for.
    whole = random.random(count) < 0.3
    rows[whole] = np.round(rows[whole])
    odd = random.random((count, 4)) < 0.05
    rows[:, 2::3][odd] = random.uniform(5, 60, odd.sum())
    rows[:, 2::3][random.random((count, 4)) < 0.05] = math.nan
    far = random.random(count) < 0.05
    rows[far, 6] += 150
    across = random.random(count) < 0.03
    rows[across, 0] = 5
    return rows
