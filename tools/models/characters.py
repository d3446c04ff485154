"""The people of the game: bodies from metaball limbs, dressed by painting their faces with materials.

Every body is built on rig.Build's joints, so the prefabs' body parts find their bones where they
expect them (the hips at 1 m, the head near 1.85 m, shoulders and hips a hand's width either side).
"""
import math

import bmesh
import bpy
from mathutils import Vector

import clips
import paint
import rig
import shapes


def lattice_noise(p, scale):
    """Smooth 3D value noise in [0, 1] from a fixed hash: for tears, stains and holes."""
    x, y, z = p[0] * scale, p[1] * scale, p[2] * scale
    xi, yi, zi = math.floor(x), math.floor(y), math.floor(z)
    fx, fy, fz = x - xi, y - yi, z - zi

    def h(i, j, k):
        s = math.sin(i * 127.1 + j * 311.7 + k * 74.7) * 43758.5453
        return s - math.floor(s)

    def s(t):
        return t * t * (3 - 2 * t)
    fx, fy, fz = s(fx), s(fy), s(fz)
    out = 0.0
    for dx in (0, 1):
        for dy in (0, 1):
            for dz in (0, 1):
                w = (fx if dx else 1 - fx) * (fy if dy else 1 - fy) * (fz if dz else 1 - fz)
                out += w * h(xi + dx, yi + dy, zi + dz)
    return out


class Body:
    """Thicknesses of a body, in metres; the joints come from `build`."""

    def __init__(self, build, neck=0.055, chest=(0.17, 0.11), waist=(0.14, 0.1), belly=0.0, pelvis=(0.16, 0.11),
                 upper_arm=0.045, forearm=0.038, thigh=0.075, shin=0.05, head=(0.095, 0.11, 0.12), hand=0.04,
                 foot=0.045, bust=0.0, jaw=1.0):
        self.build = build
        self.neck, self.chest, self.waist, self.belly, self.pelvis = neck, chest, waist, belly, pelvis
        self.upper_arm, self.forearm, self.thigh, self.shin = upper_arm, forearm, thigh, shin
        self.head, self.hand, self.foot, self.bust, self.jaw = head, hand, foot, bust, jaw


