#!/usr/bin/env python3
"""Sweeps Bob's transmitted detector across the ring under the three lights and draws K.

    PYTHONPATH=build/python python3 docs/examples/sweep_lights.py [PICTURE]

The placement sits on the ring's outer edge, where the lights differ most: the uniform light
counts every overlap by its area, the annulus only what lies within 185 to 215 of the axis, the
Gaussian ring weighs it by its distance from 200. Where a check fails there is no K, and the
curve breaks off. The lower panel shows how much light the common region collects.
"""

import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt
import numpy as np

import kfaktor

picture = sys.argv[1] if len(sys.argv) > 1 else "sweep-lights.png"

# at, ar, bt, br: centre x, centre y and side of each detector.
placement = np.array([-215, 0, 30, -215, 20, 30, 215, 0, 30, 215, -20, 30], dtype=float)
bt_x = np.arange(195, 235.001, 0.05)
rows = np.tile(placement, (len(bt_x), 1))
rows[:, 6] = bt_x

lights = [kfaktor.Light.uniform(), kfaktor.Light.annulus(), kfaktor.Light.gauss()]
figure, (k_axes, light_axes) = plt.subplots(2, 1, sharex=True, figsize=(8, 6),
                                            gridspec_kw={"height_ratios": [2, 1]})
for light in lights:
    result = kfaktor.compute(rows, light=light)
    k_axes.plot(bt_x, result["k"], label=str(light))
    light_axes.plot(bt_x, result["light"], label=str(light))

k_axes.set_ylabel("K")
k_axes.set_title("at=-215,0 ar=-215,20 bt=x,0 br=215,-20, sides 30", fontsize=10)
k_axes.legend(title="light")
k_axes.grid(alpha=0.3)
light_axes.set_ylabel("light (share of peak)")
light_axes.set_xlabel("bt.x (scene units)")
light_axes.grid(alpha=0.3)
figure.tight_layout()
figure.savefig(picture, dpi=100)
print(f"{picture}: {len(bt_x)} placements under {len(lights)} lights")
