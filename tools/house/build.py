#!/usr/bin/env python3
"""Writes the House level from its plan (plan.py beside this file).

    python3 tools/house/build.py [--check]

Rewrites the level part of content/Scenes/House.json (everything under "GameplayDirector" that
the plan describes: spawn points, geometry, doors, furniture, items, zones, lights, enemies and
their patrol) and the floor maps docs/House_<floor>.png. The scene's controls, input controller,
publisher services, frontend and the director's own managers, player and dead-body view are kept
as the file holds them, so they are edited in the file itself; only where the frontend's
on-screen controls sit is written, from hud.py. The same plan always writes the same bytes;
--check only reports whether the files are up to date (exit 1 when not).
"""
import argparse
import copy
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)

import plan  # noqa: E402
import maps  # noqa: E402
import hud  # noqa: E402

SCENE = os.path.join(ROOT, "content", "Scenes", "House.json")
WALL_HEIGHT = 3.3
SLAB = 0.2
WALL = 0.2
DOOR_GAP, DOOR_HEIGHT = 1.6, 2.2
OPENING_GAP, OPENING_HEIGHT = 2.0, 2.8
STEP_RISE = 0.25
NAV_FILE = "Nav/House.nav"

# Front of every furniture prefab is its local +z; facing turns it about y.
FACING = {"s": 0, "e": 90, "n": 180, "w": 270}

SURFACES = {
    "wood": {"tag": "Floor", "texture": "Textures/floor_boards", "color": [1, 1, 1, 1], "walls": "plaster"},
    "stone": {"tag": "Stone", "texture": "Textures/stone", "color": [0.9, 0.9, 0.9, 1], "walls": "stone"},
}
CRACKED = {"texture": "Textures/floor_boards", "color": [0.72, 0.6, 0.5, 1]}
WALLS = {
    "plaster": {"texture": "Textures/plaster", "color": [0.8, 0.78, 0.74, 1]},
    "stone": {"texture": "Textures/stone", "color": [0.75, 0.75, 0.75, 1]},
}
METAL = {"texture": "Textures/metal", "color": [1, 1, 1, 1]}

# Where a prefab keeps the spawn point it holds items at.
SLOTS = {"Drawer": "Drawer/Slot", "Cupboard": "Slot"}
# Footprints (width along local x, depth along local z) for the maps.
FOOTPRINTS = {
    "Drawer": (0.9, 0.55), "Cupboard": (1.0, 0.55), "Table": (1.2, 0.8), "Wardrobe": (1.2, 0.6),
    "Bed": (2.0, 1.0), "Crate": (1.2, 1.2), "Bottle": (0.2, 0.2), "HangingLamp": (0.4, 0.4),
}
HIDING = {"Wardrobe", "Bed", "Crate"}
# How high a prefab's origin sits above what it stands on, when the plan gives no height: a
# bottle's is its middle, so one set at the floor would start half inside it.
RESTING = {"Bottle": 0.13}
# The interactive object's fields each text of plan.TEXTS goes to.
TEXT_FIELDS = {"name": "ItemNameTextID", "hint": "ActivationHintTextID", "text": "ActivationTextTextID",
               "blocking": "BlockingTextID"}


def texts(kind):
    """The text fields of an interactive object of that kind (a key of plan.TEXTS)."""
    if kind not in plan.TEXTS:
        raise SystemExit("plan: no texts for %s" % kind)
    return {TEXT_FIELDS[k]: v for k, v in plan.TEXTS[kind].items()}


def r3(v):
    """Rounds a coordinate so the file stays short and stable."""
    v = round(v, 4)
    return 0 if v == 0 else (int(v) if v == int(v) else v)


def vec(*v):
    return [r3(x) for x in v]


class Level:
    def __init__(self):
        self.rooms = {}
        for name, floor, rect, surface, opts in plan.ROOMS:
            if name in self.rooms:
                raise SystemExit("plan: room '%s' twice" % name)
            if floor not in plan.FLOORS:
                raise SystemExit("plan: room '%s' on unknown floor '%s'" % (name, floor))
            if surface not in SURFACES:
                raise SystemExit("plan: room '%s' has unknown surface '%s'" % (name, surface))
            x0, z0, x1, z1 = rect
            if not (x0 < x1 and z0 < z1):
                raise SystemExit("plan: room '%s' is empty" % name)
            self.rooms[name] = {"name": name, "floor": floor, "rect": rect, "surface": surface, "opts": opts,
                                "y": plan.FLOORS[floor]}
        self.doors = [self.place_door(d) for d in plan.DOORS]

    def room(self, name, what):
        if name not in self.rooms:
            raise SystemExit("plan: %s names unknown room '%s'" % (what, name))
        return self.rooms[name]

    def at(self, room, x, z, y=0.0):
        r = self.room(room, "a placement")
        return (r["rect"][0] + x, r["y"] + y, r["rect"][1] + z)

    def place_door(self, d):
        kind, a, b, at, opts = d
        ra, rb = self.room(a, "a door"), self.room(b, "a door")
        if ra["floor"] != rb["floor"]:
            raise SystemExit("plan: door %s-%s joins two floors" % (a, b))
        ax0, az0, ax1, az1 = ra["rect"]
        bx0, bz0, bx1, bz1 = rb["rect"]
        gap = DOOR_GAP if kind == "door" else OPENING_GAP
        if ax1 == bx0 or ax0 == bx1:
            line, axis = (ax1 if ax1 == bx0 else ax0), "x"
            lo, hi = max(az0, bz0), min(az1, bz1)
        elif az1 == bz0 or az0 == bz1:
            line, axis = (az1 if az1 == bz0 else az0), "z"
            lo, hi = max(ax0, bx0), min(ax1, bx1)
        else:
            raise SystemExit("plan: rooms %s and %s share no wall" % (a, b))
        if not (lo + gap / 2 - 1e-6 <= at <= hi - gap / 2 + 1e-6):
            raise SystemExit("plan: door %s-%s at %s is off their shared wall (%s to %s)" % (a, b, at, lo, hi))
        if kind not in ("door", "opening"):
            raise SystemExit("plan: door %s-%s has unknown kind '%s'" % (a, b, kind))
        return {"kind": kind, "a": a, "b": b, "floor": ra["floor"], "y": ra["y"], "axis": axis, "line": line,
                "at": at, "gap": gap, "opts": opts, "name": "Door_%s_%s" % (a, b)}