def body_blobs(body, head_extra=None, arms=True, legs=True, torso=True, head=True):
    j = {k: (Vector(a), Vector(b)) for k, (a, b) in body.build.joints().items()}
    out = []
    if torso:
        t = shapes.Blob("torso", "torso")
        hz = j["Hips"][0].z
        cz = j["Chest"][0].z
        nz = j["Neck"][0].z
        px, py = body.pelvis
        t.ball((0, 0, hz - 0.02), 1.0, (px, py, 0.12))
        t.ball((0, 0, (hz + cz) / 2), 1.0, (body.waist[0], body.waist[1], 0.14))
        t.ball((0, -0.01, cz + 0.07), 1.0, (body.chest[0], body.chest[1], 0.16))
        if body.belly:
            t.ball((0, -body.belly * 0.5, hz + 0.16), 1.0, (body.waist[0] * 1.05, body.waist[1] + body.belly, 0.2))
        if body.bust:
            for sx in (-1, 1):
                t.ball((sx * 0.06, -body.chest[1] * 0.8, cz + 0.08), body.bust)
        for side in ("Left", "Right"):
            sh = j[side + "UpperArm"][0]
            t.ball((sh.x * 0.85, 0, sh.z - 0.02), body.upper_arm * 1.5)
            t.capsule((sh.x * 0.3, 0, nz - 0.01), (sh.x * 0.85, 0, sh.z - 0.01), body.upper_arm * 1.1)
        t.capsule((0, 0.005, nz - 0.06), j["Neck"][1], body.neck)
        out.append(t)
    if head:
        hd = shapes.Blob("head", "head")
        h0, h1 = j["Head"]
        hx, hy, hzs = body.head
        hd.ball(h0 + Vector((0, -0.005, 0.12)), 1.0, (hx, hy, hzs))
        hd.ball(h0 + Vector((0, -0.05, 0.03)), 1.0, (hx * 0.72 * body.jaw, hy * 0.6, hzs * 0.45))
        hd.ball(h0 + Vector((0, -0.1, 0.09)), 0.018, (0.9, 1.4, 1.6))  # nose
        hd.ball(h0 + Vector((0, -0.075, 0.15)), 1.0, (hx * 0.75, 0.03, 0.025))  # brow
        if head_extra:
            head_extra(hd, h0)
        out.append(hd)
    if arms:
        for side in ("Left", "Right"):
            a = shapes.Blob("arm_" + side[0], "arm_" + side[0])
            s0, e = j[side + "UpperArm"]
            w = j[side + "Forearm"][1]
            h1 = j[side + "Hand"][1]
            a.capsule(s0, e, body.upper_arm)
            a.capsule(e, w, body.forearm, stiff=2.5)
            a.ball(w.lerp(h1, 0.35), 1.0, (body.hand * 0.55, body.hand, body.hand * 1.3))
            for k in range(4):
                fy = -0.025 + k * 0.017
                base = w.lerp(h1, 0.55) + Vector((0, fy, 0))
                a.capsule(base, base + Vector((0, 0, -0.07 + abs(k - 1.5) * 0.01)), body.hand * 0.22)
            thumb = w.lerp(h1, 0.3) + Vector((0, -body.hand, 0))
            a.capsule(thumb, thumb + Vector((0, -0.02, -0.05)), body.hand * 0.24)
            out.append(a)
    if legs:
        for side in ("Left", "Right"):
            l = shapes.Blob("leg_" + side[0], "leg_" + side[0])
            hip, knee = j[side + "Thigh"]
            ankle = j[side + "Shin"][1]
            toe = j[side + "Foot"][1]
            l.capsule(hip + Vector((0, 0, 0.04)), knee, body.thigh)
            l.capsule(knee, ankle, body.shin, stiff=2.5)
            l.ball(knee + Vector((0, -0.01, 0.06)), body.thigh * 0.85)
            l.capsule(ankle + Vector((0, 0.04, -0.03)), Vector((toe.x, toe.y + 0.02, 0.035)), body.foot)
            out.append(l)
    return out


def build_character(name, body, dress, style_extra=None, resolution=0.028, head_extra=None, parts=None):
    """Meshes, weights and dresses a body; returns (armature, mesh object)."""
    arm = rig.make_armature(body.build)
    blobs = body_blobs(body, head_extra, **(parts or {}))
    bm = bmesh.new()
    ranges = []
    limbs = []
    for blob in blobs:
        me = blob.mesh(resolution if blob.limb != "head" else resolution * 0.7)
        start = len(bm.verts)
        bm.from_mesh(me)
        bpy.data.meshes.remove(me)
        ranges.append((start, len(bm.verts), rig.LIMBS[blob.limb]))
        limbs.append((start, len(bm.verts), blob.limb))
    bm.verts.index_update()
    bm.verts.ensure_lookup_table()
    bm.faces.ensure_lookup_table()
    materials = dress["materials"]
    index = {k: i for i, k in enumerate(materials)}

    def limb_of(v):
        for s, e, l in limbs:
            if s <= v < e:
                return l
    for f in bm.faces:
        c = f.calc_center_median()
        f.material_index = index[dress["paint"](limb_of(f.verts[0].index), c, f.normal)]
    if style_extra:
        # Each extra piece runs up to where the next one starts.
        extras = style_extra(bm, index)
        ends = [s for s, _ in extras[1:]] + [len(bm.verts)]
        for (start_extra, bones), end in zip(extras, ends):
            ranges.append((start_extra, end, bones))
    obj = shapes.bm_to_object(bm, name, [materials[k] for k in materials], uv="cyl", uv_scale=3.0, smooth=True)
    rig.weight(obj, arm, ranges)
    return arm, obj


