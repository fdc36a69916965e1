"""Bad input raises ValueError naming the row and the column, with kfaktor-calc's words; a
verdict other than ok is data."""

import math
import re

import numpy as np
import pytest

import kfaktor
from conftest import COLUMNS, calc_error

GOOD = [-100, 0, 30, -100, 20, 30, 100, 0, 30, 100, -20, 30]


def rows_with(row, column, value, count=5):
    rows = np.tile(np.array(GOOD, dtype=float), (count, 1))
    rows[row, COLUMNS.index(column)] = value
    return rows


@pytest.mark.parametrize("row,column,value,text", [
    (0, "at_x", math.inf, "inf"),
    (3, "br_y", -math.inf, "-inf"),
    (4, "bt_x", math.nan, "nan"),
    (2, "ar_side", math.inf, "inf"),
    (1, "bt_side", 0.0, "0"),
    (2, "br_side", -25.0, "-25"),
])
def test_a_bad_field_names_its_row_and_column_as_kfaktor_calc_does(row, column, value, text):
    rows = rows_with(row, column, value)
    with pytest.raises(ValueError) as error:
        kfaktor.compute(rows)
    header = ",".join(COLUMNS)
    lines = [",".join(text if c == column and r == row else repr(float(v))
                      for c, v in zip(COLUMNS, rows[r])) for r in range(len(rows))]
    theirs = calc_error("--csv", "-", stdin=header + "\n" + "\n".join(lines) + "\n")
    # kfaktor-calc counts rows from 1 and names the line; Python counts from 0.
    calc_place = f"input: row {row + 1} (line {row + 2}), "
    assert theirs.startswith(calc_place)
    assert str(error.value) == f"row {row}, " + theirs[len(calc_place):]
    for call in [lambda r: kfaktor.photons(r, 10), lambda r: kfaktor.compute(dict(zip(COLUMNS, r.T)))]:
        with pytest.raises(ValueError, match="^" + re.escape(str(error.value)) + "$"):
            call(rows)


def test_the_first_bad_field_is_named():
    rows = rows_with(3, "br_x", math.nan)
    rows[3, 1] = math.inf
    rows[4, 0] = math.inf
    with pytest.raises(ValueError, match=r"^row 3, column at_y: "):
        kfaktor.compute(rows, threads=2)


@pytest.mark.parametrize("placements,message", [
    (np.zeros((4, 11)), r"shape \(N, 12\).*this one has the shape \(4, 11\)$"),
    (np.zeros(12), r"this one has the shape \(12,\)$"),
    (np.zeros((2, 12, 1)), r"this one has the shape \(2, 12, 1\)$"),
    ([["a"] * 12], r"^placements cannot be read as numbers$"),
    ({name: [0.0] for name in COLUMNS if name != "bt_y"},
     r"^column bt_y: missing; the placements need at_x, at_y, ar_x"),
    ({**{name: [0.0, 1.0] for name in COLUMNS}, "ar_y": [0.0]},
     r"^column ar_y has 1 rows, column at_x 2$"),
    ({**{name: [0.0] for name in COLUMNS}, "at_x": [[0.0]]},
     r"^column at_x must be one-dimensional; it has the shape \(1, 1\)$"),
    ({**{name: [0.0] for name in COLUMNS}, "br_side": ["thirty"]},
     r"^column br_side cannot be read as numbers$"),
])
def test_a_wrong_shape_or_column(placements, message):
    with pytest.raises(ValueError, match=message):
        kfaktor.compute(placements)


@pytest.mark.parametrize("call,message", [
    (lambda: kfaktor.compute([GOOD], light="ring"), r"^unknown profile 'ring'; the profiles are"),
    (lambda: kfaktor.compute([GOOD], light="gauss:200:0"), r"^FWHM must be greater than 0$"),
    (lambda: kfaktor.compute([GOOD], messages="fr"),
     r"^messages 'fr': the languages are en and de$"),
    (lambda: kfaktor.compute([GOOD], threads=0), r"^threads must be a whole number"),
    (lambda: kfaktor.compute([GOOD], pair_spread=-1), r"^pair_spread must be a finite number"),
    (lambda: kfaktor.compute([GOOD], pair_spread=math.nan), r"^pair_spread must be a finite"),
    (lambda: kfaktor.photons([GOOD], 0), r"^pairs: the number of photon pairs must be a whole"),
    (lambda: kfaktor.photons([GOOD], 1.5), r"^pairs: the number of photon pairs must be"),
    (lambda: kfaktor.photons([GOOD], 1e10 + 1), r"^pairs: the number of photon pairs must be"),
    (lambda: kfaktor.photons([GOOD], "many"), r"^pairs: the number of photon pairs must be"),
    (lambda: kfaktor.photons([GOOD], 10, seed=-1), r"^seed: the seed must be a whole number"),
    (lambda: kfaktor.photons([GOOD], 10, seed=2**64), r"^seed: the seed must be a whole number"),
    (lambda: kfaktor.photons([GOOD], 10, seed=1.0), r"^seed: the seed must be a whole number"),
    (lambda: kfaktor.compute_one((0, 0), (0, 0, 30, 1), (0, 0), (0, 0)),
     r"^ar: expected \(x, y\) or \(x, y, side\)$"),
    (lambda: kfaktor.compute_one((0, 0), (0, 0), "0,0", (0, 0)),
     r"^bt: expected \(x, y\) or \(x, y, side\)$"),
    (lambda: kfaktor.compute_one((0, 0), (0, 0), (0, 0), (0, "y")),
     r"^br: expected \(x, y\) or \(x, y, side\)$"),
    (lambda: kfaktor.compute_one((-100, 0), (-100, 20, -1), (100, 0), (100, -20)),
     r"^column ar_side: the side must be greater than 0$"),
])
def test_a_bad_argument(call, message):
    with pytest.raises(ValueError, match=message):
        call()