def mesh_child(name, pos, scale, material, shape="Box"):
    return {"name": name, "transform": {"position": vec(*pos), "scale": vec(*scale)},
            "components": [{"type": "MeshRenderer", "mesh": shape, "material": material}]}


def material(kind, tiling):
    m = {"color": kind["color"], "texture": kind["texture"], "tiling": vec(*tiling)}
    return m


def box(name, center, size, mat, tag=None, nav=True, tile=2.0, rotation=None):
    """A solid box the navigation mesh is built from, drawn with its material."""
    comps = [{"type": "BoxCollider", "size": vec(*size)}]
    if nav:
        comps.append({"type": "NavStatic", "shape": "Colliders"})
    t = {"position": vec(*center)}
    if rotation:
        t["rotation"] = {"euler": vec(*rotation)}
    o = {"name": name, "transform": t, "components": comps}
    if tag:
        o["tag"] = tag
    dims = sorted(size, reverse=True)
    o["children"] = [mesh_child("Mesh", (0, 0, 0), size, material(mat, (dims[0] / tile, dims[1] / tile)))]
    return o


def subtract(segments, lo, hi):
    out = []
    for a, b in segments:
        if hi <= a or lo >= b:
            out.append((a, b))
            continue
        if a < lo:
            out.append((a, lo))
        if hi < b:
            out.append((hi, b))
    return out


def pieces(edges):
    """A wall line's stretches, each with its material: stone where a stone room meets it."""
    cuts = sorted({v for a, b, _ in edges for v in (a, b)})
    out = []
    for a, b in zip(cuts, cuts[1:]):
        kinds = {k for ea, eb, k in edges if ea <= a + 1e-6 and eb >= b - 1e-6}
        if not kinds:
            continue
        kind = "stone" if "stone" in kinds else "plaster"
        if out and abs(out[-1][1] - a) < 1e-6 and out[-1][2] == kind:
            out[-1] = (out[-1][0], b, kind)
        else:
            out.append((a, b, kind))
    return out


def walls(level):
    """The walls of every floor: the rooms' edges merged, less the doorways, as solids that meet
    but never overlap, so no two faces lie on one another (they would flicker)."""
    objects = []
    for floor, y in plan.FLOORS.items():
        lines = {}
        for r in level.rooms.values():
            if r["floor"] != floor:
                continue
            x0, z0, x1, z1 = r["rect"]
            kind = SURFACES[r["surface"]]["walls"]
            for key, (a, b) in ((("z", z0), (x0, x1)), (("z", z1), (x0, x1)), (("x", x0), (z0, z1)),
                                (("x", x1), (z0, z1))):
                lines.setdefault(key, []).append((a, b, kind))
        gaps = {}
        for d in level.doors:
            if d["floor"] == floor:
                gaps.setdefault((d["axis"], d["line"]), []).append(d)
        # Each wall's footprint (x0, z0, x1, z1). A wall runs a half thickness past an end that
        # meets a corner, so corners close; it stops flush at a doorway, whose leaf fills it, and
        # where another stretch of its line goes on in another material.
        runs = []
        for key in sorted(lines):
            axis, line = key
            segs = []
            for a, b, kind in pieces(lines[key]):
                cut = [(a, b)]
                for d in gaps.get(key, []):
                    cut = subtract(cut, d["at"] - d["gap"] / 2, d["at"] + d["gap"] / 2)
                segs += [(sa, sb, kind) for sa, sb in cut if sb - sa >= 1e-3]
            edges = {round(v, 6) for d in gaps.get(key, []) for v in (d["at"] - d["gap"] / 2, d["at"] + d["gap"] / 2)}
            for i, (sa, sb, kind) in enumerate(segs):
                joined_before = i > 0 and abs(segs[i - 1][1] - sa) < 1e-6
                joined_after = i + 1 < len(segs) and abs(segs[i + 1][0] - sb) < 1e-6
                lo = sa if joined_before or round(sa, 6) in edges else sa - WALL / 2
                hi = sb if joined_after or round(sb, 6) in edges else sb + WALL / 2
                rect = (lo, line - WALL / 2, hi, line + WALL / 2) if axis == "z" else (line - WALL / 2, lo, line + WALL / 2, hi)
                runs.append((axis, rect, kind))
        # Where two walls cross, the one along x keeps the corner and the one along z stops at it.
        solid = [rect for axis, rect, _ in runs if axis == "z"]
        n = 0
        for axis, rect, kind in runs:
            parts = [rect] if axis == "z" else cut_out([rect], solid)
            for x0, z0, x1, z1 in parts:
                objects.append(box("Wall_%s_%d" % (floor, n), ((x0 + x1) / 2, y + WALL_HEIGHT / 2, (z0 + z1) / 2),
                                   (x1 - x0, WALL_HEIGHT, z1 - z0), WALLS[kind]))
                n += 1
            if axis == "x":
                solid += parts
        for key in sorted(gaps):
            axis, line = key
            kinds = pieces(lines[key])
            for d in gaps[key]:
                kind = next((k for a, b, k in kinds if a <= d["at"] <= b), "plaster")
                top = DOOR_HEIGHT if d["kind"] == "door" else OPENING_HEIGHT
                lo, hi = d["at"] - d["gap"] / 2, d["at"] + d["gap"] / 2
                rect = (lo, line - WALL / 2, hi, line + WALL / 2) if axis == "z" else (line - WALL / 2, lo, line + WALL / 2, hi)
                # A corner the doorway ends at belongs to the wall that turns there.
                for i, (x0, z0, x1, z1) in enumerate(cut_out([rect], solid)):
                    h = WALL_HEIGHT - top
                    objects.append(box("Lintel_%s%s" % (d["name"][5:], "_%d" % i if i else ""),
                                       ((x0 + x1) / 2, y + top + h / 2, (z0 + z1) / 2), (x1 - x0, h, z1 - z0),
                                       WALLS[kind]))
    return objects


