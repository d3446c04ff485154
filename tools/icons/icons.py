#!/usr/bin/env python3
"""Draws the heads-up display's sprites from the vector art in art.py into content/Sprites/.

Shapes become polygons (circles and round ends as fine polygons) and are filled scanline by
scanline with 16 lines a pixel and exact coverage along each line, so edges are smooth. Output
is 8-bit RGBA; the same art always writes the same bytes.

    python3 tools/icons/icons.py            # writes the sprites that changed
    python3 tools/icons/icons.py --check    # only tells whether they are up to date
"""
import argparse
import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
OUT = os.path.join(ROOT, "content", "Sprites")
sys.path.insert(0, HERE)
import art  # noqa: E402

SUBROWS = 16
ROUND = 48  # sides of a full circle


def _area(contour):
    return sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(contour, contour[1:] + contour[:1])) / 2


def _oriented(contour, positive=True):
    return contour if (_area(contour) > 0) == positive else contour[::-1]


def _circle(cx, cy, r, sides=ROUND):
    return [(cx + r * math.cos(2 * math.pi * i / sides), cy + r * math.sin(2 * math.pi * i / sides))
            for i in range(sides)]


def _rrect(x0, y0, x1, y1, r):
    r = max(0.0, min(r, (x1 - x0) / 2, (y1 - y0) / 2))
    if r == 0:
        return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]
    pts = []
    q = ROUND // 4
    for (cx, cy, start) in ((x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180)):
        for i in range(q + 1):
            a = math.radians(start + 90 * i / q)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def _segment(a, b, w):
    (x0, y0), (x1, y1) = a, b
    dx, dy = x1 - x0, y1 - y0
    n = math.hypot(dx, dy) or 1.0
    ox, oy = -dy / n * w / 2, dx / n * w / 2
    return [(x0 + ox, y0 + oy), (x1 + ox, y1 + oy), (x1 - ox, y1 - oy), (x0 - ox, y0 - oy)]


def contours(shape):
    """A shape as closed contours for the non-zero rule: solid parts one way, holes the other."""
    kind = shape[0]
    if kind == "poly":
        return [_oriented(list(shape[1]))]
    if kind == "circle":
        _, cx, cy, r = shape
        return [_oriented(_circle(cx, cy, r))]
    if kind == "ring":
        _, cx, cy, r, w = shape
        return [_oriented(_circle(cx, cy, r + w / 2)), _oriented(_circle(cx, cy, r - w / 2), False)]
    if kind == "line":
        _, pts, w = shape
        out = [_oriented(_segment(a, b, w)) for a, b in zip(pts, pts[1:])]
        out += [_oriented(_circle(x, y, w / 2, 24)) for x, y in pts]
        return out
    if kind == "rrect":
        _, x0, y0, x1, y1, r = shape
        return [_oriented(_rrect(x0, y0, x1, y1, r))]
    if kind == "rrframe":
        _, x0, y0, x1, y1, r, w = shape
        return [_oriented(_rrect(x0, y0, x1, y1, r)),
                _oriented(_rrect(x0 + w, y0 + w, x1 - w, y1 - w, max(0.0, r - w)), False)]
    raise SystemExit("tools/icons/art.py: unknown shape '%s'" % kind)


def coverage(shape, size):
    """Per-pixel coverage in [0, 1] of a shape drawn at `size` pixels for the 100-unit grid."""
    k = size / 100.0
    edges = []
    for c in contours(shape):
        pts = [(x * k, y * k) for x, y in c]
        for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1]):
            if y0 != y1:
                edges.append((x0, y0, x1, y1, 1 if y1 > y0 else -1))
    cov = [0.0] * (size * size)
    for row in range(size):
        acc = [0.0] * (size + 1)
        diff = [0.0] * (size + 2)
        for s in range(SUBROWS):
            y = row + (s + 0.5) / SUBROWS
            xs = []
            for x0, y0, x1, y1, d in edges:
                lo, hi = (y0, y1) if y0 < y1 else (y1, y0)
                if lo <= y < hi:
                    xs.append((x0 + (y - y0) * (x1 - x0) / (y1 - y0), d))
            if not xs:
                continue
            xs.sort()
            wind = 0
            for i, (x, d) in enumerate(xs):
                was = wind
                wind += d
                if was == 0 and wind != 0:
                    start = x
                elif was != 0 and wind == 0:
                    _span(acc, diff, max(0.0, start), min(float(size), x), size)
        run = 0.0
        base = row * size
        for i in range(size):
            run += diff[i]
            cov[base + i] = min(1.0, (acc[i] + run) / SUBROWS)
    return cov


def _span(acc, diff, x0, x1, size):
    if x1 <= x0:
        return
    i0, i1 = int(x0), int(x1)
    if i0 == i1 or i1 >= size:
        i1 = min(i1, size - 1)
        if i0 == i1:
            acc[i0] += x1 - x0
            return
    acc[i0] += i0 + 1 - x0
    diff[i0 + 1] += 1
    diff[i1] -= 1
    acc[i1] += x1 - i1


def draw(size, layers):
    """RGBA bytes, rows top first."""
    grey = [0.0] * (size * size)   # premultiplied
    alpha = [0.0] * (size * size)
    for op, shape, g in layers:
        cov = coverage(shape, size)
        for i, c in enumerate(cov):
            if c <= 0:
                continue
            if op == "fill":
                grey[i] = g * c + grey[i] * (1 - c)
                alpha[i] = c + alpha[i] * (1 - c)
            elif op == "cut":
                grey[i] *= 1 - c
                alpha[i] *= 1 - c
            else:
                raise SystemExit("tools/icons/art.py: unknown operation '%s'" % op)
    out = bytearray()
    for i in range(size * size):
        a = alpha[i]
        v = int(round(min(1.0, grey[i] / a) * 255)) if a > 0 else 0
        out += bytes((v, v, v, int(round(a * 255))))
    return bytes(out)


def png(size, rgba):
    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = bytearray()
    stride = size * 4
    for y in range(size):
        raw.append(0)
        raw += rgba[y * stride:(y + 1) * stride]
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="only tell whether the sprites are up to date")
    parser.add_argument("--out", default=OUT, help="the folder to write to (content/Sprites)")
    args = parser.parse_args()
    stale = []
    for name, (size, layers) in sorted(art.SPRITES.items()):
        data = png(size, draw(size, layers))
        path = os.path.join(args.out, name + ".png")
        if os.path.exists(path) and open(path, "rb").read() == data:
            continue
        stale.append(path)
        if not args.check:
            os.makedirs(args.out, exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
    for p in stale:
        print(("out of date: " if args.check else "wrote ") + os.path.relpath(p, ROOT))
    return 1 if args.check and stale else 0


if __name__ == "__main__":
    sys.exit(main())
