"""The K-factor of detector placements on numpy arrays.

kfaktor-calc's computation for Python: each function takes many placements at once, as an array
of shape (N, 12) or a mapping of column names to arrays such as a pandas DataFrame, and returns a
dict of column names to numpy arrays, which pandas.DataFrame takes as it is. The numbers are
kfaktor-calc's for the same rows, bit for bit. The work runs without the GIL, on every core the
process may use for large N, with the same results for any number of threads.

The placement columns, in this order: at_x, at_y, at_side, ar_x, ar_y, ar_side, bt_x, bt_y,
bt_side, br_x, br_y, br_side; x and y are a detector's centre, side the side of its square
active area. A side left out, or NaN, is 30. Rows count from 0.
"""

from typing import Any, Literal, Mapping, NamedTuple, Optional, Sequence, Union

import numpy
import numpy.typing

Placements = Union[numpy.typing.ArrayLike, Mapping[str, numpy.typing.ArrayLike]]
Detector = Union[tuple[float, float], tuple[float, float, float], Sequence[float]]
LightArgument = Union["Light", str, None]
Language = Literal["en", "de"]

class Light:
    """How bright the cone's cross-section is at distance r from its axis; peak 1.

    Light() and Light.uniform() are the plane model, every region counted by its area;
    Light.annulus(inner, outer) lights inner <= r <= outer fully and nothing else;
    Light.gauss(radius, fwhm) falls off as a Gaussian of r around radius with the full width at
    half maximum fwhm. Light(text) and Light.parse(text) read the text form kfaktor-calc's
    --ring takes, and str() gives it back: "uniform", "annulus:185:215", "gauss:200:30".

    Raises ValueError, with kfaktor-calc's message, for what --ring refuses.
    """

    def __init__(self, text: str = "uniform") -> None:
        """The light of a text form such as "gauss:200:30"; the uniform light without."""
    @staticmethod
    def uniform() -> Light:
        """The plane model: every region counts with its area."""
    @staticmethod
    def annulus(inner: float = 185.0, outer: float = 215.0) -> Light:
        """Full light for inner <= r <= outer, none elsewhere; 0 <= inner < outer."""
    @staticmethod
    def gauss(radius: float = 200.0, fwhm: float = 30.0) -> Light:
        """Light falling off as a Gaussian of r around radius, fwhm its full width at half
        maximum; radius >= 0, fwhm > 0."""
    @staticmethod
    def parse(text: str) -> Light:
        """Reads the text form kfaktor-calc's --ring takes: uniform, annulus[:INNER:OUTER] or
        gauss[:RADIUS:FWHM]."""
    @property
    def shape(self) -> Literal["uniform", "annulus", "gauss"]:
        """"uniform", "annulus" or "gauss"."""
    @property
    def inner(self) -> Optional[float]:
        """The annulus's inner edge; None for the other shapes."""
    @property
    def outer(self) -> Optional[float]:
        """The annulus's outer edge; None for the other shapes."""
    @property
    def radius(self) -> Optional[float]:
        """The Gaussian ring's radius; None for the other shapes."""
    @property
    def fwhm(self) -> Optional[float]:
        """The Gaussian ring's full width at half maximum; None for the other shapes."""
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...

class Result(NamedTuple):
    """The results of one placement, as compute_one() gives them."""

    uat: float
    uar: float
    uatar: float
    ubt: float
    ubr: float
    ubtbr: float
    p00: float
    p01: float
    p10: float
    p11: float
    k: float
    light: float
    verdict: str
    message: Optional[str]

def compute(
    placements: Placements,
    light: LightArgument = None,
    pair_spread: float = 0.0,
    messages: Optional[Language] = None,
    *,
    threads: Optional[int] = None,
) -> dict[str, numpy.ndarray]:
    """The K-factor of every placement, as kfaktor-calc computes it.

    placements: an array of shape (N, 12) in the order at_x, at_y, at_side, ar_x, ..., br_side,
        or a mapping of these names to one-dimensional arrays of one length, such as a pandas
        DataFrame (other columns are left alone). A side column left out, or a side of NaN, is
        30.
    light: a kfaktor.Light, its text form such as "gauss:200:30", or None for the uniform light.
    pair_spread: σ of the scatter of a pair's partners in scene units, as kfaktor-calc's
        --pair-spread: both photons move by half of a normal offset of that σ in x and in y.
        At least 0; 0, partners exactly opposite, by default.
    messages: None, "en" or "de": adds the column message in that language.
    threads: how many threads work on the rows; all cores the process may use when None. The
        results do not depend on it.

    Returns a dict of numpy arrays of length N: kfaktor-calc's result columns uat, uar, uatar,
    ubt, ubr, ubtbr, p00, p01, p10, p11, k and light as float64, NaN where kfaktor-calc leaves a
    field empty; verdict, kfaktor-calc's code of each row ("ok", "areas-differ", ...,
    "out-of-range"); and with messages the message of each row, empty for ok. A verdict other
    than ok is data, not an error.

    Raises ValueError, naming the row and the column, for a wrong shape, a missing column, a
    centre that is not finite or a side that is not a finite number greater than 0; and for an
    unknown light, language or thread count.
    """

