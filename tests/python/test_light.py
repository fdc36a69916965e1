"""kfaktor.Light: kfaktor-calc's light, its text form, rules and messages."""

import pickle
import re

import pytest

import kfaktor
from conftest import calc_error

PLACEMENT = ["at=-200,0", "ar=-200,20", "bt=200,0", "br=200,-20"]


@pytest.mark.parametrize("light,text,shape,numbers", [
    (kfaktor.Light(), "uniform", "uniform", {}),
    (kfaktor.Light.uniform(), "uniform", "uniform", {}),
    (kfaktor.Light.annulus(), "annulus:185:215", "annulus", {"inner": 185, "outer": 215}),
    (kfaktor.Light.annulus(inner=0, outer=0.5), "annulus:0:0.5", "annulus",
     {"inner": 0, "outer": 0.5}),
    (kfaktor.Light.gauss(), "gauss:200:30", "gauss", {"radius": 200, "fwhm": 30}),
    (kfaktor.Light.gauss(radius=150.25, fwhm=1e-3), "gauss:150.25:0.001", "gauss",
     {"radius": 150.25, "fwhm": 1e-3}),
    (kfaktor.Light.parse("gauss"), "gauss:200:30", "gauss", {"radius": 200, "fwhm": 30}),
    (kfaktor.Light("annulus:+1.50:2e1"), "annulus:1.5:20", "annulus", {"inner": 1.5, "outer": 20}),
])
def test_light_and_its_text(light, text, shape, numbers):
    assert str(light) == text
    assert repr(light) == f"kfaktor.Light('{text}')"
    assert light.shape == shape
    for name in ["inner", "outer", "radius", "fwhm"]:
        assert getattr(light, name) == numbers.get(name)
    assert kfaktor.Light.parse(text) == light
    assert hash(kfaktor.Light.parse(text)) == hash(light)
    assert pickle.loads(pickle.dumps(light)) == light


def test_lights_differ_by_shape_and_numbers():
    lights = [kfaktor.Light(), kfaktor.Light.annulus(), kfaktor.Light.annulus(185, 216),
              kfaktor.Light.gauss(), kfaktor.Light.gauss(185, 215)]
    assert len(set(lights)) == len(lights)
    assert kfaktor.Light.gauss() != "gauss:200:30"


@pytest.mark.parametrize("text", [
    "", "ring", "Gauss", "uniform:1:2", "annulus:1", "annulus:1:2:3", "gauss:200",
    "annulus:-1:5", "annulus:5:5", "annulus:6:5", "gauss:-1:30", "gauss:200:0", "gauss:200:-3",
    "gauss:x:30", "annulus:1:inf", "gauss:nan:30", "annulus:1:1e999",
])
def test_refused_as_kfaktor_calc_refuses_it(text):
    with pytest.raises(ValueError) as error:
        kfaktor.Light.parse(text)
    assert f"--ring {text}: {error.value}" == calc_error("--ring", text, *PLACEMENT)
    with pytest.raises(ValueError, match="^" + re.escape(str(error.value)) + "$"):
        kfaktor.Light(text)


@pytest.mark.parametrize("make,message", [
    (lambda: kfaktor.Light.annulus(200, 100), "INNER must be less than OUTER"),
    (lambda: kfaktor.Light.annulus(-1), "INNER must not be negative"),
    (lambda: kfaktor.Light.annulus(0, float("inf")), "OUTER 'inf' is not a finite number"),
    (lambda: kfaktor.Light.gauss(fwhm=0), "FWHM must be greater than 0"),
    (lambda: kfaktor.Light.gauss(radius=float("nan")), "RADIUS 'nan' is not a finite number"),
])
def test_numbers_meet_the_text_forms_rules(make, message):
    with pytest.raises(ValueError, match="^" + message + "$"):
        make()


def test_a_light_argument_is_a_light_its_text_or_none():
    placement = ((-200, 0), (-200, 20), (200, 0), (200, -20))
    by_text = kfaktor.compute_one(*placement, light="annulus")
    assert kfaktor.compute_one(*placement, light=kfaktor.Light.annulus()) == by_text
    assert kfaktor.compute_one(*placement, light=None) == kfaktor.compute_one(*placement)
    assert by_text.light != kfaktor.compute_one(*placement).light
    with pytest.raises(TypeError, match="light must be a kfaktor.Light"):
        kfaktor.compute_one(*placement, light=200)