# ---------------------------------------------------------------------------------------------
# The zombie: gaunt, grey-green, in a torn shirt and ripped trousers, barefoot, bloodied.

ZOMBIE_BODY = Body(rig.Build(shoulder=0.19, hip=0.11, neck_z=1.56, head_len=0.25, arm=0.31, forearm=0.29),
                   neck=0.04, chest=(0.15, 0.09), waist=(0.1, 0.07), pelvis=(0.13, 0.09), upper_arm=0.034,
                   forearm=0.029, thigh=0.058, shin=0.04, head=(0.085, 0.105, 0.12), hand=0.042, foot=0.04,
                   jaw=0.8)


def zombie_dress():
    m = {"skin": paint.material("zombie_skin", "skin", (0.42, 0.47, 0.36), 0.7),
         "shirt": paint.material("zombie_shirt", "grime", (0.55, 0.52, 0.42), 0.95),
         "trousers": paint.material("zombie_trousers", "grime", (0.22, 0.24, 0.3), 0.95),
         "wound": paint.material("zombie_wound", "blood", (1, 1, 1), 0.35),
         "eyes": paint.material("zombie_eyes", None, (0.9, 0.85, 0.5), 0.2, emit=(0.35, 0.3, 0.05)),
         "sockets": paint.material("zombie_sockets", "skin", (0.18, 0.17, 0.14), 0.7)}

    def paint_face(limb, c, n):
        tear = lattice_noise(c, 9)
        if limb == "head":
            h = c.z - 1.68
            if c.y < -0.06 and 0.085 < h < 0.15 and 0.01 < abs(c.x) < 0.065:
                return "eyes" if 0.1 < h < 0.13 and 0.022 < abs(c.x) < 0.05 else "sockets"
            if c.y < -0.05 and -0.01 < h < 0.05 and abs(c.x) < 0.045:
                return "wound"  # the torn mouth
            return "wound" if lattice_noise(c, 14) > 0.85 else "skin"
        if limb == "torso":
            if c.z > 1.58:
                return "skin"
            if tear > 0.64 or (c.y < 0 and 1.2 < c.z < 1.42 and lattice_noise(c, 5) > 0.6):
                return "wound" if lattice_noise(c, 23) > 0.8 else "skin"
            return "trousers" if c.z < 1.02 + 0.03 * math.sin(c.x * 40) else "shirt"
        if limb == "arm_L":
            return "shirt" if c.z > 1.2 - 0.08 * lattice_noise(c, 20) and tear < 0.7 else "skin"
        if limb == "arm_R":
            return "wound" if c.z > 1.42 and tear > 0.6 else "skin"  # the sleeve torn off at the shoulder
        if limb.startswith("leg"):
            hem = 0.3 + 0.12 * lattice_noise(c, 18) if limb == "leg_L" else 0.5 + 0.1 * lattice_noise(c, 18)
            if c.z < hem:
                return "wound" if lattice_noise(c, 16) > 0.8 else "skin"
            if 0.45 < c.z < 0.62 and c.y < 0 and tear > 0.6:
                return "wound"
            return "trousers"
        return "skin"
    return {"materials": m, "paint": paint_face}


def rags(bm, material, centre, radii, z, count, length, seed, flare=0.02):
    """Torn strips of cloth hanging from a ring (a hem, a cuff): both faces, so seen from either side."""
    start = len(bm.verts)
    cx, cy = centre
    for i in range(count):
        a = 2 * math.pi * (i + 0.5 * lattice_noise((i, seed, 0), 1.7)) / count
        w = 2 * math.pi / count * 0.45
        l = length * (0.4 + 0.9 * lattice_noise((i * 3.1, seed, 1), 2.3))
        for side in (0, 1):
            rows = []
            for k in range(4):
                d = l * k / 3
                out = flare * k / 3 + side * 0.002
                rows.append([bm.verts.new((cx + math.sin(a + e) * (radii[0] + out), cy + math.cos(a + e) * (radii[1] + out),
                                           z - d)) for e in (-w, w)])
            for r0, r1 in zip(rows, rows[1:]):
                quad = (r0[0], r0[1], r1[1], r1[0]) if side else (r0[1], r0[0], r1[0], r1[1])
                f = bm.faces.new(quad)
                f.material_index = material
    return start


