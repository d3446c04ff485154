"""Plots the peak memory of each round a soak played, one line per cell, as a PNG, so a leak is
seen as a line that climbs rather than worked out from a table.

    python3 tools/bot/memory_plot.py OUT.png CELL_DIR...   (each CELL_DIR holds autoplay's stdout)
"""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "textures"))
from sprites import png  # noqa: E402

W, H, M = 800, 400, 40
COLOURS = [(230, 80, 60), (80, 160, 230), (90, 200, 90), (230, 190, 60), (190, 90, 220), (60, 200, 200),
           (240, 130, 180), (160, 160, 160)]


def rounds(cell):
    out = []
    with open(os.path.join(cell, "stdout")) as f:
        for line in f:
            m = re.match(r"round (\d+) .* memory (\d+) MB", line)
            if m:
                out.append((int(m.group(1)), int(m.group(2))))
    return sorted(out)


def main():
    out, cells = sys.argv[1], sys.argv[2:]
    series = [(os.path.basename(c), rounds(c)) for c in cells]
    series = [(n, r) for n, r in series if r]
    px = [[20, 20, 24, 255] * W for _ in range(H)]

    def put(x, y, c):
        if 0 <= x < W and 0 <= y < H:
            px[y][x * 4:x * 4 + 3] = c

    def line(x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            put(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    line(M, H - M, W - M, H - M, (200, 200, 200))
    line(M, M, M, H - M, (200, 200, 200))
    if series:
        most_rounds = max(r[-1][0] for _, r in series)
        top = max(m for _, r in series for _, m in r) * 1.1 or 1
        for gy in range(1, 5):  # grid lines at quarters of the top
            y = round(H - M - (H - 2 * M) * gy / 4)
            line(M, y, W - M, y, (60, 60, 66))
        for k, (name, r) in enumerate(series):
            c = COLOURS[k % len(COLOURS)]
            pts = [(M + (W - 2 * M) * (i - 1) / max(most_rounds - 1, 1), H - M - (H - 2 * M) * m / top) for i, m in r]
            for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
                line(round(x0), round(y0), round(x1), round(y1), c)
            for x, y in pts:
                for dx in (-1, 0, 1):
                    for dy in (-1, 0, 1):
                        put(round(x) + dx, round(y) + dy, c)
            print("%-16s rounds %3d  peak MB first %4d last %4d  colour #%02x%02x%02x" %
                  (name, len(r), r[0][1], r[-1][1], *c))
        print("y axis: 0 to %d MB (grid at quarters); x axis: rounds 1 to %d" % (top, most_rounds))
    with open(out, "wb") as f:
        f.write(png(W, H, [bytes(row) for row in px]))
    print("wrote", out)


if __name__ == "__main__":
    main()