def test_what_kfaktor_calc_says_of_pairs_and_seeds():
    placement = ["at=-100,0", "ar=-100,20", "bt=100,0", "br=100,-20"]
    with pytest.raises(ValueError) as pairs:
        kfaktor.photons([GOOD], 0)
    assert calc_error("--photons", "0", *placement) == "--photons 0: " + str(pairs.value)[7:]
    with pytest.raises(ValueError) as seed:
        kfaktor.photons([GOOD], 10, seed=-1)
    assert calc_error("--photons", "10", "--seed", "-1", *placement) == \
        "--seed -1: " + str(seed.value)[6:]


@pytest.mark.parametrize("kwargs,option,message", [
    ({"sigma": -1.0}, ["--tolerance", "-1"], "a tolerance must be a number of at least 0"),
    ({"sigma": 1.0, "axis": -0.5}, ["--tolerance", "1:-0.5"],
     "a tolerance must be a number of at least 0"),
    ({"sigma": 1.0, "draws": 0}, ["--tolerance", "1", "--draws", "0"],
     "the number of draws must be a whole number from 1 to 1e7"),
    ({"sigma": 1.0, "draws": 2.5}, ["--tolerance", "1", "--draws", "2.5"],
     "the number of draws must be a whole number from 1 to 1e7"),
    ({"sigma": 1.0, "target": 1.5}, ["--tolerance", "1", "--target", "1.5"],
     "KMIN must be a number from -1 to 1"),
    ({"sigma": 1.0, "target": (0.5, 1.0)}, ["--tolerance", "1", "--target", "0.5:1"],
     "CONF must be a number between 0 and 1, both excluded"),
])
def test_what_kfaktor_calc_says_of_a_budget(kwargs, option, message):
    placement = ["at=-100,0", "ar=-100,20", "bt=100,0", "br=100,-20"]
    with pytest.raises(ValueError) as error:
        kfaktor.budget([GOOD], **kwargs)
    assert str(error.value).endswith(": " + message)
    assert calc_error(*option, *placement).endswith(": " + message)


@pytest.mark.parametrize("kwargs,match", [
    ({"sigma": float("inf")}, "at least 0"),
    ({"sigma": 0.0, "axis": 1.0, "target": 0.5}, "sigma above 0"),
    ({"sigma": 1.0, "target": (0.5,)}, "KMIN or \\(KMIN, CONF\\)"),
    ({"sigma": 1.0, "target": "high"}, "KMIN or \\(KMIN, CONF\\)"),
])
def test_budget_arguments_it_refuses(kwargs, match):
    with pytest.raises(ValueError, match=match):
        kfaktor.budget([GOOD], **kwargs)


def test_a_failed_check_is_data():
    rows = np.array([GOOD, GOOD, GOOD], dtype=float)
    rows[1, 6] = 300  # Bob's transmitted detector away from the others
    rows[2, 0] = 5  # at reaches across the centre line
    result = kfaktor.compute(rows, messages="de")
    assert result["verdict"].tolist() == ["ok", "bob-no-overlap", "out-of-range"]
    assert result["message"].tolist() == [
        "", "Strahlteilerverhältnis bei Bob nicht einstellbar (Kein Überlapp)",
        "Alice Transmittiert außerhalb des erlaubten Bereiches"]
    # The shares where the computation ran, K only where every check passed, nothing out of range.
    assert result["k"][0] == pytest.approx(0.8) and np.isnan(result["k"][1:]).all()
    assert result["ubr"][1] == 1.0 and np.isnan(result["p00"][1])
    assert all(np.isnan(result[name][2]) for name in ["uat", "p00", "k", "light"])
