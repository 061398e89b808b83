#!/usr/bin/env python3
"""Draws the settings gear (Atlas/UI/Gear.png): a white eight-toothed wheel with a dark outline
on a transparent ground, 128 x 128, supersampled. Standard library only; the PNG is committed,
so only a change of look needs it."""
import math
import os
import struct
import zlib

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


def png(pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            acc = [0, 0, 0, 0]
            for sy in range(SS):
                for sx in range(SS):
                    c = sample(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS)
                    if c:
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                        acc[3] += 1
            n = acc[3]
            row += [acc[0] // n, acc[1] // n, acc[2] // n, n * 255 // (SS * SS)] if n else [0, 0, 0, 0]
        rows.append(row)
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "wb") as f:
        f.write(png(rows))


if __name__ == "__main__":
    main()
