"""The module's numbers are kfaktor-calc's for the same rows, to the last bit."""

import numpy as np
import pytest

import kfaktor
from conftest import assert_same_bits, numbers, placements, run_calc

NUMBERS = ["uat", "uar", "uatar", "ubt", "ubr", "ubtbr", "p00", "p01", "p10", "p11", "k", "light"]
PHOTONS = ["n00", "n01", "n10", "n11", "k_sim", "k_sim_se", "k_sim_lo", "k_sim_hi", "yield"]
BUDGET = ["k", "dk_at_x", "dk_at_y", "dk_ar_x", "dk_ar_y", "dk_bt_x", "dk_bt_y", "dk_br_x",
          "dk_br_y", "dk_axis_x", "dk_axis_y", "k_sd_linear", "k_mean", "k_sd", "k_q025", "k_q50",
          "k_q975", "no_answer"]


@pytest.mark.parametrize("light,radius,count", [
    ("uniform", 100, 3000),
    ("annulus:185:215", 200, 1500),
    ("gauss:200:30", 200, 1500),
    ("gauss:150.5:12.25", 150, 600),
])
def test_compute_is_calc(light, radius, count):
    rows = placements(count, radius, seed=count)
    ours = kfaktor.compute(rows, light=light, messages="en")
    theirs = run_calc(rows, "--ring", light, "--columns", ",".join(NUMBERS + ["verdict", "message"]))
    assert list(ours) == NUMBERS + ["verdict", "message"]
    for name in NUMBERS:
        assert_same_bits(ours[name], numbers(theirs[name]), name)
    assert ours["verdict"].tolist() == theirs["verdict"]
    assert ours["message"].tolist() == theirs["message"]
    # The rows reach every kind of outcome, so that each is compared.
    assert theirs["verdict"].count("ok") > count // 4
    assert len(set(theirs["verdict"])) >= 6


def test_german_messages_are_calcs():
    rows = placements(800, 100, seed=7)
    ours = kfaktor.compute(rows, messages="de")
    theirs = run_calc(rows, "--lang", "de", "--columns", "verdict,message")
    assert ours["message"].tolist() == theirs["message"]
    assert "außerhalb" in " ".join(theirs["message"])


@pytest.mark.parametrize("light,seed", [("uniform", 1), ("gauss:200:30", 12345678901234567890)])
def test_photons_are_calcs(light, seed):
    rows = placements(300, 200 if light != "uniform" else 100, seed=3)
    ours = kfaktor.photons(rows, 2000, seed=seed, light=light)
    theirs = run_calc(rows, "--ring", light, "--photons", "2000", "--seed", str(seed),
                      "--columns", ",".join(PHOTONS + ["verdict"]))
    assert list(ours) == PHOTONS + ["verdict"]
    for name in PHOTONS:
        assert_same_bits(ours[name], numbers(theirs[name]), name)
    assert ours["verdict"].tolist() == theirs["verdict"]
    assert np.nansum(ours["n00"]) > 0



@pytest.mark.parametrize("light,spread", [("uniform", 2.0), ("gauss:200:30", 3.0),
                                          ("annulus:185:215", 10.0)])
def test_pair_spread_is_calcs(light, spread):
    rows = placements(40, 200 if light != "uniform" else 100, seed=9)
    ours = kfaktor.compute(rows, light=light, pair_spread=spread)
    ours.update(kfaktor.photons(rows, 3000, seed=2, light=light, pair_spread=spread))
    theirs = run_calc(rows, "--ring", light, "--pair-spread", str(spread), "--photons", "3000",
                      "--seed", "2", "--columns", ",".join(NUMBERS + PHOTONS + ["verdict"]))
    for name in NUMBERS + PHOTONS:
        assert_same_bits(ours[name], numbers(theirs[name]), name)
    assert ours["verdict"].tolist() == theirs["verdict"]
    # The spread moves K where K was given.
    plain = kfaktor.compute(rows, light=light)
    ok = ours["verdict"] == "ok"
    assert ok.sum() > 5
    assert not np.array_equal(ours["k"][ok], plain["k"][ok])
    # 0 is the computation without a spread, to the last bit.
    zero = kfaktor.compute(rows, light=light, pair_spread=0.0)
    for name in NUMBERS:
        assert_same_bits(zero[name], plain[name], name)


def test_photons_in_several_blocks_are_calcs():
    # More pairs than one block holds: each placement's pairs come from several streams.
    rows = placements(3, 200, seed=4)
    ours = kfaktor.photons(rows, 2_500_000, seed=5, light="annulus")
    theirs = run_calc(rows, "--ring", "annulus", "--photons", "2.5e6", "--seed", "5",
                      "--columns", ",".join(PHOTONS + ["verdict"]))
    for name in PHOTONS:
        assert_same_bits(ours[name], numbers(theirs[name]), name)
    assert np.nansum(ours["n00"] + ours["n11"]) > 0


def test_light_verdicts_are_calcs():
    # Under a narrow ring: a common region far outside it has no light; an overlap in the hole
    # of the ring as drawn has none either, while the rest of the areas is lit.
    rows = np.array([
        [-300, 0, 30, -300, 20, 30, 300, 0, 30, 300, -20, 30],
        [-190, 0, 30, -165, 0, 30, 190, 0, 30, 165, 0, 30],
        [-190, 0, 30, -190, 0, 30, 190, 0, 30, 165, 0, 30],
    ], dtype=float)
    ours = kfaktor.compute(rows, light="annulus:190:210", messages="en")
    theirs = run_calc(rows, "--ring", "annulus:190:210",
                      "--columns", ",".join(NUMBERS + ["verdict", "message"]))
    assert ours["verdict"].tolist() == theirs["verdict"]
    assert ours["message"].tolist() == theirs["message"]
    assert ours["verdict"].tolist() == ["no-light", "alice-no-overlap", "bob-no-overlap"]
    assert ours["message"][0] == "No light falls on the common region"
    assert ours["message"][1].endswith("(no light in the overlap)")
    assert ours["message"][2].endswith("(no light in the overlap)")
    assert ours["uat"][0] == 0 and ours["ubtbr"][0] == 0
    for name in NUMBERS:
        assert_same_bits(ours[name], numbers(theirs[name]), name)


@pytest.mark.parametrize("light,threads", [("uniform", 1), ("uniform", 3), ("gauss:200:30", 2)])
def test_budget_is_calcs(light, threads):
    # One row on several threads shares its draws among them, as kfaktor-calc does.
    rows = placements(40, 200 if light != "uniform" else 100, seed=11)
    if threads > 1:
        rows = rows[kfaktor.compute(rows, light=light)["verdict"] == "ok"][:1]
    ours = kfaktor.budget(rows, 0.4, axis=0.2, draws=500, seed=9, light=light,
                          target=(0.5, 0.9), threads=threads)
    theirs = run_calc(rows, "--ring", light, "--tolerance", "0.4:0.2", "--draws", "500",
                      "--seed", "9", "--target", "0.5:0.9", "--threads", "1",
                      "--columns", ",".join(BUDGET + ["tolerance_needed", "verdict"]))
    assert list(ours) == BUDGET + ["tolerance_needed", "verdict"]
    for name in BUDGET + ["tolerance_needed"]:
        assert_same_bits(ours[name], numbers(theirs[name]), name)
    assert ours["verdict"].tolist() == theirs["verdict"]
    assert np.isfinite(ours["k_sd"]).any()


def test_budget_without_target_has_no_tolerance_needed():
    rows = placements(3, 100, seed=2)
    ours = kfaktor.budget(rows, 0.5, draws=50)
    assert list(ours) == BUDGET + ["verdict"]