def cut_out(rects, holes):
    """The rectangles less every hole, as rectangles that do not overlap; slivers are dropped."""
    for hole in holes:
        out = []
        for r in rects:
            if hole[0] >= r[2] - 1e-6 or hole[2] <= r[0] + 1e-6 or hole[1] >= r[3] - 1e-6 or hole[3] <= r[1] + 1e-6:
                out.append(r)
                continue
            clipped = (max(r[0], hole[0]), max(r[1], hole[1]), min(r[2], hole[2]), min(r[3], hole[3]))
            out += minus(r, clipped)
        rects = [r for r in out if r[2] - r[0] >= 1e-3 and r[3] - r[1] >= 1e-3]
    return rects


def minus(rect, hole):
    """rect less hole, as up to four rectangles."""
    x0, z0, x1, z1 = rect
    if not hole:
        return [rect]
    hx0, hz0, hx1, hz1 = hole
    out = []
    if hz0 > z0:
        out.append((x0, z0, x1, hz0))
    if hz1 < z1:
        out.append((x0, hz1, x1, z1))
    if hx0 > x0:
        out.append((x0, max(z0, hz0), hx0, min(z1, hz1)))
    if hx1 < x1:
        out.append((hx1, max(z0, hz0), x1, min(z1, hz1)))
    return [r for r in out if r[2] > r[0] and r[3] > r[1]]


def above(level, r):
    """The rooms on the floor over this one, whose floors are its ceiling."""
    floors = [f for f, y in plan.FLOORS.items() if abs(y - (r["y"] + WALL_HEIGHT + SLAB)) < 1e-6]
    return [o for o in level.rooms.values() if floors and o["floor"] == floors[0]]


def hole_of(r):
    x0, z0 = r["rect"][0], r["rect"][1]
    h = r["opts"].get("hole")
    return [(x0 + h[0], z0 + h[1], x0 + h[2], z0 + h[3])] if h else []


def solid_rects(r):
    """Where a room's floor slab lies: its rectangle less its hole."""
    return cut_out([r["rect"]], hole_of(r))


def floor_rects(r):
    """Where a room has plain floor: its slab less the cracked patches, which are slabs of their own."""
    x0, z0 = r["rect"][0], r["rect"][1]
    return cut_out(solid_rects(r), [(x0 + a, z0 + b, x0 + c, z0 + d) for a, b, c, d in r["opts"].get("cracks", [])])


def upper_half(o):
    """Draws a slab's top half only: the half below is the ceiling of the room under it, drawn in
    that room's own finish, and two meshes in one place would flicker."""
    mesh = o["children"][0]["transform"]
    mesh["position"][1] = r3(mesh["position"][1] + SLAB / 4)
    mesh["scale"][1] = r3(mesh["scale"][1] - SLAB / 2)
    return o


def steps(level, r):
    """Stairs as solid steps from the room's floor (the lower one) up to the floor its ramp names,
    between the walls' faces, so no step lies in a wall."""
    z_bottom, z_top, to = r["opts"]["ramp"]
    x0, _, x1, _ = r["rect"]
    y0, y1 = r["y"], plan.FLOORS[to]
    if y1 <= y0:
        raise SystemExit("plan: the stairs of %s must climb from its floor" % r["name"])
    count = int(round((y1 - y0) / STEP_RISE))
    direction = 1 if z_top > z_bottom else -1
    run = abs(z_top - z_bottom) / count
    end = r["rect"][3] if direction > 0 else r["rect"][1]
    inner = (x0 + WALL / 2, x1 - WALL / 2)
    mat, tag = SURFACES[r["surface"]], SURFACES[r["surface"]]["tag"]
    out = []

    def step(name, xs, za, zb, ya, yb):
        za, zb = min(za, zb), max(za, zb)
        out.append(box(name, ((xs[0] + xs[1]) / 2, (ya + yb) / 2, (za + zb) / 2), (xs[1] - xs[0], yb - ya, zb - za),
                       mat, tag=tag))

    for i in range(count - 1):
        za, zb = z_bottom + direction * i * run, z_bottom + direction * (i + 1) * run
        step("Step_%d" % i, inner, za, zb, y0, y0 + (i + 1) * STEP_RISE)
    # The last step runs on to the room's end, so nothing hollow is left under the landing: to the
    # face of the end wall, and under the floor it climbs to only up to that floor's slab. Over
    # the end wall's top it fills the room's width up to the floor above, where no slab lies.
    za = z_bottom + direction * (count - 1) * run
    wall_face = end - direction * WALL / 2
    slabs = [(a, b) for o in level.rooms.values() if o["floor"] == to for (fx0, a, fx1, b) in solid_rects(o)
             if fx0 < x1 - 1e-6 and fx1 > x0 + 1e-6]
    inside = {v for a, b in slabs for v in (a, b) if min(za, end) < v < max(za, end)}
    cuts = sorted({za, wall_face, end} | inside, key=lambda v: v * direction)
    n = 0
    for a, b in zip(cuts, cuts[1:]):
        mid = (a + b) / 2
        top = y1 - SLAB if any(lo < mid < hi for lo, hi in slabs) else y1
        past_wall = (mid - wall_face) * direction > 0
        bottom = y0 + WALL_HEIGHT if past_wall else y0
        if top - bottom < 1e-6:
            continue
        step("Step_%d%s" % (count - 1, "_%d" % n if n else ""), (x0, x1) if past_wall else inner, a, b, bottom, top)
        n += 1
    # What is walked on is a ramp over the steps' noses: a walker's path and footing stay smooth,
    # where steps this steep would read as ledges to the navigation build.
    # It ends on the last step's nose and starts under the floor, half a metre past where it meets
    # it, so a walker meets a shallow crease there, not an edge it would take for a wall.
    za, zb = z_bottom - direction * (run + 0.5), z_bottom + direction * (count - 1) * run
    slope = STEP_RISE / run
    ya = y0 - 0.5 * slope
    dz, dy = zb - za, y1 - ya
    length = math.hypot(dz, dy)
    thick = 0.3
    nz, ny = -dy / length * (1 if dz > 0 else -1), abs(dz) / length  # the ramp's upward normal
    cz, cy = (za + zb) / 2 - nz * thick / 2, (ya + y1) / 2 - ny * thick / 2
    angle = math.degrees(math.atan2(dy, abs(dz)))
    ramp = box("Ramp", ((x0 + x1) / 2, cy, cz), (x1 - x0, thick, length), mat,
               tag=tag, rotation=(-angle if dz > 0 else angle, 0, 0))
    del ramp["children"]  # the steps are what is seen
    out.append(ramp)
    return out


