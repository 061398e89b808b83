#!/usr/bin/env python3
"""Draws the guidance marker (Atlas/UI/Marker.png): a fat gold arrow pointing down with a dark
outline on a transparent ground, 128 x 128, supersampled. The HUD puts it over the next target,
or at the screen's edge turned towards it. Standard library only; the PNG is committed, so only
a change of look needs it."""
import math
import os

import raster

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "assets", "Resources", "Atlas", "UI", "Marker.png")
SIZE = 128
SS = 4
INK = (30, 28, 40)
GOLD = (255, 200, 40)
LINE = 7.0
# The arrow's outline, clockwise from the shaft's top left: shaft 36 wide, head 104 wide.
SHAPE = [(46, 8), (82, 8), (82, 62), (116, 62), (64, 120), (12, 62), (46, 62)]


def inside(x, y):
    n, hit = len(SHAPE), False
    for i in range(n):
        (x0, y0), (x1, y1) = SHAPE[i], SHAPE[(i + 1) % n]
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            hit = not hit
    return hit


def edge_distance(x, y):
    best = 1e9
    for i in range(len(SHAPE)):
        (x0, y0), (x1, y1) = SHAPE[i], SHAPE[(i + 1) % len(SHAPE)]
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        best = min(best, math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)))
    return best


def sample(x, y):
    if not inside(x, y):
        return None
    return INK if edge_distance(x, y) < LINE else GOLD


def main():
    raster.draw(sample, SIZE, SS, OUT)


if __name__ == "__main__":
    main()
