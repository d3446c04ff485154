#!/usr/bin/env python3
"""Draws the interface's sprites from vector shapes into content/Sprites/*.png.

Each sprite is a set of shapes given as signed distances (circles, rounded boxes, strokes,
polygons), filled white with an anti-aliased edge in the alpha channel: the widget's colour tints
it. The loading panels get a little grime in their grey. The same script always writes the same
bytes. 8-bit RGBA.

    tools/textures/sprites.py [--out DIR] [--only NAME ...] [--list] [--check]

--check only tells which sprites differ from what the script would write (exit 1 when some do).
"""
import argparse
import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from textures import Noise, fractal  # noqa: E402


# ---- Shapes: each is a function of a point (x, y) in the sprite's units, giving the signed
# distance to its edge (negative inside). Units: the sprite's height is 1, y runs down.


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def box(x0, y0, x1, y1, radius=0.0):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius

    def d(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0), max(qy, 0))
        return outside + min(max(qx, qy), 0) - radius

    return d


def stroke(points, width):
    """A polyline of that width with round ends and joints."""
    segments = list(zip(points, points[1:]))

    def d(x, y):
        best = 1e9
        for (ax, ay), (bx, by) in segments:
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
            best = min(best, math.hypot(x - ax - t * dx, y - ay - t * dy))
        return best - width / 2

    return d


def polygon(points):
    """A filled polygon (any winding), by the even-odd rule."""
    edges = list(zip(points, points[1:] + points[:1]))

    def d(x, y):
        best, inside = 1e9, False
        for (ax, ay), (bx, by) in edges:
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
            best = min(best, math.hypot(x - ax - t * dx, y - ay - t * dy))
            if (ay > y) != (by > y) and x < ax + (y - ay) * dx / dy:
                inside = not inside
        return -best if inside else best

    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def cut(shape, hole):
    return lambda x, y: max(shape(x, y), -hole(x, y))


def arrow(x0, y0, x1, y1, width, head):
    """A stroke from (x0, y0) to (x1, y1) ending in a filled head."""
    length = math.hypot(x1 - x0, y1 - y0)
    ux, uy = (x1 - x0) / length, (y1 - y0) / length
    bx, by = x1 - ux * head, y1 - uy * head
    px, py = -uy * head * 0.8, ux * head * 0.8
    return union(stroke([(x0, y0), (bx, by)], width),
                 polygon([(x1, y1), (bx + px, by + py), (bx - px, by - py)]))


# ---- The sprites: (width, height, shape, shade) with shade(u, v) the grey of a pixel or None.

LINE = 0.07  # the icons' stroke width


def icon_move():
    # Four arrows out from a hub: walk every way.
    c = 0.5
    return union(circle(c, c, 0.09),
                 arrow(c, c - 0.14, c, 0.08, LINE, 0.14), arrow(c, c + 0.14, c, 0.92, LINE, 0.14),
                 arrow(c - 0.14, c, 0.08, c, LINE, 0.14), arrow(c + 0.14, c, 0.92, c, LINE, 0.14))


def icon_look():
    # An eye: an almond outline around a pupil.
    upper = [(0.06 + 0.88 * i / 16, 0.5 - 0.3 * math.sin(math.pi * i / 16)) for i in range(17)]
    lower = [(0.06 + 0.88 * i / 16, 0.5 + 0.3 * math.sin(math.pi * i / 16)) for i in range(17)]
    return union(stroke(upper, LINE), stroke(lower, LINE), circle(0.5, 0.5, 0.14))


def icon_crouch():
    # Lower yourself: two chevrons pointing down onto the floor line.
    return union(stroke([(0.22, 0.14), (0.5, 0.36), (0.78, 0.14)], LINE * 1.2),
                 stroke([(0.22, 0.42), (0.5, 0.64), (0.78, 0.42)], LINE * 1.2),
                 stroke([(0.1, 0.86), (0.9, 0.86)], LINE * 1.2))


def icon_take():
    # Into your hands: an arrow coming down into an open tray.
    return union(arrow(0.5, 0.06, 0.5, 0.58, LINE * 1.2, 0.18),
                 stroke([(0.14, 0.5), (0.14, 0.88), (0.86, 0.88), (0.86, 0.5)], LINE * 1.2))