def photons(
    placements: Placements,
    pairs: Union[int, float],
    seed: int = 1,
    light: LightArgument = None,
    pair_spread: float = 0.0,
    *,
    threads: Optional[int] = None,
) -> dict[str, numpy.ndarray]:
    """Photon pairs counted for every placement, as kfaktor-calc's --photons counts them.

    placements, light, pair_spread, threads: as for compute().
    pairs: the pairs drawn for each placement, a whole number from 1 to 1e10.
    seed: the draws' seed, a whole number from 0 to 2**64 - 1. Row i draws from kfaktor-calc's
        stream for row i, so the counts are kfaktor-calc's for the same rows and seed.

    Returns a dict of numpy arrays of length N: kfaktor-calc's photon columns n00, n01, n10, n11
    (the coincidences by bits, first digit Alice's), k_sim, k_sim_se, k_sim_lo and k_sim_hi
    (the 95 % Wilson interval of k_sim) and yield (coincidences per emitted pair), as float64,
    NaN where the computation did not get as far as the scaling factors the pairs need; and
    verdict, as compute() gives it.

    Raises ValueError as compute() does, and for pairs or a seed out of range.
    """

def compute_one(
    at: Detector,
    ar: Detector,
    bt: Detector,
    br: Detector,
    light: LightArgument = None,
    pair_spread: float = 0.0,
    messages: Optional[Language] = None,
) -> Result:
    """The K-factor of one placement.

    at, ar, bt, br: each detector as (x, y) or (x, y, side); side 30 when left out.
    light, pair_spread, messages: as for compute().

    Returns a kfaktor.Result, a named tuple with compute()'s columns as attributes: uat, ..., k
    and light as floats, verdict as a string, and message, a string with messages and None
    without.

    Raises ValueError as compute() does, naming the column.
    """

largest_tolerance: float
"""The largest tolerance budget() searches for a target."""

def budget(
    placements: Placements,
    sigma: float,
    axis: float = 0.0,
    draws: int = 10000,
    seed: int = 1,
    light: LightArgument = None,
    target: Union[float, tuple[float, float], None] = None,
    messages: Optional[Language] = None,
    *,
    threads: Optional[int] = None,
) -> dict[str, numpy.ndarray]:
    """The error budget of every placement, as kfaktor-calc's --tolerance gives it.

    Each of the eight centre coordinates moves by its own normal offset with standard deviation
    sigma, and the cone's axis by one with standard deviation axis in x and in y; sizes stay.

    placements, light, messages, threads: as for compute().
    sigma, axis: the tolerances in scene units, finite and at least 0.
    draws: the Monte Carlo's draws for each placement, a whole number from 1 to 1e7.
    seed: as for photons(). Row i draws from kfaktor-calc's stream for row i, so the figures
        are kfaktor-calc's for the same rows and seed.
    target: None, KMIN, or (KMIN, CONF): also search the largest sigma at which a share CONF
        (default 0.95) of the draws has K >= KMIN, the axis keeping its proportion to sigma.

    Returns a dict of numpy arrays of length N, float64 and NaN where a row has no K: k; the
    exact sensitivities dk_at_x, dk_at_y, ..., dk_br_y, dk_axis_x, dk_axis_y; the linear spread
    k_sd_linear; over the draws k_mean, k_sd, k_q025, k_q50, k_q975 and no_answer, the share of
    draws without K; with a target tolerance_needed, which is largest_tolerance when even that
    reaches the target and NaN when the placement itself misses it; and verdict, as compute()
    gives it.

    Raises ValueError as compute() does, and for a tolerance, draws, seed or target out of
    range.
    """
