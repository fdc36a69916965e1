"""Every form of placements gives the same rows; threads and one-placement calls change
nothing."""

import math

import numpy as np
import pandas
import pytest

import kfaktor
from conftest import COLUMNS, assert_same_bits, placements

SIDE_COLUMNS = [name for name in COLUMNS if name.endswith("_side")]


def assert_same_results(ours, theirs):
    assert list(ours) == list(theirs)
    for name, column in ours.items():
        if column.dtype == object:
            assert column.tolist() == theirs[name].tolist(), name
        else:
            assert_same_bits(column, theirs[name], name)


@pytest.fixture(scope="module")
def rows():
    return placements(2000, 200, seed=5)


@pytest.fixture(scope="module")
def expected(rows):
    return kfaktor.compute(rows, light="gauss", messages="en")


@pytest.mark.parametrize("form", [
    lambda rows: np.asfortranarray(rows),
    lambda rows: np.hstack([rows, rows])[:, :12],  # rows apart in memory
    lambda rows: rows[::-1][::-1],  # negative strides
    lambda rows: rows.tolist(),
    lambda rows: {name: rows[:, c] for c, name in enumerate(COLUMNS)},
    lambda rows: {name: rows[:, c].tolist() for c, name in reversed(list(enumerate(COLUMNS)))},
    lambda rows: {**{name: rows[:, c] for c, name in enumerate(COLUMNS)}, "note": ["x"] * len(rows)},
])
def test_every_form_of_the_placements(rows, expected, form):
    assert_same_results(kfaktor.compute(form(rows), light="gauss", messages="en"), expected)


def test_a_side_left_out_or_nan_is_30(rows):
    whole = rows.copy()
    whole[:, 2::3] = 30
    expected = kfaktor.compute(whole)
    without = {name: rows[:, c] for c, name in enumerate(COLUMNS) if name not in SIDE_COLUMNS}
    assert_same_results(kfaktor.compute(without), expected)
    nan_sides = rows.copy()
    nan_sides[:, 2::3] = math.nan
    assert_same_results(kfaktor.compute(nan_sides), expected)


def test_whole_numbers_of_any_type():
    rows = np.array([[-100, 0, 30, -100, 20, 30, 100, 0, 30, 100, -20, 30]] * 3)
    assert rows.dtype != np.float64
    assert_same_results(kfaktor.compute(rows), kfaktor.compute(rows.astype(np.float64)))
    assert_same_results(kfaktor.compute(rows.astype(np.float32)), kfaktor.compute(rows * 1.0))


def test_no_rows():
    result = kfaktor.compute(np.empty((0, 12)), messages="de")
    assert all(len(column) == 0 for column in result.values())
    assert len(kfaktor.photons({name: [] for name in COLUMNS}, 5)["n00"]) == 0


def test_a_data_frame_in_and_out(rows, expected):
    frame = pandas.DataFrame(rows, columns=COLUMNS)
    frame["label"] = "run 1"
    result = kfaktor.compute(frame, light="gauss", messages="en")
    assert_same_results(result, expected)
    table = pandas.DataFrame(result)
    assert list(table.columns) == list(expected)
    assert table["verdict"].iloc[0] == expected["verdict"][0]
    assert (table["k"].to_numpy() == result["k"])[~np.isnan(result["k"])].all()


@pytest.mark.parametrize("light", ["uniform", "gauss:200:30"])
def test_any_number_of_threads_gives_the_same_results(rows, light):
    one = kfaktor.compute(rows, light=light, threads=1)
    for threads in [2, 3, 16]:
        assert_same_results(kfaktor.compute(rows, light=light, threads=threads), one)
    counts = kfaktor.photons(rows[:300], 3000, seed=9, light=light, threads=1)
    assert_same_results(kfaktor.photons(rows[:300], 3000, seed=9, light=light, threads=3), counts)
    # A placement's pairs in several blocks, which the threads share.
    blocks = kfaktor.photons(rows[:2], 2_200_000, light=light, threads=1)
    assert_same_results(kfaktor.photons(rows[:2], 2_200_000, light=light, threads=2), blocks)


def test_one_placement_is_a_row_of_many(rows, expected):
    for i in [0, 1, 17, 500]:
        one = kfaktor.compute_one(*(tuple(rows[i, 3 * d:3 * d + 3]) for d in range(4)),
                                  light="gauss", messages="en")
        assert one._fields == tuple(expected)
        for name in expected:
            value = getattr(one, name)
            if isinstance(value, str):
                assert value == expected[name][i]
            else:
                assert type(value) is float
                assert_same_bits(np.array([value]), expected[name][i:i + 1], name)


def test_one_placement_with_sides_left_out():
    one = kfaktor.compute_one((-100, 0), [-100, 20], np.array([100, 0]), (100, -20, math.nan))
    assert one == kfaktor.compute_one((-100, 0, 30), (-100, 20, 30), (100, 0, 30), (100, -20, 30))
    assert one.verdict == "ok" and one.message is None
    assert one.k == pytest.approx(0.8) and one.uatar == pytest.approx(0.2)
