"""Draws one map of each floor of the House from the same plan the level is built from."""
import struct
import zlib

PX = 24  # pixels a metre
MARGIN = 1.5

# A 5x7 pixel font: each glyph is seven rows of five columns.
FONT = {
    "A": "01110 10001 10001 11111 10001 10001 10001", "B": "11110 10001 10001 11110 10001 10001 11110",
    "C": "01111 10000 10000 10000 10000 10000 01111", "D": "11110 10001 10001 10001 10001 10001 11110",
    "E": "11111 10000 10000 11110 10000 10000 11111", "F": "11111 10000 10000 11110 10000 10000 10000",
    "G": "01111 10000 10000 10011 10001 10001 01111", "H": "10001 10001 10001 11111 10001 10001 10001",
    "I": "11111 00100 00100 00100 00100 00100 11111", "J": "00111 00010 00010 00010 00010 10010 01100",
    "K": "10001 10010 10100 11000 10100 10010 10001", "L": "10000 10000 10000 10000 10000 10000 11111",
    "M": "10001 11011 10101 10101 10001 10001 10001", "N": "10001 11001 10101 10011 10001 10001 10001",
    "O": "01110 10001 10001 10001 10001 10001 01110", "P": "11110 10001 10001 11110 10000 10000 10000",
    "Q": "01110 10001 10001 10001 10101 10010 01101", "R": "11110 10001 10001 11110 10100 10010 10001",
    "S": "01111 10000 10000 01110 00001 00001 11110", "T": "11111 00100 00100 00100 00100 00100 00100",
    "U": "10001 10001 10001 10001 10001 10001 01110", "V": "10001 10001 10001 10001 10001 01010 00100",
    "W": "10001 10001 10001 10101 10101 10101 01010", "X": "10001 10001 01010 00100 01010 10001 10001",
    "Y": "10001 10001 01010 00100 00100 00100 00100", "Z": "11111 00001 00010 00100 01000 10000 11111",
    "0": "01110 10001 10011 10101 11001 10001 01110", "1": "00100 01100 00100 00100 00100 00100 01110",
    "2": "01110 10001 00001 00010 00100 01000 11111", "3": "11110 00001 00001 01110 00001 00001 11110",
    "4": "00010 00110 01010 10010 11111 00010 00010", "5": "11111 10000 11110 00001 00001 10001 01110",
    "6": "00110 01000 10000 11110 10001 10001 01110", "7": "11111 00001 00010 00100 01000 01000 01000",
    "8": "01110 10001 10001 01110 10001 10001 01110", "9": "01110 10001 10001 01111 00001 00010 01100",
    " ": "00000 00000 00000 00000 00000 00000 00000", "-": "00000 00000 00000 11111 00000 00000 00000",
    "_": "00000 00000 00000 00000 00000 00000 11111", ":": "00000 00100 00000 00000 00000 00100 00000",
    "(": "00010 00100 01000 01000 01000 00100 00010", ")": "01000 00100 00010 00010 00010 00100 01000",
    ",": "00000 00000 00000 00000 00000 00100 01000", ".": "00000 00000 00000 00000 00000 01100 01100", "/": "00001 00010 00010 00100 01000 01000 10000",
}

