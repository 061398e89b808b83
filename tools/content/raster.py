"""Shared by the small icon drawers: supersamples a shape function into an RGBA picture and
writes it as a PNG with the standard library only."""
import os
import struct
import zlib


def png(pixels, size):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def draw(sample, size, supersample, out):
    """Writes a size x size picture to out; sample(x, y) gives an (r, g, b) colour or None."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(supersample):
                for sx in range(supersample):
                    c = sample(px + (sx + 0.5) / supersample, py + (sy + 0.5) / supersample)
                    if c:
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                        acc[3] += 1
            n = acc[3]
            row += [acc[0] // n, acc[1] // n, acc[2] // n, n * 255 // (supersample * supersample)] if n else [0, 0, 0, 0]
        rows.append(row)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "wb") as f:
        f.write(png(rows, size))
