#!/usr/bin/env python3
"""Draws the program's icon: a small map of rooms around a glowing orb.

Writes the window icon, data/icon.ico, and the desktop icons for the hicolor theme,
packaging/icons/<size>/tessaquorbine.png. Only the standard library: each size is drawn with 4x4
supersampling, stored as a PNG, and the small PNGs are packed into one ICO file. Run from anywhere;
it writes next to the repository root.
"""
import math
import struct
import zlib
from pathlib import Path

SIZES = (16, 32, 48, 64)
DESKTOP_SIZES = (16, 32, 48, 64, 128, 256)
SAMPLES = 4

NAVY = (16, 24, 48)
ROOM = (64, 150, 200)
ROOM_EDGE = (192, 223, 255)
ORB_CORE = (255, 211, 92)
ORB_RIM = (240, 80, 71)

# Rooms on a 5x5 map, as the randomizer might lay them out: 1 = room cell.
MAP = (
    "11110",
    "10011",
    "11011",
    "01001",
    "01111",
)


def colour_at(x, y):
    """Colour (r, g, b, a) at a point of the unit square, y downwards."""
    # Rounded dark tile.
    r = 0.16
    dx = max(abs(x - 0.5) - (0.5 - r), 0.0)
    dy = max(abs(y - 0.5) - (0.5 - r), 0.0)
    if dx * dx + dy * dy > r * r:
        return (0, 0, 0, 0)
    colour = NAVY
    # The map: each room a lighter square with a bright edge.
    margin, cell = 0.1, 0.8 / 5
    gx, gy = (x - margin) / cell, (y - margin) / cell
    if 0 <= gx < 5 and 0 <= gy < 5 and MAP[int(gy)][int(gx)] == "1":
        fx, fy = gx - int(gx), gy - int(gy)
        if 0.08 < fx < 0.92 and 0.08 < fy < 0.92:
            colour = ROOM_EDGE if min(fx, fy, 1 - fx, 1 - fy) < 0.2 else ROOM
    # The orb in the middle, from a yellow core to a red rim.
    d = math.hypot(x - 0.5, y - 0.5)
    if d < 0.2:
        t = d / 0.2
        colour = tuple(round(c + (e - c) * t * t) for c, e in zip(ORB_CORE, ORB_RIM))
    return colour + (255,)


def draw(size):
    rows = []
    for py in range(size):
        row = bytearray([0])  # PNG filter: none
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = colour_at((px + (sx + 0.5) / SAMPLES) / size, (py + (sy + 0.5) / SAMPLES) / size)
                    # Premultiplied, so that edges blend toward transparent, not black.
                    acc[0] += c[0] * c[3]
                    acc[1] += c[1] * c[3]
                    acc[2] += c[2] * c[3]
                    acc[3] += c[3]
            alpha = acc[3]
            if alpha:
                row += bytes((round(acc[0] / alpha), round(acc[1] / alpha), round(acc[2] / alpha)))
            else:
                row += bytes(3)
            row.append(round(alpha / (SAMPLES * SAMPLES)))
        rows.append(bytes(row))
    return png(size, b"".join(rows))


def png(size, raw):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def ico(images):
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, data in images)


def main():
    root = Path(__file__).resolve().parent.parent
    images = {size: draw(size) for size in DESKTOP_SIZES}
    target = root / "data" / "icon.ico"
    target.write_bytes(ico([(size, images[size]) for size in SIZES]))
    print(f"wrote {target}")
    for size in DESKTOP_SIZES:
        target = root / "packaging" / "icons" / str(size) / "tessaquorbine.png"
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(images[size])
        print(f"wrote {target}")


if __name__ == "__main__":
    main()
