#!/usr/bin/python3
"""The peer kfaktor-calc is measured against: the same work in vectorised numpy, written as a
physicist who knows numpy would write it, independently of the program's code.

    numpy_peer.py light PLACEMENTS.csv OUT.csv [--order N] [--ring RADIUS FWHM]
    numpy_peer.py photons PLACEMENTS.csv OUT.csv --pairs N [--seed S] [--ring RADIUS FWHM]

PLACEMENTS.csv has kfaktor-calc's input columns at_x, at_y, at_side, ..., br_side. `light`
writes the overlap shares, the joint probabilities and K under the Gaussian ring for every
placement; `photons` draws PAIRS photon pairs per placement and writes the coincidences by bits
and k_sim. The script prints the wall and CPU seconds its computation took, reading and writing
left out, as the last line on standard output: "WALL,CPU".

The light of a rectangle, the integral of exp(-(r - R)^2 / 2 sigma^2) over it, is a tensor
Gauss-Legendre rule of N x N points: the integrand is smooth and analytic on any rectangle away
from the axis. N = 10, the default, is the least that gives K within 1e-9 of kfaktor-calc's on
the benchmark's placements (2e-12; 8 gives 1.4e-9); 16, which one might take to be safe, gives
1e-15. calc_peers checks the accuracy on every run.
"""

import argparse
import time

import numpy as np

# Rectangles integrated at once; bounds the temporaries to about 100 MB.
CHUNK = 4000
PAIR_CHUNK = 1_000_000


def read_placements(path):
    data = np.loadtxt(path, delimiter=",", skiprows=1, ndmin=2)
    return data.reshape(-1, 4, 3)  # placement, detector (at, ar, bt, br), (x, y, side)


def rectangles(placements):
    """Each detector's active area as (left, top, right, bottom)."""
    x, y, half = placements[..., 0], placements[..., 1], placements[..., 2] / 2
    return np.stack([x - half, y - half, x + half, y + half], axis=-1)


def mirrored(r):
    """Bob's area carried to Alice's plane by the point reflection through the axis."""
    return np.stack([-r[..., 2], -r[..., 3], -r[..., 0], -r[..., 1]], axis=-1)


def intersect(a, b):
    return np.concatenate([np.maximum(a[..., :2], b[..., :2]), np.minimum(a[..., 2:], b[..., 2:])],
                          axis=-1)


def gauss_light(rects, radius, sigma, order):
    """The light of each rectangle (left, top, right, bottom); 0 for an empty one."""
    nodes, weights = np.polynomial.legendre.leggauss(order)
    width = rects[:, 2] - rects[:, 0]
    height = rects[:, 3] - rects[:, 1]
    full = (width > 0) & (height > 0)
    light = np.zeros(len(rects))
    r = rects[full]
    w, h = width[full], height[full]
    values = np.empty(len(r))
    for start in range(0, len(r), CHUNK):
        part = slice(start, start + CHUNK)
        xs = (r[part, 0] + r[part, 2])[:, None] / 2 + w[part, None] / 2 * nodes
        ys = (r[part, 1] + r[part, 3])[:, None] / 2 + h[part, None] / 2 * nodes
        distance = np.sqrt(xs[:, :, None] ** 2 + ys[:, None, :] ** 2)
        intensity = np.exp(-((distance - radius) ** 2) / (2 * sigma**2))
        values[part] = np.einsum("i,j,kij->k", weights, weights, intensity) * w[part] * h[part] / 4
    light[full] = values
    return light


def k_factor(placements, radius, sigma, order):
    """Shares, scaling factors, joint probabilities and K of every placement, by the model's
    formulas, every region measured by its light."""
    rect = rectangles(placements)
    at, ar = rect[:, 0], rect[:, 1]
    btm, brm = mirrored(rect[:, 2]), mirrored(rect[:, 3])
    i5 = intersect(at, ar)
    i8 = intersect(btm, brm)
    regions = [intersect(at, btm), intersect(ar, btm), intersect(at, brm), intersect(ar, brm),
               intersect(i5, btm), intersect(i5, brm), intersect(i8, at), intersect(i8, ar),
               intersect(i5, i8)]
    n = len(placements)
    light = gauss_light(np.concatenate(regions), radius, sigma, order).reshape(len(regions), n)
    i1, i2, i3, i4, i6, i7, i9, i10, q = light

    def piece(v):
        return np.maximum(v, 0.0)

    at_ar_bt, at_ar_br = piece(i6 - q), piece(i7 - q)
    ar_bt_br, at_bt_br = piece(i10 - q), piece(i9 - q)
    at_bt = piece(i1 - (at_ar_bt + at_bt_br + q))
    ar_bt = piece(i2 - (at_ar_bt + ar_bt_br + q))
    at_br = piece(i3 - (at_ar_br + at_bt_br + q))
    ar_br = piece(i4 - (at_ar_br + ar_bt_br + q))
    uat = at_bt + at_br + at_bt_br
    uar = ar_bt + ar_br + ar_bt_br
    uatar = at_ar_bt + at_ar_br + q
    ubt = at_bt + ar_bt + at_ar_bt
    ubr = at_br + ar_br + at_ar_br
    ubtbr = at_bt_br + ar_bt_br + q
    ta = uat + uar + uatar
    tb = ubt + ubr + ubtbr
    with np.errstate(divide="ignore", invalid="ignore"):
        s_a = np.where(uatar > 0, (ta / 2 - uat) / uatar, 0.0)
        s_b = np.where(ubtbr > 0, (tb / 2 - ubt) / ubtbr, 0.0)
        c_a, c_b = 1 - s_a, 1 - s_b
        p00 = (at_bt + at_ar_bt * s_a + at_bt_br * s_b + q * s_a * s_b) / ta
        p01 = (at_br + at_ar_br * s_a + at_bt_br * c_b + q * s_a * c_b) / ta
        p10 = (ar_bt + at_ar_bt * c_a + ar_bt_br * s_b + q * c_a * s_b) / ta
        p11 = (ar_br + at_ar_br * c_a + ar_bt_br * c_b + q * c_a * c_b) / ta
        k = (p00 + p11 - p01 - p10) / (p00 + p01 + p10 + p11)
        return {"uat": uat / ta, "uar": uar / ta, "uatar": uatar / ta, "ubt": ubt / tb,
                "ubr": ubr / tb, "ubtbr": ubtbr / tb, "p00": p00, "p01": p01, "p10": p10,
                "p11": p11, "k": k, "s_a": s_a, "s_b": s_b}