BACK = (18, 18, 22)
COLORS = {
    "wood": (150, 112, 74), "stone": (120, 120, 126), "hole": (30, 30, 36), "wall": (10, 10, 12),
    "door": (200, 150, 90), "locked": (220, 60, 50), "padlock": (240, 150, 40), "cracks": (95, 55, 40),
    "step": (90, 70, 50), "hiding": (70, 130, 220), "holder": (235, 150, 50), "furniture": (95, 70, 50),
    "bottle": (80, 200, 110), "hanging": (250, 220, 90), "lamp": (255, 240, 150), "spawn_player": (60, 220, 90),
    "spawn_enemy": (230, 50, 60), "patrol": (190, 90, 230), "item": (245, 245, 245), "reserved": (255, 170, 40),
    "kill": (230, 40, 40), "hint": (60, 210, 220), "dungeon": (200, 200, 200), "exit": (40, 230, 90),
    "text": (240, 240, 240), "scare": (255, 80, 200), "character": (120, 230, 230),
}
TITLES = {"ground": "GROUND FLOOR", "upper": "UPPER FLOOR", "dungeon": "DUNGEON"}


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[BACK] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, int(y0)), min(self.h, int(y1))):
            row = self.px[y]
            for x in range(max(0, int(x0)), min(self.w, int(x1))):
                row[x] = c

    def outline(self, x0, y0, x1, y1, c, t=2):
        self.rect(x0, y0, x1, y0 + t, c)
        self.rect(x0, y1 - t, x1, y1, c)
        self.rect(x0, y0, x0 + t, y1, c)
        self.rect(x1 - t, y0, x1, y1, c)

    def disc(self, cx, cy, r, c, ring=False):
        for y in range(int(cy - r), int(cy + r) + 1):
            for x in range(int(cx - r), int(cx + r) + 1):
                d = (x - cx) ** 2 + (y - cy) ** 2
                if d <= r * r and (not ring or d >= (r - 2) ** 2):
                    self.put(x, y, c)

    def line(self, x0, y0, x1, y1, c, dashed=False):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n):
            if dashed and (i // 4) % 2:
                continue
            t = i / max(1, n - 1)
            self.put(int(round(x0 + (x1 - x0) * t)), int(round(y0 + (y1 - y0) * t)), c)

    def text(self, x, y, s, c, scale=2):
        for ch in s.upper():
            g = FONT.get(ch, FONT[" "]).split()
            for row, bits in enumerate(g):
                for col, b in enumerate(bits):
                    if b == "1":
                        self.rect(x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale, c)
            x += 6 * scale

    def png(self):
        raw = bytearray()
        for row in self.px:
            raw.append(0)
            for p in row:
                raw += bytes(p)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def text_width(s, scale=2):
    return len(s) * 6 * scale


LEGEND = [
    ("spawn_player", "player spawn"), ("spawn_enemy", "enemy spawn"), ("patrol", "patrol point"),
    ("hiding", "hiding place"), ("holder", "holds items"), ("reserved", "reserved item point"),
    ("item", "common item point"), ("locked", "locked door"), ("padlock", "optional lock"),
    ("cracks", "cracking floor"), ("lamp", "lamp (ring: flickers)"), ("bottle", "noise maker"),
    ("kill", "kill zone"), ("hint", "hint zone"), ("dungeon", "dungeon zone"), ("exit", "way out"),
    ("scare", "scare"), ("character", "scripted character"),
]


def draw(level, plan, footprints, hiding, facing):
    xs = [v for r in level.rooms.values() for v in (r["rect"][0], r["rect"][2])]
    zs = [v for r in level.rooms.values() for v in (r["rect"][1], r["rect"][3])]
    minx, maxx, minz, maxz = min(xs) - MARGIN, max(xs) + MARGIN, min(zs) - MARGIN - 1, max(zs) + MARGIN
    width = int((maxx - minx) * PX)
    legend_rows = (len(LEGEND) + 1) // 2
    height = int((maxz - minz) * PX) + legend_rows * 22 + 16

    def P(x, z):
        return (x - minx) * PX, (z - minz) * PX

    def room_at(name, x, z):
        r = level.rooms[name]
        return r["rect"][0] + x, r["rect"][1] + z

    out = {}
    for floor in plan.FLOORS:
        c = Canvas(width, height)
        rooms = [r for r in level.rooms.values() if r["floor"] == floor]
        for r in rooms:
            x0, z0, x1, z1 = r["rect"]
            a, b = P(x0, z0)
            e, f = P(x1, z1)
            c.rect(a, b, e, f, COLORS[r["surface"]])
            hole = r["opts"].get("hole")
            if hole:
                ha, hb = P(x0 + hole[0], z0 + hole[1])
                he, hf = P(x0 + hole[2], z0 + hole[3])
                c.rect(ha, hb, he, hf, COLORS["hole"])
            for cx0, cz0, cx1, cz1 in r["opts"].get("cracks", []):
                ha, hb = P(x0 + cx0, z0 + cz0)
                he, hf = P(x0 + cx1, z0 + cz1)
                for y in range(int(hb), int(hf)):
                    for x in range(int(ha), int(he)):
                        if (x + y) % 6 < 3:
                            c.put(x, y, COLORS["cracks"])
            if "ramp" in r["opts"]:
                zb, zt, _ = r["opts"]["ramp"]
                n = 14
                for i in range(n + 1):
                    z = zb + (zt - zb) * i / n
                    a2, b2 = P(x0, z)
                    e2, _ = P(x1, z)
                    c.rect(a2, b2 - 1, e2, b2 + 1, COLORS["step"])
                ta, tb = P((x0 + x1) / 2, zb)
                te, tf = P((x0 + x1) / 2, zt)
                c.line(ta, tb, te, tf, COLORS["text"])
                c.disc(te, tf, 4, COLORS["text"])
        for r in rooms:
            x0, z0, x1, z1 = r["rect"]
            a, b = P(x0, z0)
            e, f = P(x1, z1)
            c.outline(a - 2, b - 2, e + 2, f + 2, COLORS["wall"], 4)
        for d in level.doors:
            if d["floor"] != floor:
                continue
            half = d["gap"] / 2
            if d["axis"] == "x":
                a, b = P(d["line"], d["at"] - half)
                e, f = P(d["line"], d["at"] + half)
                fill = (a - 3, b, a + 3, f)
            else:
                a, b = P(d["at"] - half, d["line"])
                e, f = P(d["at"] + half, d["line"])
                fill = (a, b - 3, e, b + 3)
            floor_color = COLORS[level.rooms[d["a"]]["surface"]]
            c.rect(*fill, floor_color)
            if d["kind"] == "door":
                color = COLORS["locked"] if d["opts"].get("key") else COLORS["door"]
                if d["axis"] == "x":
                    c.rect(a - 1, b, a + 2, f, color)
                else:
                    c.rect(a, b - 1, e, b + 2, color)
                if d["opts"].get("padlock"):
                    mx, my = (a + e) / 2, (b + f) / 2
                    c.rect(mx - 4, my - 4, mx + 4, my + 4, COLORS["padlock"])
        for prefab, room, x, z, face, opts in plan.FURNITURE:
            if level.rooms[room]["floor"] != floor:
                continue
            wx, wz = room_at(room, x, z)
            w, dpt = footprints.get(prefab, (0.5, 0.5))
            if facing[face] in (90, 270):
                w, dpt = dpt, w
            a, b = P(wx - w / 2, wz - dpt / 2)
            e, f = P(wx + w / 2, wz + dpt / 2)
            if prefab == "Bottle":
                c.disc((a + e) / 2, (b + f) / 2, 4, COLORS["bottle"])
                continue
            if prefab == "HangingLamp":
                c.disc((a + e) / 2, (b + f) / 2, 7, COLORS["bottle"], ring=True)
                continue
            color = COLORS["hiding"] if prefab in hiding else (
                COLORS["holder"] if "holds" in opts or prefab in ("Drawer", "Cupboard") else COLORS["furniture"])
            c.rect(a, b, e, f, color)
            c.outline(a, b, e, f, COLORS["wall"], 1)
            if opts.get("holds"):
                c.disc((a + e) / 2, (b + f) / 2, 3, COLORS["reserved"])
                c.disc((a + e) / 2, (b + f) / 2, 4, COLORS["wall"], ring=True)
        for room, x, z, y, allowed in plan.ITEM_SPAWNS:
            if level.rooms[room]["floor"] != floor:
                continue
            px, pz = P(*room_at(room, x, z))
            col = COLORS["reserved"] if allowed else COLORS["item"]
            for k in range(5):
                c.rect(px - k, pz - 4 + k, px + k + 1, pz - 3 + k, col)
                c.rect(px - k, pz + 4 - k, px + k + 1, pz + 5 - k, col)
        k = plan.KILL_ZONE
        zone_list = [(k["room"], k["rect"], "kill")] + [(h["room"], h["rect"], "hint") for h in plan.CROUCH_HINTS]
        zone_list.append((plan.DUNGEON_ZONE["room"], plan.DUNGEON_ZONE["rect"], "dungeon"))
        for room, rect, kind in zone_list:
            if level.rooms[room]["floor"] != floor:
                continue
            a, b = P(*room_at(room, rect[0], rect[1]))
            e, f = P(*room_at(room, rect[2], rect[3]))
            c.outline(a, b, e, f, COLORS[kind], 2)
        if level.rooms[k["room"]]["floor"] == floor:
            lx, lz, _ = k["lever"]
            px, pz = P(*room_at(k["room"], lx, lz))
            c.rect(px - 4, pz - 4, px + 4, pz + 4, COLORS["kill"])
        e = plan.EXIT
        if level.rooms[e["room"]]["floor"] == floor:
            px, pz = P(*room_at(e["room"], e["x"], e["z"]))
            c.rect(px - 0.7 * PX, pz - 4, px + 0.7 * PX, pz + 4, COLORS["exit"])
        for r in rooms:
            kind = r["opts"].get("lamp", "steady")
            if kind is None:
                continue
            x0, z0, x1, z1 = r["rect"]
            pos = (x0 + 0.6, z0 + 0.6) if kind == "dim" else ((x0 + x1) / 2, (z0 + z1) / 2 - 0.9)
            px, pz = P(*pos)
            c.disc(px, pz, 5, COLORS["lamp"], ring=kind == "flicker")
        pts = [(room_at(room, x, z), level.rooms[room]["floor"]) for room, x, z in plan.PATROL]
        for i, (p, fl) in enumerate(pts):
            q, fq = pts[(i + 1) % len(pts)]
            if fl == floor and fq == floor:
                c.line(*P(*p), *P(*q), COLORS["patrol"], dashed=True)
        for i, (p, fl) in enumerate(pts):
            if fl == floor:
                px, pz = P(*p)
                c.disc(px, pz, 5, COLORS["patrol"])
                c.text(px + 7, pz - 7, str(i), COLORS["patrol"], 1)
        for name, kind, cls, room, x, z, opts in getattr(plan, "SCARES", []):
            if level.rooms[room]["floor"] == floor:
                px, pz = P(*room_at(room, x, z))
                for k in range(-6, 7):
                    for t in (-1, 0, 1):
                        c.put(int(px + k), int(pz + k + t), COLORS["scare"])
                        c.put(int(px + k), int(pz - k + t), COLORS["scare"])
        for sc in getattr(plan, "SCRIPTED", []):
            if level.rooms[sc["room"]]["floor"] == floor:
                for prefab, x, z, yaw, commands in sc["characters"]:
                    px, pz = P(*room_at(sc["room"], x, z))
                    c.disc(px, pz, 6, COLORS["character"], ring=True)
        for spawns, color in ((plan.PLAYER_SPAWNS, "spawn_player"), (plan.ENEMY_SPAWNS, "spawn_enemy")):
            for room, x, z in spawns:
                if level.rooms[room]["floor"] == floor:
                    px, pz = P(*room_at(room, x, z))
                    c.disc(px, pz, 7, COLORS[color])
        for r in rooms:
            x0, z0, x1, z1 = r["rect"]
            label = r["name"]
            scale = 2 if text_width(label) < (x1 - x0) * PX - 8 else 1
            if text_width(label, scale) > (x1 - x0) * PX - 4 and (z1 - z0) > (x1 - x0):
                scale = 1
            cx, cz = P((x0 + x1) / 2, (z0 + z1) / 2)
            c.text(cx - text_width(label, scale) / 2, cz + 10, label, COLORS["text"], scale)
        title = TITLES.get(floor, floor.upper()) + "  (Y %s M)" % plan.FLOORS[floor]
        c.text(10, 10, title, COLORS["text"], 2)
        top = int((maxz - minz) * PX) + 4
        col_w = width // 2
        for i, (key, label) in enumerate(LEGEND):
            x = 12 + (i % 2) * col_w
            y = top + (i // 2) * 22
            c.rect(x, y + 2, x + 12, y + 14, COLORS[key])
            c.text(x + 18, y + 1, label, COLORS["text"], 2)
        out["docs/House_%s.png" % floor] = c.png()
    return out
