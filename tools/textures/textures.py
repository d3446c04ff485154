#!/usr/bin/env python3
"""Paints the game's surface textures from code into content/Textures/*.png.

Every texture is built from seeded value noise and simple patterns, so the same script always
writes the same bytes. 8-bit RGB, tileable (what leaves one edge comes back on the other).

    tools/textures/textures.py [--out DIR] [--only NAME ...] [--list]
"""
import argparse
import math
import os
import struct
import sys
import zlib


class Noise:
    """Tileable value noise on a lattice of `cells` per side, seeded with a 64-bit LCG."""

    def __init__(self, seed, cells):
        state = (seed * 6364136223846793005 + 1442695040888963407) & 0xFFFFFFFFFFFFFFFF
        self.cells = cells
        self.grid = []
        for _ in range(cells * cells):
            state = (state * 6364136223846793005 + 1442695040888963407) & 0xFFFFFFFFFFFFFFFF
            self.grid.append((state >> 33) / float(1 << 31))

    def at(self, u, v):
        """Smooth noise in [0, 1] at (u, v) in [0, 1), wrapping at the edges."""
        x, y = u * self.cells, v * self.cells
        x0, y0 = int(math.floor(x)), int(math.floor(y))
        fx, fy = x - x0, y - y0
        sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        c = self.cells
        g = lambda i, j: self.grid[(j % c) * c + (i % c)]
        top = g(x0, y0) * (1 - sx) + g(x0 + 1, y0) * sx
        bottom = g(x0, y0 + 1) * (1 - sx) + g(x0 + 1, y0 + 1) * sx
        return top * (1 - sy) + bottom * sy


def fractal(layers, u, v):
    total, weight = 0.0, 0.0
    for i, n in enumerate(layers):
        w = 0.5 ** i
        total += n.at(u, v) * w
        weight += w
    return total / weight


def floor_boards(size):
    grain = [Noise(11, 4), Noise(12, 16), Noise(13, 64)]
    boards = 4
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            u, v = x / size, y / size
            board = int(u * boards)
            shade = 0.8 + 0.25 * Noise(100 + board, 2).at(0.5, v)
            streak = fractal(grain, u * 0.25 + board * 0.37, v)
            edge = min(u * boards - board, 1 - (u * boards - board))
            gap = 0.35 if edge < 0.03 else 1.0
            # The board's end joint, staggered from board to board.
            joint = (v + board * 0.31) % 1.0
            gap = min(gap, 0.4 if joint < 0.012 else 1.0)
            k = shade * (0.75 + 0.45 * streak) * gap
            row.append((0.55 * k, 0.36 * k, 0.2 * k))
        pixels.append(row)
    return pixels


def plaster(size):
    layers = [Noise(21, 4), Noise(22, 16), Noise(23, 32), Noise(24, 64)]
    stains = Noise(25, 3)
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            u, v = x / size, y / size
            k = 0.82 + 0.2 * fractal(layers, u, v)
            k *= 1 - 0.25 * max(0.0, stains.at(u, v) - 0.55) / 0.45
            row.append((0.78 * k, 0.76 * k, 0.72 * k))
        pixels.append(row)
    return pixels


def stone(size):
    """Rough blocks in courses, each course offset by half a block, with dark mortar."""
    layers = [Noise(31, 4), Noise(32, 16), Noise(33, 64)]
    courses, blocks = 4, 2
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            u, v = x / size, y / size
            course = int(v * courses)
            shifted = (u + (0.5 / blocks if course % 2 else 0.0)) % 1.0
            block = int(shifted * blocks)
            fu, fv = shifted * blocks - block, v * courses - course
            mortar = min(fu, 1 - fu) < 0.03 or min(fv, 1 - fv) < 0.05
            shade = 0.75 + 0.3 * Noise(300 + course * blocks + block, 2).at(0.5, 0.5)
            k = shade * (0.7 + 0.4 * fractal(layers, u, v))
            if mortar:
                k *= 0.45
            row.append((0.5 * k, 0.49 * k, 0.46 * k))
        pixels.append(row)
    return pixels


def metal(size):
    """Brushed iron: fine streaks along one axis, rust patches and rivets at the corners."""
    streaks = [Noise(41, 2), Noise(42, 64)]
    rust = Noise(43, 4)
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            u, v = x / size, y / size
            k = 0.7 + 0.3 * fractal(streaks, u * 0.05, v)
            r = max(0.0, rust.at(u, v) - 0.6) / 0.4
            du, dv = min(u, 1 - u), min(v, 1 - v)
            rivet = (du - 0.08) ** 2 + (dv - 0.08) ** 2 < 0.0009
            base = (0.42 * k, 0.43 * k, 0.46 * k)
            col = tuple(b * (1 - r) + c * r for b, c in zip(base, (0.45 * k, 0.22 * k, 0.1 * k)))
            if rivet:
                col = tuple(c * 1.4 for c in col)
            row.append(col)
        pixels.append(row)
    return pixels


TEXTURES = {
    "floor_boards": floor_boards,
    "metal": metal,
    "plaster": plaster,
    "stone": stone,
}


def write_png(path, pixels):
    height, width = len(pixels), len(pixels[0])
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # no filter
        for r, g, b in row:
            raw += bytes(max(0, min(255, int(round(c * 255)))) for c in (r, g, b))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=os.path.join(here, "..", "..", "content", "Textures"))
    parser.add_argument("--only", nargs="*", default=None)
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--size", type=int, default=128)
    args = parser.parse_args()
    if args.list:
        print("\n".join(sorted(TEXTURES)))
        return 0
    names = args.only or sorted(TEXTURES)
    unknown = [n for n in names if n not in TEXTURES]
    if unknown:
        print("unknown texture: " + ", ".join(unknown), file=sys.stderr)
        return 2
    os.makedirs(args.out, exist_ok=True)
    for name in names:
        write_png(os.path.join(args.out, name + ".png"), TEXTURES[name](args.size))
        print(name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