def reverb_zone(r, floor_center):
    """The room's sound, on its floor: a box from the floor to the ceiling over the whole room."""
    preset = plan.REVERB.get(r["name"], "WoodenRoom" if r["surface"] == "wood" else "Cellar")
    if preset not in plan.ROOM_TONES:
        raise SystemExit("plan: room '%s' has unknown reverb '%s'" % (r["name"], preset))
    tone, volume = plan.ROOM_TONES[preset]
    x0, z0, x1, z1 = r["rect"]
    center = ((x0 + x1) / 2, r["y"] + WALL_HEIGHT / 2, (z0 + z1) / 2)
    return {"type": "ReverbZone", "preset": preset,
            "center": vec(*(c - f for c, f in zip(center, floor_center))),
            "size": vec(x1 - x0, WALL_HEIGHT + SLAB, z1 - z0), "tone": tone, "toneVolume": volume}


def geometry(level):
    floors, ceilings, stairs, patches = [], [], [], []
    for r in level.rooms.values():
        s = SURFACES[r["surface"]]
        y = r["y"]
        rect = r["rect"]
        for i, (x0, z0, x1, z1) in enumerate(floor_rects(r)):
            floors.append(upper_half(box("Floor_%s%s" % (r["name"], "_%d" % i if i else ""),
                                         ((x0 + x1) / 2, y - SLAB / 2, (z0 + z1) / 2), (x1 - x0, SLAB, z1 - z0), s,
                                         tag=s["tag"])))
            if i == 0:
                floors[-1]["components"].append(reverb_zone(r, ((x0 + x1) / 2, y - SLAB / 2, (z0 + z1) / 2)))
        # The ceiling: under the floor above, the lower half of that floor's slab, in this room's
        # finish; where no room lies above, a slab of its own.
        rooms_above = above(level, r)
        open_sky = cut_out([rect], [o["rect"] for o in rooms_above])
        holes = [h for o in rooms_above for h in hole_of(o)]
        n = 0
        for x0, z0, x1, z1 in cut_out([rect], open_sky + holes):
            mat = material(WALLS[s["walls"]], (max(x1 - x0, z1 - z0) / 2, min(x1 - x0, z1 - z0) / 2))
            ceilings.append(mesh_child("Ceiling_%s%s" % (r["name"], "_%d" % n if n else ""),
                                       ((x0 + x1) / 2, y + WALL_HEIGHT + SLAB / 4, (z0 + z1) / 2),
                                       (x1 - x0, SLAB / 2, z1 - z0), mat))
            n += 1
        for x0, z0, x1, z1 in open_sky:
            ceilings.append(box("Ceiling_%s%s" % (r["name"], "_%d" % n if n else ""),
                                ((x0 + x1) / 2, y + WALL_HEIGHT + SLAB / 2, (z0 + z1) / 2),
                                (x1 - x0, SLAB, z1 - z0), WALLS[s["walls"]], nav=False))
            n += 1
        if "ramp" in r["opts"]:
            stairs.append({"name": "Stairs_%s" % r["name"], "children": steps(level, r)})
        for i, (cx0, cz0, cx1, cz1) in enumerate(r["opts"].get("cracks", [])):
            x0, z0 = rect[0] + cx0, rect[1] + cz0
            x1, z1 = rect[0] + cx1, rect[1] + cz1
            # The patch fills its hole in the floor and stands a centimetre proud of it.
            top, bottom = y + 0.01, y - SLAB
            patches.append(upper_half(box("Cracks_%s_%d" % (r["name"], i),
                                          ((x0 + x1) / 2, (top + bottom) / 2, (z0 + z1) / 2),
                                          (x1 - x0, top - bottom, z1 - z0), CRACKED, tag="CrackingFloor", tile=1.5)))
    return [{"name": "Floors", "children": floors}, {"name": "CrackingFloors", "children": patches},
            {"name": "Stairs", "children": stairs}, {"name": "Walls", "children": walls(level)},
            {"name": "Ceilings", "children": ceilings}]