def zombie_extras(bm, index):
    b = ZOMBIE_BODY.build
    j = b.joints()
    out = []
    # The shirt's hem hangs out over the trousers in tatters.
    s = rags(bm, index["shirt"], (0, 0), (0.145, 0.108), b.hips_z + 0.06, 14, 0.2, 1)
    out.append((s, ["Hips", "Spine", "LeftThigh", "RightThigh"]))
    # The left sleeve ends in shreds above the elbow.
    e = j["LeftUpperArm"][1]
    s = rags(bm, index["shirt"], (e[0], e[1]), (0.042, 0.042), e[2] + 0.05, 7, 0.09, 2, 0.01)
    out.append((s, ["LeftUpperArm", "LeftForearm"]))
    # The torn trouser leg, ripped off below the knee.
    k = j["LeftShin"][1]
    s = rags(bm, index["trousers"], (k[0], k[1] - 0.01), (0.058, 0.058), 0.42, 9, 0.14, 3, 0.015)
    out.append((s, ["LeftShin", "LeftThigh"]))
    return out


def zombie_head(hd, h0):
    # Sunken cheeks and a hanging jaw.
    hd.ball(h0 + Vector((0, -0.06, -0.02)), 1.0, (0.04, 0.035, 0.04))


def zombie():
    arm, obj = build_character("zombie", ZOMBIE_BODY, zombie_dress(), head_extra=zombie_head,
                               style_extra=zombie_extras)
    return arm, [obj], clips.enemy_clips(clips.ZOMBIE, NAV)


# ---------------------------------------------------------------------------------------------
# The butcher: broad and heavy, a leather mask, a stained apron, boots, the saw in his right hand.

BUTCHER_BODY = Body(rig.Build(shoulder=0.25, hip=0.13, neck_z=1.57, head_len=0.26, arm=0.31, forearm=0.28),
                    neck=0.075, chest=(0.22, 0.15), waist=(0.2, 0.15), belly=0.06, pelvis=(0.19, 0.14),
                    upper_arm=0.065, forearm=0.055, thigh=0.095, shin=0.07, head=(0.105, 0.12, 0.13),
                    hand=0.05, foot=0.055, jaw=1.15)


NPC_BUTCHER_BODY = Body(rig.Build(shoulder=0.25, hip=0.13, neck_z=1.5, head_len=0.25, arm=0.3, forearm=0.27),
                        neck=0.075, chest=(0.22, 0.15), waist=(0.2, 0.15), belly=0.06, pelvis=(0.19, 0.14),
                        upper_arm=0.065, forearm=0.055, thigh=0.095, shin=0.07, head=(0.105, 0.12, 0.13),
                        hand=0.05, foot=0.055, jaw=1.15)