def ring_radii(rng, count, radius, sigma):
    """Radii with density proportional to r exp(-(r - R)^2 / 2 sigma^2): normal proposals kept
    with probability r / (R + 8 sigma), beyond which the ring has no light worth drawing."""
    out = np.empty(0)
    top = radius + 8 * sigma
    while len(out) < count:
        r = rng.normal(radius, sigma, int((count - len(out)) * 1.5) + 100)
        keep = (r > 0) & (rng.uniform(0, top, len(r)) < r)
        out = np.concatenate([out, r[keep]])
    return out[:count]


def inside(rect, x, y):
    return (rect[0] <= x) & (x < rect[2]) & (rect[1] <= y) & (y < rect[3])


def photons(placement, pairs, rng, radius, sigma, s_a, s_b):
    """Counts n00, n01, n10, n11 of pairs emitted pairs for one placement."""
    at, ar, bt, br = rectangles(placement)
    counts = np.zeros(4, dtype=np.int64)
    for start in range(0, pairs, PAIR_CHUNK):
        m = min(PAIR_CHUNK, pairs - start)
        r = ring_radii(rng, m, radius, sigma)
        angle = rng.uniform(0, 2 * np.pi, m)
        x, y = r * np.cos(angle), r * np.sin(angle)
        in_at, in_ar = inside(at, x, y), inside(ar, x, y)
        in_bt, in_br = inside(bt, -x, -y), inside(br, -x, -y)
        hit = (in_at | in_ar) & (in_bt | in_br)
        # Either photon of a pair may reach Alice: the other order where the first misses.
        at2, ar2 = inside(at, -x, -y), inside(ar, -x, -y)
        bt2, br2 = inside(bt, x, y), inside(br, x, y)
        swap = ~hit & (at2 | ar2) & (bt2 | br2)
        in_at, in_ar = np.where(swap, at2, in_at), np.where(swap, ar2, in_ar)
        in_bt, in_br = np.where(swap, bt2, in_bt), np.where(swap, br2, in_br)
        hit |= swap
        # Where a side's two detectors overlap its beam splitter picks the bit.
        alice = np.where(in_at & in_ar, rng.uniform(size=m) >= s_a, ~in_at)
        bob = np.where(in_bt & in_br, rng.uniform(size=m) >= s_b, ~in_bt)
        counts += np.bincount(2 * alice[hit] + bob[hit], minlength=4)
    return counts


def main():
    parser = argparse.ArgumentParser(description="kfaktor-calc's work in numpy")
    parser.add_argument("mode", choices=["light", "photons"])
    parser.add_argument("placements")
    parser.add_argument("output")
    parser.add_argument("--order", type=int, default=10)
    parser.add_argument("--pairs", type=float, default=0)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--ring", type=float, nargs=2, default=[200.0, 30.0])
    arguments = parser.parse_args()
    radius, fwhm = arguments.ring
    sigma = fwhm / (2 * np.sqrt(2 * np.log(2)))
    placements = read_placements(arguments.placements)

    start, start_cpu = time.perf_counter(), time.process_time()
    result = k_factor(placements, radius, sigma, arguments.order)
    if arguments.mode == "photons":
        rng = np.random.default_rng(arguments.seed)
        pairs = int(arguments.pairs)
        counts = np.array([photons(p, pairs, rng, radius, sigma, sa, sb)
                           for p, sa, sb in zip(placements, result["s_a"], result["s_b"])])
        n = counts.sum(axis=1)
        with np.errstate(divide="ignore", invalid="ignore"):
            k_sim = (counts[:, 0] + counts[:, 3] - counts[:, 1] - counts[:, 2]) / n
        columns = {"n00": counts[:, 0], "n01": counts[:, 1], "n10": counts[:, 2],
                   "n11": counts[:, 3], "k_sim": k_sim}
    else:
        columns = {name: result[name] for name in
                   ("uat", "uar", "uatar", "ubt", "ubr", "ubtbr", "p00", "p01", "p10", "p11", "k")}
    seconds, cpu = time.perf_counter() - start, time.process_time() - start_cpu

    np.savetxt(arguments.output, np.column_stack(list(columns.values())), delimiter=",",
               header=",".join(columns), comments="", fmt="%.17g")
    print(f"{seconds:.6f},{cpu:.6f}")


if __name__ == "__main__":
    main()