def lamp(name, pos, intensity, rng, flicker):
    light = {"intensity": r3(intensity), "range": r3(rng)}
    if flicker:
        light.update({"flicker": 0.6, "flickerSpeed": 5})
    return {"prefab": "Lamp", "name": name, "transform": {"position": vec(*pos)},
            "overrides": [{"path": "Light", "type": "Light", "fields": light}]}


def lights(level):
    normal, dark = [], []
    for r in level.rooms.values():
        kind = r["opts"].get("lamp", "steady")
        if kind is None:
            continue
        x0, z0, x1, z1 = r["rect"]
        top = r["y"] + WALL_HEIGHT - 0.25
        size = max(x1 - x0, z1 - z0)
        if kind == "dim":
            # One weak lamp in a corner: the rest of the room stays in the dark.
            pos, intensity, rng = (x0 + 0.6, top, z0 + 0.6), 1.5, 4.5
        else:
            pos, intensity, rng = ((x0 + x1) / 2, top, (z0 + z1) / 2), 4.0, size * 0.9 + 2
        flicker = kind == "flicker"
        normal.append(lamp("Lamp_%s" % r["name"], pos, intensity, rng, flicker))
        if r["opts"].get("dark"):
            dark.append(lamp("Lamp_%s" % r["name"], pos, intensity * 0.45, rng * 0.7, True))
    moon = {"name": "Moon", "transform": {"rotation": {"euler": [50, -30, 0]}},
            "components": [{"type": "Light", "kind": "Directional", "color": [0.3, 0.35, 0.5, 1],
                            "intensity": 0.15}]}
    return [{"name": "Lights", "components": [{"type": "GameModeControlledItem", "GameMode": "Normal"}],
             "children": normal + [moon]},
            {"name": "DarkLights", "components": [{"type": "GameModeControlledItem", "GameMode": "Dark"}],
             "children": dark}]


def door_objects(level):
    out = []
    for d in level.doors:
        if d["kind"] != "door":
            continue
        pos = (d["line"], d["y"], d["at"]) if d["axis"] == "x" else (d["at"], d["y"], d["line"])
        o = {"prefab": "Door", "name": d["name"], "id": d["name"].lower(),
             "transform": {"position": vec(*pos)}}
        # The leaf swings towards the prefab's +x: into the second room, or the first where the
        # second is a corridor, so an open door never bars a corridor.
        into = d["a"] if level.rooms[d["b"]]["opts"].get("corridor") else d["b"]
        ri = level.rooms[into]["rect"]
        into_positive = ((ri[0] + ri[2]) / 2 if d["axis"] == "x" else (ri[1] + ri[3]) / 2) > d["line"]
        if d["axis"] == "x":
            yaw, plus_x = (0, 1) if into_positive else (180, -1)
        else:
            yaw, plus_x = (270, 1) if into_positive else (90, -1)
        if yaw:
            o["transform"]["rotation"] = {"euler": [0, yaw, 0]}
        fields = texts("locked door" if d["opts"].get("key") else "door")
        if d["opts"].get("key"):
            fields["ActivationItemID"] = d["opts"]["key"]
        lock = d["opts"].get("padlock")
        if lock:
            item, difficulty = lock
            fields["Blockers"] = ["@" + d["name"].lower() + "_padlock"]
            # The lock hangs on the frame, on the side of the first room (the one it is opened from).
            ra = level.rooms[d["a"]]["rect"]
            centre = (ra[0] + ra[2]) / 2 if d["axis"] == "x" else (ra[1] + ra[3]) / 2
            side = -1 if centre < d["line"] else 1
            local_x = side * plus_x * 0.15
            o.setdefault("children", []).append(
                {"prefab": "Padlock", "name": "Padlock", "id": d["name"].lower() + "_padlock",
                 "transform": {"position": vec(local_x, 1.1, 0.9)},
                 "overrides": [{"type": "InteractiveObject", "fields": dict(texts("padlock"), ActivationItemID=item)},
                               {"type": "DifficultyControlledItem", "fields": {"MinDifficulty": difficulty}}]})
        o["overrides"] = [{"type": "OpenableInteractiveObject", "fields": fields}]
        out.append(o)
    return out


def name_of(prefab, room, n):
    return "%s_%s%s" % (prefab, room, "_%d" % n if n > 1 else "")


def furniture(level):
    out, counts = [], {}
    for prefab, room, x, z, facing, opts in plan.FURNITURE:
        if facing not in FACING:
            raise SystemExit("plan: %s in %s faces '%s' (n, e, s or w)" % (prefab, room, facing))
        counts[(prefab, room)] = counts.get((prefab, room), 0) + 1
        n = counts[(prefab, room)]
        name = name_of(prefab, room, n)
        o = {"prefab": prefab, "name": name,
             "transform": {"position": vec(*level.at(room, x, z, opts.get("y", RESTING.get(prefab, 0.0)))),
                           "rotation": {"euler": [0, FACING[facing], 0]}}}
        if prefab in plan.TEXTS:
            o["overrides"] = [{"type": "OpenableInteractiveObject", "fields": texts(prefab)}]
        if "holds" in opts:
            if prefab not in SLOTS:
                raise SystemExit("plan: %s in %s holds items but has no slot" % (prefab, room))
            if opts["holds"]:
                o.setdefault("overrides", []).append(
                    {"path": SLOTS[prefab], "type": "ItemSpawnPoint",
                     "fields": {"AllowedItems": opts["holds"], "IsShiningAfterSpawn": True}})
        if opts.get("mode"):
            o["components"] = [{"type": "GameModeControlledItem", "GameMode": opts["mode"]}]
        if opts.get("id"):
            o["id"] = opts["id"]
        # A hiding place with a scare in it fires the scare when the player hides there.
        for name, kind, cls, sroom, sx, sz, sopts in plan.SCARES:
            if sopts.get("hiding") == name_of(prefab, room, n):
                o.setdefault("overrides", []).append(
                    {"path": "Hide", "type": "HidingPlace", "fields": {"ScaryObject": "@" + name.lower()}})
        out.append(o)
    return out