def butcher_dress(neck_z):
    m = {"skin": paint.material("butcher_skin", "skin", (0.62, 0.42, 0.33), 0.6),
         "mask": paint.material("butcher_mask", "leather", (0.72, 0.62, 0.46), 0.6),
         "hood": paint.material("butcher_hood", "leather", (0.22, 0.15, 0.1), 0.55),
         "hole": paint.material("butcher_holes", None, (0.01, 0.01, 0.01), 0.9),
         "shirt": paint.material("butcher_shirt", "cloth", (0.28, 0.25, 0.22), 0.9),
         "trousers": paint.material("butcher_trousers", "cloth", (0.12, 0.11, 0.1), 0.9),
         "boots": paint.material("butcher_boots", "leather", (0.08, 0.06, 0.05), 0.4),
         "apron": paint.material("butcher_apron", "grime", (0.75, 0.72, 0.62), 0.7),
         "metal": paint.material("butcher_metal", "metal", (0.55, 0.55, 0.57), 0.35, 1.0),
         "paint": paint.material("butcher_saw", "metal", (0.6, 0.28, 0.05), 0.5)}

    def paint_face(limb, c, n):
        if limb == "head":
            h = c.z - (neck_z + 0.12)
            if c.y < -0.06 and 0.095 < h < 0.135 and 0.02 < abs(c.x) < 0.055:
                return "hole"
            if c.y < -0.07 and 0.015 < h < 0.035 and abs(c.x) < 0.04:
                return "hole"
            # A pale face sewn into a dark hood; the stitches run down the middle.
            if c.y < -0.03 and h < 0.19:
                return "hole" if abs(c.x) < 0.004 and c.y < -0.1 else "mask"
            return "hood"
        if limb == "torso":
            if c.z > neck_z - 0.02:
                return "hood"  # the hood comes down over the neck
            return "trousers" if c.z < 1.0 else "shirt"
        if limb.startswith("arm"):
            # Sleeves rolled to the elbow, rubber gloves to the wrist.
            wrist = neck_z - 0.02 - 0.31 - 0.27
            return "shirt" if c.z > neck_z - 0.32 else "boots" if c.z < wrist + 0.04 else "skin"
        if limb.startswith("leg"):
            return "boots" if c.z < 0.35 else "trousers"
        return "skin"
    return {"materials": m, "paint": paint_face}


def apron(bm, index, build, front, width, top, bottom):
    """A panel hung in front of the body: a curved sheet, a little wider than the belly."""
    start = len(bm.verts)
    rows, cols = 10, 8
    grid = []
    for r in range(rows + 1):
        z = top + (bottom - top) * r / rows
        w = width * (0.62 if z > build.hips_z + 0.2 else 1.0)
        row = []
        for c in range(cols + 1):
            u = -1 + 2 * c / cols
            x = u * w
            y = front(z) + (u * u) * 0.07
            row.append(bm.verts.new((x, y, z)))
        grid.append(row)
    for r in range(rows):
        for c in range(cols):
            f = bm.faces.new((grid[r][c], grid[r][c + 1], grid[r + 1][c + 1], grid[r + 1][c]))
            f.material_index = index["apron"]
    return start


def saw(bm, index, hand):
    """The chainsaw, held by its rear handle in the hand, bar out along the hand."""
    start = len(bm.verts)
    hx, hz = hand.x, hand.z
    v = shapes.box(bm, (hx, -0.02, hz - 0.16), (0.13, 0.22, 0.22))
    shapes.tag_faces(bm, v, index["paint"])
    v = shapes.cylinder(bm, (hx - 0.07, -0.02, hz - 0.2), (hx + 0.07, -0.02, hz - 0.2), 0.06, 10)
    shapes.tag_faces(bm, v, index["metal"])
    v = shapes.box(bm, (hx, -0.05, hz - 0.55), (0.03, 0.11, 0.56))
    shapes.tag_faces(bm, v, index["metal"])
    v = shapes.cylinder(bm, (hx - 0.02, -0.05, hz - 0.83), (hx + 0.02, -0.05, hz - 0.83), 0.055, 10)
    shapes.tag_faces(bm, v, index["metal"])
    # The front handle the other hand takes: a bow over the body.
    v = shapes.cylinder(bm, (hx - 0.09, -0.12, hz - 0.1), (hx + 0.09, -0.12, hz - 0.1), 0.014, 8)
    shapes.tag_faces(bm, v, index["boots"])
    # Dried blood on the bar.
    v = shapes.box(bm, (hx, -0.05, hz - 0.7), (0.034, 0.112, 0.2))
    shapes.tag_faces(bm, v, index["apron"])
    return start