def icon_drop():
    # Let go: a tray turned over, an arrow falling out of it onto the floor.
    return union(stroke([(0.14, 0.38), (0.14, 0.1), (0.86, 0.1), (0.86, 0.38)], LINE * 1.2),
                 arrow(0.5, 0.22, 0.5, 0.74, LINE * 1.2, 0.18),
                 stroke([(0.1, 0.9), (0.9, 0.9)], LINE * 1.2))


def icon_hide():
    # A wardrobe: a tall cabinet with two doors and their knobs.
    body = cut(box(0.2, 0.06, 0.8, 0.9, 0.04), box(0.2 + LINE, 0.06 + LINE, 0.8 - LINE, 0.9 - LINE, 0.01))
    return union(body, stroke([(0.5, 0.1), (0.5, 0.86)], LINE * 0.8),
                 circle(0.42, 0.48, 0.045), circle(0.58, 0.48, 0.045),
                 stroke([(0.28, 0.9), (0.28, 0.96)], LINE), stroke([(0.72, 0.9), (0.72, 0.96)], LINE))


def panel(top):
    """A wide band for the loading screen with a ragged edge towards the screen's middle; the top
    one drips."""
    aspect = 8.0  # 1024 x 128
    edge = Noise(71 if top else 72, 32)
    drips = []
    state = 91 if top else 92
    for i in range(14):
        state = (state * 6364136223846793005 + 1442695040888963407) & 0xFFFFFFFFFFFFFFFF
        drips.append(((i + 0.5 + ((state >> 40) / float(1 << 24) - 0.5) * 0.6) * aspect / 14,
                      0.06 + 0.16 * ((state >> 20) & 0xFFFFF) / float(1 << 20)))
    if not top:
        drips = []  # blood runs down from the top; at the bottom it pools

    def d(x, y):
        depth = y if top else 1 - y  # 0 at the screen's edge, 1 towards its middle
        ragged = 0.62 + 0.12 * edge.at((x / aspect) % 1.0, 0.5)
        dist = depth - ragged
        for dx, length in drips:
            # A drip: a thin stroke hanging from the edge with a round drop at its end.
            if abs(x - dx) < 0.2:
                hang = ragged + length
                t = min(max(depth, ragged), hang)
                dist = min(dist, math.hypot(x - dx, depth - t) - 0.025 * (1 + (t - ragged) / length * 0.6))
        return dist

    grime = [Noise(81, 8), Noise(82, 32)]
    return aspect, d, lambda u, v: 0.75 + 0.25 * fractal(grime, u, v)


SPRITES = {
    "loading_top": lambda: (1024, 128) + panel(True)[1:],
    "loading_down": lambda: (1024, 128) + panel(False)[1:],
    "tutorial_move": lambda: (128, 128, icon_move(), None),
    "tutorial_look": lambda: (128, 128, icon_look(), None),
    "tutorial_crouch": lambda: (128, 128, icon_crouch(), None),
    "tutorial_take": lambda: (128, 128, icon_take(), None),
    "tutorial_drop": lambda: (128, 128, icon_drop(), None),
    "tutorial_hide": lambda: (128, 128, icon_hide(), None),
}


def render(width, height, shape, shade):
    pixel = 1.0 / height  # one pixel in the shape's units
    rows = []
    for j in range(height):
        row = bytearray()
        for i in range(width):
            x, y = (i + 0.5) * pixel, (j + 0.5) * pixel
            alpha = max(0.0, min(1.0, 0.5 - shape(x, y) / pixel))
            grey = shade(i / width, j / height) if shade and alpha > 0 else 1.0
            level = int(round(grey * 255))
            row += bytes((level, level, level, int(round(alpha * 255))))
        rows.append(bytes(row))
    return rows


def png(width, height, rows):
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=os.path.join(here, "..", "..", "content", "Sprites"))
    parser.add_argument("--only", nargs="*", default=None)
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    if args.list:
        print("\n".join(sorted(SPRITES)))
        return 0
    names = args.only or sorted(SPRITES)
    unknown = [n for n in names if n not in SPRITES]
    if unknown:
        print("unknown sprite: " + ", ".join(unknown), file=sys.stderr)
        return 2
    os.makedirs(args.out, exist_ok=True)
    stale = 0
    for name in names:
        width, height, shape, shade = SPRITES[name]()
        data = png(width, height, render(width, height, shape, shade))
        path = os.path.join(args.out, name + ".png")
        if args.check:
            if not os.path.exists(path) or open(path, "rb").read() != data:
                print("out of date: " + name)
                stale += 1
            continue
        with open(path, "wb") as f:
            f.write(data)
        print(name)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