def items(level):
    out = []
    for i, item in enumerate(plan.ITEMS):
        # Where an item lies until the spawn system places it (it only stays there without a point).
        out.append({"prefab": "Key", "name": "Item_" + item,
                    "transform": {"position": vec(*level.at(plan.ROOMS[0][0], 1 + i * 0.3, 1, 0.1))},
                    "overrides": [{"type": "CollectableInteractiveObject",
                                   "fields": {"ItemID": item, "ItemNameTextID": plan.ITEM_NAMES[item]}}]})
    return out


def spawn_points(level):
    out = []
    for i, (room, x, z) in enumerate(plan.PLAYER_SPAWNS):
        out.append({"name": "PlayerSpawn_%d" % i, "transform": {"position": vec(*level.at(room, x, z, 0.05))},
                    "components": [{"type": "PlayerSpawnPoint"}]})
    for i, (room, x, z) in enumerate(plan.ENEMY_SPAWNS):
        out.append({"name": "EnemySpawn_%s" % room, "transform": {"position": vec(*level.at(room, x, z))},
                    "components": [{"type": "EnemySpawnPoint"}]})
    for i, (room, x, z, y, allowed) in enumerate(plan.ITEM_SPAWNS):
        c = {"type": "ItemSpawnPoint"}
        if allowed:
            c.update({"AllowedItems": allowed, "IsShiningAfterSpawn": True})
        out.append({"name": "ItemSpawn_%s_%d" % (room, i), "transform": {"position": vec(*level.at(room, x, z, y))},
                    "components": [c]})
    return {"name": "SpawnPoints", "children": out}