def butcher_extras(body, with_saw):
    b = body.build
    j = b.joints()

    def extra(bm, index):
        out = []
        # Hung from the neck over the belly, then straight down to the shins.
        front = lambda z: -0.27 if z < b.hips_z + 0.3 else -0.27 + (z - b.hips_z - 0.3) * 0.5
        s = apron(bm, index, b, front, 0.26, b.neck_z - 0.08, 0.38)
        out.append((s, ["Hips", "Spine", "Chest", "LeftThigh", "RightThigh", "LeftShin", "RightShin"]))
        if with_saw:
            s = saw(bm, index, Vector(j["RightHand"][0]))
            out.append((s, ["RightHand"]))
        return out
    return extra


def butcher():
    arm, obj = build_character("butcher", BUTCHER_BODY, butcher_dress(BUTCHER_BODY.build.neck_z),
                               style_extra=butcher_extras(BUTCHER_BODY, True))
    return arm, [obj], clips.enemy_clips(clips.BUTCHER, NAV)


# The enemies' patrol and pursuit speeds (EnemyZombie.json, EnemyButcher.json).
NAV = {"patrol": 1.5, "pursuit": 2.5}


# ---------------------------------------------------------------------------------------------
# The seven characters of the scripted scenes.

def person_dress(prefix, skin, top, bottom, shoes, hair=None, top_to=1.0, bottom_to=0.1, sleeves=1.2,
                 extra=None, neck_z=1.45):
    m = {"skin": paint.material(prefix + "_skin", "skin", skin, 0.6),
         "top": paint.material(prefix + "_top", "cloth", top, 0.85),
         "bottom": paint.material(prefix + "_bottom", "cloth", bottom, 0.85),
         "shoes": paint.material(prefix + "_shoes", "leather", shoes, 0.4),
         "hair": paint.material(prefix + "_hair", "cloth", hair or (0.1, 0.07, 0.05), 0.6),
         "eyes": paint.material(prefix + "_eyes", None, (0.04, 0.03, 0.03), 0.2)}

    def paint_face(limb, c, n):
        if extra:
            r = extra(limb, c, n)
            if r:
                return r
        if limb == "head":
            h = c.z - (neck_z + 0.12)
            if c.y < -0.075 and 0.1 < h < 0.125 and 0.02 < abs(c.x) < 0.045:
                return "eyes"
            if hair and (h > 0.16 or (c.y > -0.02 and h > 0.02) or (h > 0.13 and c.y > -0.09)):
                return "hair"
            return "skin"
        if limb == "hair":
            return "hair"
        if limb == "torso":
            if c.z > neck_z - 0.04:
                return "skin"
            return "top" if c.z > top_to else "bottom"
        if limb.startswith("arm"):
            return "top" if c.z > sleeves else "skin"
        if limb.startswith("leg"):
            if c.z < 0.12:
                return "shoes"
            return "bottom" if c.z > bottom_to else "skin"
        return "skin"
    return {"materials": m, "paint": paint_face}


def long_hair(length=0.25):
    def f(hd, h0):
        hd.ball(h0 + Vector((0, 0.015, 0.14)), 1.0, (0.1, 0.115, 0.12))
        hd.capsule(h0 + Vector((0, 0.06, 0.1)), h0 + Vector((0, 0.07, 0.1 - length)), 0.075)
    return f


def short_hair(hd, h0):
    hd.ball(h0 + Vector((0, 0.012, 0.145)), 1.0, (0.098, 0.112, 0.11))


