#!/usr/bin/env python3
"""Draws the settings gear (Atlas/UI/Gear.png): a white eight-toothed wheel with a dark outline
on a transparent ground, 128 x 128, supersampled. Standard library only; the PNG is committed,
so only a change of look needs it."""
import math
import os

import raster

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "assets", "Resources", "Atlas", "UI", "Gear.png")
SIZE = 128
SS = 4
INK = (30, 28, 40)
WHITE = (255, 255, 255)
TEETH = 8
OUTER, INNER, HOLE, LINE = 58.0, 44.0, 17.0, 7.0


def rim(theta):
    """The wheel's radius at an angle: teeth with slanted flanks between the two radii."""
    phase = (theta * TEETH / (2 * math.pi)) % 1.0
    d = abs(phase - 0.5) * 2  # 0 at a tooth's middle, 1 between teeth
    t = min(max((d - 0.35) / 0.25, 0.0), 1.0)
    return OUTER + (INNER - OUTER) * t


def sample(x, y):
    dx, dy = x - SIZE / 2, y - SIZE / 2
    r = math.hypot(dx, dy)
    edge = rim(math.atan2(dy, dx))
    if r > edge or r < HOLE:
        return None
    if r > edge - LINE or r < HOLE + LINE:
        return INK
    return WHITE


def main():
    raster.draw(sample, SIZE, SS, OUT)


if __name__ == "__main__":
    main()
