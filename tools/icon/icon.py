"""Draws the program's icon, a house at night with one lit window, at the sizes desktops use.

Shapes are polygons in a 0..1 square, rasterised with 4x4 samples a pixel, so every size is
drawn from the same art rather than scaled from one picture.

    python3 tools/icon/icon.py [OUT_DIR]   (default content/Icons)
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "textures"))
from sprites import png  # noqa: E402

SIZES = [16, 32, 48, 64, 128, 256]

# (colour RGBA, polygon) painted in order; y grows downwards.
SKY = (38, 6, 10, 255)
HOUSE = (8, 6, 8, 255)
WINDOW = (250, 196, 70, 255)
BLOOD = (170, 12, 18, 255)


def rounded_square(r, n=8):
    import math
    pts = []
    for cx, cy, a0 in [(1 - r, r, -90), (1 - r, 1 - r, 0), (r, 1 - r, 90), (r, r, 180)]:
        for i in range(n + 1):
            a = math.radians(a0 + 90 * i / n)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


SHAPES = [
    (SKY, rounded_square(0.16)),
    # The house: a steep roof over a body, a chimney on the left.
    (HOUSE, [(0.5, 0.14), (0.88, 0.5), (0.78, 0.5), (0.78, 0.88), (0.22, 0.88), (0.22, 0.5), (0.12, 0.5)]),
    (HOUSE, [(0.26, 0.22), (0.34, 0.22), (0.34, 0.36), (0.26, 0.44)]),
    # One window lit, and the door ajar with red under it.
    (WINDOW, [(0.56, 0.55), (0.7, 0.55), (0.7, 0.68), (0.56, 0.68)]),
    (BLOOD, [(0.32, 0.62), (0.46, 0.62), (0.46, 0.88), (0.32, 0.88)]),
    (HOUSE, [(0.34, 0.64), (0.44, 0.64), (0.44, 0.88), (0.34, 0.88)]),
    (BLOOD, [(0.28, 0.88), (0.52, 0.88), (0.47, 0.93), (0.33, 0.93)]),
]


def inside(poly, x, y):
    hit = False
    j = len(poly) - 1
    for i in range(len(poly)):
        xi, yi = poly[i]
        xj, yj = poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def render(size):
    n = 4
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(n):
                for sx in range(n):
                    x = (px + (sx + 0.5) / n) / size
                    y = (py + (sy + 0.5) / n) / size
                    c = (0, 0, 0, 0)
                    for colour, poly in SHAPES:
                        if inside(poly, x, y):
                            c = colour
                    a = c[3] / 255.0
                    acc[0] += c[0] * a
                    acc[1] += c[1] * a
                    acc[2] += c[2] * a
                    acc[3] += a
            k = n * n
            alpha = acc[3] / k
            if alpha > 0:
                row += bytes([round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]),
                              round(alpha * 255)])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content", "Icons")
    os.makedirs(out, exist_ok=True)
    for size in SIZES:
        path = os.path.join(out, "horror-%d.png" % size)
        with open(path, "wb") as f:
            f.write(png(size, size, render(size)))
        print("wrote", os.path.normpath(path))


if __name__ == "__main__":
    main()