def skirt_extra(bm, index, build, top, bottom, width, flare):
    start = len(bm.verts)
    rings, segs = 6, 16
    grid = []
    for r in range(rings + 1):
        z = top + (bottom - top) * r / rings
        rad = width + flare * r / rings
        row = []
        for s in range(segs):
            a = 2 * math.pi * s / segs
            row.append(bm.verts.new((math.sin(a) * rad, math.cos(a) * rad * 0.8, z)))
        grid.append(row)
    for r in range(rings):
        for s in range(segs):
            f = bm.faces.new((grid[r][s], grid[r][(s + 1) % segs], grid[r + 1][(s + 1) % segs], grid[r + 1][s]))
            f.material_index = index["bottom"]
    return start


def with_skirt(build, top, bottom, width, flare):
    def extra(bm, index):
        s = skirt_extra(bm, index, build, top, bottom, width, flare)
        return [(s, ["Hips", "LeftThigh", "RightThigh", "LeftShin", "RightShin"])]
    return extra


def woman_body(waist=0.1, hips=0.15, bust=0.045):
    return Body(rig.Build(shoulder=0.18, hip=0.11, neck_z=1.46, head_len=0.22, arm=0.28, forearm=0.25, hand=0.15),
                neck=0.042, chest=(0.14, 0.095), waist=(waist, 0.085), pelvis=(hips, 0.1), upper_arm=0.036,
                forearm=0.03, thigh=0.07, shin=0.045, head=(0.085, 0.1, 0.11), hand=0.034, foot=0.038, bust=bust)


MAN_BUILD = dict(shoulder=0.2, hip=0.12, neck_z=1.45, head_len=0.23, arm=0.29, forearm=0.26)


def npc(kind):
    s = clips.PERSON
    # Faces are painted at heights measured from the neck.
    woman, man = 1.46, MAN_BUILD["neck_z"]
    if kind == "npc_butcher":
        # The same man as the enemy, a little shorter to stand in the characters' 1.8 m capsule.
        arm, obj = build_character(kind, NPC_BUTCHER_BODY, butcher_dress(NPC_BUTCHER_BODY.build.neck_z),
                                   style_extra=butcher_extras(NPC_BUTCHER_BODY, False))
        return arm, [obj], clips.npc_clips(clips.BUTCHER)
    if kind == "npc_female":
        b = woman_body()
        d = person_dress("female", (0.8, 0.6, 0.5), (0.55, 0.6, 0.7), (0.3, 0.32, 0.4), (0.2, 0.15, 0.1),
                         hair=(0.35, 0.22, 0.1), top_to=0.98, neck_z=woman)
        arm, obj = build_character(kind, b, d, head_extra=long_hair(0.22))
    elif kind == "npc_female_formal":
        b = woman_body(0.095, 0.14)
        d = person_dress("formal", (0.78, 0.58, 0.48), (0.08, 0.08, 0.1), (0.08, 0.08, 0.1), (0.05, 0.05, 0.05),
                         hair=(0.05, 0.04, 0.03), top_to=0.5, sleeves=0.95, neck_z=woman)
        arm, obj = build_character(kind, b, d, head_extra=short_hair,
                                   style_extra=with_skirt(b.build, 0.95, 0.12, 0.15, 0.14))
    elif kind == "npc_female_hot":
        b = woman_body(0.09, 0.14, 0.05)
        d = person_dress("hot", (0.85, 0.62, 0.5), (0.7, 0.05, 0.08), (0.7, 0.05, 0.08), (0.6, 0.02, 0.05),
                         hair=(0.75, 0.6, 0.3), top_to=0.8, sleeves=1.6, bottom_to=0.7, neck_z=woman)
        arm, obj = build_character(kind, b, d, head_extra=long_hair(0.3),
                                   style_extra=with_skirt(b.build, 0.98, 0.72, 0.15, 0.06))
    elif kind == "npc_female_rock":
        b = woman_body()
        d = person_dress("rock", (0.8, 0.62, 0.55), (0.04, 0.04, 0.04), (0.12, 0.15, 0.3), (0.03, 0.03, 0.03),
                         hair=(0.3, 0.02, 0.25), top_to=0.95, sleeves=0.95, neck_z=woman)
        arm, obj = build_character(kind, b, d, head_extra=long_hair(0.16))
    elif kind == "npc_male_fat":
        b = Body(rig.Build(shoulder=0.23, hip=0.13, neck_z=1.45, head_len=0.23), neck=0.07, chest=(0.22, 0.16), waist=(0.23, 0.18),
                 belly=0.09, pelvis=(0.21, 0.15), upper_arm=0.06, forearm=0.048, thigh=0.1, shin=0.065,
                 head=(0.1, 0.11, 0.12), hand=0.045, foot=0.05, jaw=1.2)
        d = person_dress("fat", (0.82, 0.6, 0.5), (0.8, 0.78, 0.7), (0.3, 0.26, 0.2), (0.15, 0.1, 0.06),
                         hair=(0.2, 0.18, 0.16), sleeves=1.3, neck_z=man)
        arm, obj = build_character(kind, b, d, head_extra=short_hair)
    elif kind == "npc_prisoner":
        b = Body(rig.Build(**MAN_BUILD), neck=0.05, chest=(0.16, 0.1), waist=(0.12, 0.085), pelvis=(0.145, 0.1),
                 upper_arm=0.04, forearm=0.034, thigh=0.068, shin=0.047, head=(0.09, 0.105, 0.115), hand=0.04,
                 foot=0.045)

        def stripes(limb, c, n):
            if limb in ("torso", "arm_L", "arm_R", "leg_L", "leg_R") and 0.12 < c.z < 1.41:
                if limb.startswith("arm") and c.z < 1.0:
                    return None
                return "top" if int(c.z * 12) % 2 else "bottom"
            return None
        d = person_dress("prisoner", (0.75, 0.58, 0.48), (0.72, 0.35, 0.08), (0.55, 0.5, 0.4), (0.12, 0.1, 0.08),
                         extra=stripes, neck_z=man)
        arm, obj = build_character(kind, b, d)
    else:
        raise SystemExit("models: no character called %s" % kind)
    return arm, [obj], clips.npc_clips(s)


