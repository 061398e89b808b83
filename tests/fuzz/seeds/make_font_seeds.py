#!/usr/bin/env python3
"""Writes small TrueType fonts for the font fuzz target's seed corpus (tests/fuzz/corpus/font):
a line glyph, a curved one and a composite, with a format 4 or a format 12 character map and
short or long glyph offsets. The shipped fonts are too big to mutate quickly."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "corpus", "font")


def simple(points, ends):
    """points: (x, y, on_curve); ends: last point index of each contour."""
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    data = struct.pack(">hhhhh", len(ends), min(xs), min(ys), max(xs), max(ys))
    data += b"".join(struct.pack(">H", e) for e in ends) + struct.pack(">H", 0)
    data += bytes(1 if p[2] else 0 for p in points)
    px = py = 0
    for x, _, _ in points:
        data += struct.pack(">h", x - px)
        px = x
    for _, y, _ in points:
        data += struct.pack(">h", y - py)
        py = y
    return data


def composite(parts):
    """parts: (glyph, dx, dy, scale or None)."""
    data = struct.pack(">hhhhh", -1, 0, 0, 1000, 700)
    for i, (glyph, dx, dy, scale) in enumerate(parts):
        flags = 1 | 2 | (0x20 if i + 1 < len(parts) else 0) | (8 if scale else 0)
        data += struct.pack(">HHhh", flags, glyph, dx, dy)
        if scale:
            data += struct.pack(">h", int(scale * 16384))
    return data


def cmap4(mapping):
    segs = sorted(mapping.items()) + [(0xFFFF, 0)]
    n = len(segs)
    ends = b"".join(struct.pack(">H", c) for c, _ in segs)
    starts = b"".join(struct.pack(">H", c) for c, _ in segs)
    deltas = b"".join(struct.pack(">H", (g - c) & 0xFFFF if c != 0xFFFF else 1) for c, g in segs)
    ranges = b"\0\0" * n
    body = struct.pack(">HHHH", 2 * n, 2, 0, 0) + ends + b"\0\0" + starts + deltas + ranges
    sub = struct.pack(">HHH", 4, 6 + len(body), 0) + body
    return struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub


def cmap12(mapping):
    groups = b"".join(struct.pack(">III", c, c, g) for c, g in sorted(mapping.items()))
    sub = struct.pack(">HHIII", 12, 0, 16 + len(groups), 0, len(mapping)) + groups
    return struct.pack(">HHHHI", 0, 1, 3, 10, 12) + sub


def font(glyphs, cmap, long_offsets):
    glyf = b""
    offsets = []
    for g in glyphs:
        offsets.append(len(glyf))
        glyf += g + (b"\0" if len(g) % 2 else b"")
    offsets.append(len(glyf))
    if long_offsets:
        loca = b"".join(struct.pack(">I", o) for o in offsets)
    else:
        loca = b"".join(struct.pack(">H", o // 2) for o in offsets)
    head = struct.pack(">IIIIHH", 0x10000, 0x10000, 0, 0x5F0F3CF5, 0, 1000) + b"\0" * 16
    head += struct.pack(">hhhhHHhhh", 0, -200, 1000, 800, 0, 8, 2, 1 if long_offsets else 0, 0)
    hhea = struct.pack(">Ihhh", 0x10000, 800, -200, 0) + struct.pack(">Hhhhhhh", 1000, 0, 0, 1000, 1, 0, 0)
    hhea += b"\0" * 8 + struct.pack(">hH", 0, len(glyphs))
    maxp = struct.pack(">IH", 0x5000, len(glyphs))
    hmtx = b"".join(struct.pack(">Hh", 1000, 0) for _ in glyphs)
    tables = sorted({"cmap": cmap, "glyf": glyf, "head": head, "hhea": hhea, "hmtx": hmtx, "loca": loca,
                     "maxp": maxp}.items())
    out = struct.pack(">IHHHH", 0x10000, len(tables), 0, 0, 0)
    offset = 12 + 16 * len(tables)
    body = b""
    for tag, data in tables:
        out += struct.pack(">4sIII", tag.encode(), 0, offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    return out + body


def main():
    triangle = simple([(0, 0, 1), (500, 700, 1), (1000, 0, 1)], [2])
    diamond = simple([(500, 0, 0), (1000, 350, 0), (500, 700, 0), (0, 350, 0)], [3])
    two = simple([(0, 0, 1), (400, 0, 1), (200, 300, 1), (600, 0, 1), (1000, 0, 0), (800, 300, 1)], [2, 5])
    glyphs = [b"", triangle, diamond, two, composite([(1, 0, 0, None), (2, 100, 0, 0.5)])]
    mapping = {ord("A"): 1, ord("o"): 2, ord("2"): 3, ord("B"): 4, 0xE9: 4}
    os.makedirs(OUT, exist_ok=True)
    for name, data in {"small-cmap4.ttf": font(glyphs, cmap4(mapping), False),
                       "small-cmap12-long.ttf": font(glyphs, cmap12(mapping), True)}.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