def trigger_box(name, center, size, comps, children=None):
    o = {"name": name, "transform": {"position": vec(*center)},
         "components": [{"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                        {"type": "BoxCollider", "isTrigger": True, "size": vec(*size)}] + comps}
    if children:
        o["children"] = children
    return o


def zone_rect(level, room, rect, height=1.6):
    x0, y, z0 = level.at(room, rect[0], rect[1])
    x1, _, z1 = level.at(room, rect[2], rect[3])
    return ((x0 + x1) / 2, y + height / 2 + 0.2, (z0 + z1) / 2), (x1 - x0, height, z1 - z0)


def zones(level):
    out = []
    k = plan.KILL_ZONE
    lx, lz, lf = k["lever"]
    out.append({"prefab": "Lever", "name": "Lever", "id": "lever",
                "overrides": [{"type": "OpenableInteractiveObject", "fields": texts("Lever")}],
                "transform": {"position": vec(*level.at(k["room"], lx, lz, 1.2)),
                              "rotation": {"euler": [0, FACING[lf], 0]}}})
    c, s = zone_rect(level, k["room"], k["rect"])
    out.append(trigger_box("KillZone", c, s, [{"type": "KillZone", "Activator": "@lever"}],
                           [mesh_child("Spikes", (0, -s[1] / 2 - 0.15, 0), (s[0], 0.05, s[2]), METAL)]))
    for i, h in enumerate(plan.CROUCH_HINTS):
        c, s = zone_rect(level, h["room"], h["rect"])
        comp = {"type": "HintZone", "HintType": "Crouch"}
        if h.get("done_by"):
            comp["FinishedInteraction"] = "@" + h["done_by"].lower()
        out.append(trigger_box("CrouchHint_%d" % i, c, s, [comp]))
    dz = plan.DUNGEON_ZONE
    c, s = zone_rect(level, dz["room"], dz["rect"])
    bodies = []
    for i, (bx, bz) in enumerate(dz["bodies"]):
        # Low enough for the player's head to brush them, which sets them swinging.
        x, y, z = level.at(dz["room"], bx, bz, 1.9)
        bodies.append({"name": "HangingBody%d" % i,
                       "transform": {"position": vec(x - c[0], y - c[1], z - c[2])},
                       "components": [{"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                                      {"type": "SphereCollider", "isTrigger": True, "radius": 0.3},
                                      {"type": "HangingBody"}],
                       # The model hangs from its own short chain; the long one runs on up to the beam.
                       "children": [{"name": "Body", "transform": {"position": [0, 0.15, 0]},
                                     "components": [{"type": "MeshRenderer", "model": "Models/hanging_body"}]},
                                    mesh_child("Chain", (0, 0.6, 0), (0.03, 1.0, 0.03), METAL)]})
    out.append(trigger_box("DungeonZone", c, s, [{"type": "DungeonAnimatedZone"}], bodies))
    return out


def scares(level):
    out = []
    for name, kind, cls, room, x, z, o in plan.SCARES:
        comp = {"type": kind + "ScaryObject", "ActivationType": cls, "Activations": {"Min": 1, "Max": 1}}
        lo, hi = o.get("range", (0, 5))
        comp["Range"] = {"Min": lo, "Max": hi}
        if o.get("duration"):
            comp["Duration"] = o["duration"]
        if o.get("sound"):
            comp["ActivationSound"] = o["sound"]
        if o.get("breathing"):
            comp["Breathing"] = {"Duration": o["breathing"], "Delay": 0}
        if o.get("shake"):
            comp["CameraShake"] = {"Duration": o["shake"], "Delay": 0}
        if o.get("enemy"):
            comp["EnemyConditions"] = o["enemy"]
        children, extra = [], []
        if kind == "Sound":
            comp["Activations"] = {"Min": 0, "Max": 0} if o.get("hiding") else comp["Activations"]
            comp["SoundData"] = [dict({"Primary": a, "MixAt": m}, **({"Secondary": b} if b else {}))
                                 for a, b, m in o["sounds"]]
            comp["ReuseTime"] = {"Min": o.get("reuse", 20), "Max": o.get("reuse", 20)}
        elif kind == "Physical":
            if o.get("drops"):
                comp["Data"] = [{"Object": "@" + o["drops"]}]
            else:
                (ox, oz), (ax, az), force = o["throws"]
                thing, aim = name.lower() + "_object", name.lower() + "_aim"
                comp["Data"] = [{"Object": "@" + thing, "ForcePoint": "@" + aim, "Force": force}]
                extra.append({"name": name + "_Object", "id": thing,
                              "transform": {"position": vec(*level.at(room, ox, oz, 0.3))},
                              "components": [{"type": "Rigidbody", "mass": 4},
                                             {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}],
                              "children": [mesh_child("Mesh", (0, 0, 0), (0.5, 0.5, 0.5),
                                                      material(SURFACES["wood"], (1, 1)))]})
                extra.append({"name": name + "_Aim", "id": aim,
                              "transform": {"position": vec(*level.at(room, ax, az, 1.0))}})
        elif kind == "Interaction":
            comp["Interaction"] = "@" + o["door"].lower()
            comp["OpenType"] = o.get("open", "Any")
        else:
            raise SystemExit("plan: scare %s has unknown kind '%s'" % (name, kind))
        if o.get("volume"):
            w, h, d = o["volume"]
            children.append({"name": "Volume", "components": [
                {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                {"type": "BoxCollider", "isTrigger": True, "size": [w, h, d]},
                {"type": "Trigger", "MaxActivations": 1}]})
        scare = {"name": name, "id": name.lower(), "transform": {"position": vec(*level.at(room, x, z, 1.0))},
                 "components": [comp]}
        if children:
            scare["children"] = children
        out.append(scare)
        out.extend(extra)
    return out


def scripted(level):
    """The scripted scenes: each scare with its characters' spawn points and the spots they use."""
    out, types = [], []
    for sc in getattr(plan, "SCRIPTED", []):
        name, room = sc["name"], sc["room"]
        key = name.lower()
        children, points = [], []
        origin = level.at(room, *sc["at"])

        def local(x, z):  # the scene's markers are placed under the scare
            p = level.at(room, x, z)
            return vec(p[0] - origin[0], p[1] - origin[1], p[2] - origin[2])

        for spot, (x, z) in sorted(sc["spots"].items()):
            children.append({"name": "Spot_" + spot, "id": key + "_" + spot, "transform": {"position": local(x, z)}})

        def refer(command):
            c = dict(command)
            if isinstance(c.get("Destination"), str) and c["Destination"].startswith("@"):
                c["Destination"] = "@" + key + "_" + c["Destination"][1:]
            return c

        for i, (prefab, x, z, yaw, commands) in enumerate(sc["characters"]):
            point = "%s/Point_%d_%s" % (name, i, prefab)
            children.append({"name": "Point_%d_%s" % (i, prefab),
                             "transform": {"position": local(x, z), "rotation": {"euler": [0, yaw, 0]}},
                             "components": [{"type": "NPCSpawnPoint", "NPCType": prefab,
                                             "Commands": {"Data": [refer(c) for c in commands]}}]})
            points.append("scene/GameplayDirector/Scenes/" + point)
            if prefab not in types:
                types.append(prefab)
        lo, hi = sc["range"]
        out.append({"name": name, "id": key, "transform": {"position": vec(*origin)},
                    "components": [{"type": "AIScriptScaryObject", "ActivationType": sc["class"],
                                    "Activations": {"Min": 1, "Max": 1}, "Range": {"Min": lo, "Max": hi},
                                    "ActivationSound": sc["sound"], "Spawnpoints": points}],
                    "children": children})
    # One template of each kind of character the scenes bring in, kept inactive by its prefab.
    templates = [{"prefab": t, "name": t, "id": "npc_" + t.lower(), "transform": {"position": [r3(i), -20, 0]}}
                 for i, t in enumerate(types)]
    return out, templates


def exit_object(level):
    e = plan.EXIT
    x, y, z = level.at(e["room"], e["x"], e["z"])
    return {"name": "Exit", "id": "exit", "layer": "Interact",
            "transform": {"position": vec(x, y + 1.1, z), "rotation": {"euler": [0, FACING[e["facing"]], 0]}},
            "components": [{"type": "InteractiveObject", "ActivationItemID": e["key"], "FinishAfterActivation": True,
                            "ActivationSound": "Audio/lock_unlock", "ActivationFailedSound": "Audio/lock_rattle",
                            "Blockers": [], **texts("exit")},
                           {"type": "BoxCollider", "size": [1.4, 2.2, 0.1]}],
            "children": [mesh_child("Mesh", (0, 0, 0), (1.4, 2.2, 0.1),
                                    {"color": [0.4, 0.22, 0.12, 1], "texture": "Textures/floor_boards",
                                     "tiling": [1, 1]}),
                         mesh_child("Lock", (0.5, 0, -0.07), (0.12, 0.2, 0.05), METAL)]}


def patrol(level):
    out = []
    for i, (room, x, z) in enumerate(plan.PATROL):
        out.append({"name": "WP_%d_%s" % (i, room), "transform": {"position": vec(*level.at(room, x, z))},
                    "components": [{"type": "AIPatrolWaypoint"}]})
    return {"name": "PatrolRoute", "id": "housewaypoints", "components": [{"type": "AIWaypointNetwork"}],
            "children": out}


def enemies(level, old):
    x, y, z = level.at(*plan.ENEMY_SPAWNS[0])
    out = []
    for name in ("Enemy", "Butcher"):
        o = copy.deepcopy(old[name])
        o["transform"] = {"position": vec(x, y, z)}
        out.append(o)
    return out


def traps():
    templates = [{"prefab": "BearTrap", "name": "BearTrap_%d" % i, "id": "trap%d" % i}
                 for i in range(plan.TRAP_TEMPLATES)]
    return {"name": "TrapsManager",
            "components": [{"type": "TrapsManager", "TrapTemplates": ["@trap%d" % i for i in range(plan.TRAP_TEMPLATES)]}],
            "children": templates}


FOOTSTEPS = [
    {"name": "Floor", "footstepsounds": {"Clips": ["Audio/footstep_wood_1", "Audio/footstep_wood_2",
                                                    "Audio/footstep_wood_3"]}, "crackingSound": {"Clips": []}},
    {"name": "Stone", "footstepsounds": {"Clips": ["Audio/footstep_stone_1", "Audio/footstep_stone_2",
                                                    "Audio/footstep_stone_3"]}, "crackingSound": {"Clips": []}},
    {"name": "CrackingFloor", "footstepsounds": {"Clips": ["Audio/footstep_wood_1", "Audio/footstep_wood_2",
                                                            "Audio/footstep_wood_3"]},
     "crackingSound": {"Clips": ["Audio/crack_1", "Audio/crack_2", "Audio/crack_3"]}},
]

KEPT = ["AudioManager", "ScaryObjectManager", "EffectManager", "TutorialManager", "Player", "Enemy",
        "EnemyTarget", "Butcher", "ButcherTarget", "DeadReplacement"]


# The music's layers over the bed (Audio/music_loop): field of the AudioManager, object, clip.
MUSIC_LAYERS = [("MusicAir", "music_air", "Audio/music_calm_air"),
                ("MusicAlert", "music_alert", "Audio/music_alert"),
                ("MusicPursuit", "music_pursuit", "Audio/music_pursuit")]


def audio_manager(old):
    """The kept AudioManager with the music's layers added (or brought up to date)."""
    am = copy.deepcopy(old)
    names = {n for n, _, _ in MUSIC_LAYERS}
    am["children"] = [c for c in am.get("children", []) if c["name"] not in names]
    comp = next(c for c in am["components"] if c["type"] == "AudioManager")
    for field, oid, clip in MUSIC_LAYERS:
        am["children"].append({"name": field, "id": oid,
                               "components": [{"type": "AudioSource", "clip": clip, "loop": True, "volume": 0}]})
        comp[field] = "@" + oid
    return am


def build_director(level, director):
    old = {c["name"]: c for c in director["children"]}
    missing = [k for k in KEPT if k not in old]
    if missing:
        raise SystemExit("House.json: the director has no %s to keep" % ", ".join(missing))
    player = copy.deepcopy(old["Player"])
    x, y, z = level.at(*plan.PLAYER_SPAWNS[0], 0.05)
    player["transform"] = {"position": vec(x, y, z)}
    for c in player["components"]:
        if c["type"] == "VRN_Footsteps":
            c["GroundTypes"] = FOOTSTEPS
    enemy, butcher = enemies(level, old)
    scenes, templates = scripted(level)
    spawn = {"name": "SpawnManager", "components": [{"type": "SpawnManager", "Player": "@player",
                                                      "EnemyZombie": "@enemy", "EnemyButcher": "@butcher"}]}
    if templates:
        spawn["components"][0]["NPCTemplates"] = ["@" + t["id"] for t in templates]
    geo = {"name": "Level", "components": [{"type": "NavSurface", "bakedFile": NAV_FILE}],
           "children": geometry(level) + lights(level)}
    world = [{"name": "Doors", "children": door_objects(level) + [exit_object(level)]},
             {"name": "Furniture", "children": furniture(level)},
             {"name": "Items", "children": items(level)},
             {"name": "Zones", "children": zones(level)},
             {"name": "Scares", "children": scares(level)},
             {"name": "Scenes", "children": scenes},
             {"name": "Characters", "children": templates}]
    director["children"] = ([spawn, audio_manager(old["AudioManager"]), traps(), old["ScaryObjectManager"], old["EffectManager"],
                             old["TutorialManager"], spawn_points(level), geo] + world +
                            [player, enemy, old["EnemyTarget"], butcher, old["ButcherTarget"], patrol(level),
                             old["DeadReplacement"]])
    for c in director["components"]:
        if c["type"] == "GameplayDirector":
            c["FinalObject"] = "@exit"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="only tell whether the files are up to date")
    parser.add_argument("--no-maps", action="store_true", help="leave the floor maps alone")
    args = parser.parse_args()
    level = Level()
    with open(SCENE) as f:
        text = f.read()
    doc = json.loads(text)
    scene = doc["objects"][0]
    director = next((c for c in scene["children"] if c["name"] == "GameplayDirector"), None)
    if director is None:
        raise SystemExit("House.json: no GameplayDirector under scene")
    build_director(level, director)
    frontend = next((c for c in scene["children"] if c["name"] == "Frontend"), None)
    if frontend is None:
        raise SystemExit("House.json: no Frontend under scene")
    hud.lay_out(frontend)
    out = json.dumps(doc, indent=1, ensure_ascii=False)
    pictures = {} if args.no_maps else maps.draw(level, plan, FOOTPRINTS, HIDING, FACING)
    stale = [SCENE] if out != text else []
    for path, data in pictures.items():
        full = os.path.join(ROOT, path)
        if not os.path.exists(full) or open(full, "rb").read() != data:
            stale.append(full)
    if args.check:
        for p in stale:
            print("out of date: " + os.path.relpath(p, ROOT))
        return 1 if stale else 0
    with open(SCENE, "w") as f:
        f.write(out)
    for path, data in pictures.items():
        with open(os.path.join(ROOT, path), "wb") as f:
            f.write(data)
    for p in stale:
        print("wrote " + os.path.relpath(p, ROOT))
    return 0


if __name__ == "__main__":
    sys.exit(main())