NPCS = ["npc_butcher", "npc_female", "npc_female_formal", "npc_female_hot", "npc_female_rock", "npc_male_fat",
        "npc_prisoner"]


# ---------------------------------------------------------------------------------------------
# The player: a body for the levels seen from behind, and the arms seen in first person.

PLAYER_BODY = Body(rig.Build(**MAN_BUILD), neck=0.05, chest=(0.17, 0.11), waist=(0.14, 0.1), pelvis=(0.155, 0.11),
                   upper_arm=0.046, forearm=0.04, thigh=0.078, shin=0.052, head=(0.092, 0.108, 0.118))


def player_dress():
    return person_dress("player", (0.78, 0.58, 0.47), (0.18, 0.22, 0.2), (0.2, 0.2, 0.24), (0.1, 0.07, 0.05),
                        hair=(0.12, 0.08, 0.05), sleeves=0.95, neck_z=MAN_BUILD["neck_z"])


def player_body():
    arm, obj = build_character("player_body", PLAYER_BODY, player_dress(), head_extra=short_hair)
    return arm, [obj], clips.player_clips(WALK_SPEED)


# The player's walking speed (GameSettings.json's WalkSpeed), which the walk clips cover as far as a human
# stride can.
WALK_SPEED = 4.0


def player_hands():
    arm, obj = build_character("player_hands", PLAYER_BODY, player_dress(), resolution=0.02,
                               parts={"torso": False, "head": False, "legs": False})
    return arm, [obj], clips.hands_clips()


CHARACTERS = {"zombie": zombie, "butcher": butcher, "player_body": player_body, "player_hands": player_hands}
for _k in NPCS:
    CHARACTERS[_k] = (lambda k: lambda: npc(k))(_k)
