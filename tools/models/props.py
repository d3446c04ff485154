"""The things in the House: furniture, doors, small objects, the trap, the saw, the hanging bodies.

Sizes are the prefabs' colliders (content/Prefabs/*.json), so a model drops into its prefab with
nothing moved. Coordinates here are the game's (x right, y up, z towards the front) and are turned
into Blender's by `E`. A part that an animator moves is its own model, with its origin at the
prefab node the animator turns (a door leaf at its hinge).
"""
import math

import bmesh
import bpy
from mathutils import Euler, Vector

import paint
import shapes


def E(x, y, z):
    """Game coordinates (Y up, +Z front) to Blender's (Z up, -Y front)."""
    return (x, -z, y)


def S(x, y, z):
    return (x, z, y)


class Kit:
    """A mesh under construction with a palette of named materials."""

    def __init__(self, name, palette):
        self.name = name
        self.bm = bmesh.new()
        self.names = list(palette)
        self.mats = [palette[k] for k in self.names]

    def _tag(self, verts, mat):
        shapes.tag_faces(self.bm, verts, self.names.index(mat))
        return verts

    def box(self, centre, size, mat, rot=None):
        r = Euler([math.radians(a) for a in (rot[0], -rot[2], rot[1])], 'XYZ') if rot else None
        return self._tag(shapes.box(self.bm, E(*centre), S(*size), r), mat)

    def cyl(self, a, b, r, mat, segs=12, r2=None):
        return self._tag(shapes.cylinder(self.bm, E(*a), E(*b), r, segs, r2), mat)

    def ball(self, c, r, mat, scale=(1, 1, 1), segs=12, rings=8):
        return self._tag(shapes.sphere(self.bm, E(*c), r, S(*scale), segs, rings), mat)

    def lathe(self, profile, mat, segs=16, y0=0.0):
        """A round thing turned about the Y axis from (radius, height) pairs, bottom to top."""
        rings = []
        for r, y in profile:
            rings.append([self.bm.verts.new(E(r * math.cos(2 * math.pi * s / segs), y0 + y,
                                                r * math.sin(2 * math.pi * s / segs))) for s in range(segs)])
        faces = []
        for a, b in zip(rings, rings[1:]):
            for s in range(segs):
                faces.append(self.bm.faces.new((a[s], a[(s + 1) % segs], b[(s + 1) % segs], b[s])))
        bottom = self.bm.faces.new(list(reversed(rings[0])))
        for f in faces + [bottom]:
            f.material_index = self.names.index(mat)
            f.normal_update()
            c = f.calc_center_median()
            # Outwards: away from the axis, and down for the bottom.
            out = Vector((0, 0, -1)) if f is bottom else Vector((c.x, c.y, 0))
            if f.normal.dot(out) < 0:
                f.normal_flip()
        return [v for r in rings for v in r]

    def done(self, name=None, parent=None, smooth=False):
        # Every piece is made facing out; bmesh's normal fixing is left alone, as it may start
        # faces at another corner from run to run, and the file would change with it.
        obj = shapes.bm_to_object(self.bm, name or self.name, self.mats, uv="box", uv_scale=2.0, smooth=smooth)
        if parent:
            obj.parent = parent
        return obj


def wood(name="wood", tone=(0.75, 0.55, 0.4)):
    return paint.material(name, "wood", tone, 0.7)


def iron(name="iron", tone=(0.6, 0.6, 0.62)):
    return paint.material(name, "metal", tone, 0.45, 1.0)


def brass():
    return paint.material("brass", "metal", (0.85, 0.65, 0.3), 0.3, 1.0)


# ---------------------------------------------------------------------------------------------

def door():
    """The leaf, its hinge at the origin, running to +Z, 8 cm thick (Door.json's Leaf)."""
    k = Kit("door", {"wood": wood(), "dark": wood("wood_dark", (0.5, 0.34, 0.24)), "brass": brass()})
    k.box((0, 0, 0.8), (0.06, 2.2, 1.6), "wood")
    # Rails and stiles stand proud of the panels on both faces.
    for sx in (-1, 1):
        x = sx * 0.035
        for zc in (0.06, 1.54):
            k.box((x, 0, zc), (0.012, 2.2, 0.12), "dark")
        for yc in (-1.04, -0.05, 1.04):
            k.box((x, yc, 0.8), (0.012, 0.12, 1.6), "dark")
        k.box((x, 0, 0.8), (0.012, 2.2, 0.08), "dark")
        k.box((sx * 0.07, 0, 1.45), (0.03, 0.03, 0.14), "brass")
        k.box((sx * 0.05, -0.08, 1.45), (0.01, 0.12, 0.05), "brass")
    k.done()


def door_frame():
    """The frame round a door's opening: 1.6 m wide, 2.2 m high, the hinge side at -Z."""
    k = Kit("door_frame", {"wood": wood("frame_wood", (0.6, 0.45, 0.33))})
    for z in (-0.85, 0.85):
        k.box((0, 1.13, z), (0.2, 2.26, 0.1), "wood")
    k.box((0, 2.26, 0), (0.2, 0.1, 1.8), "wood")
    for z in (-0.92, 0.92):
        k.box((0, 1.15, z), (0.24, 2.3, 0.06), "wood")
    k.done()


def cupboard():
    k = Kit("cupboard", {"wood": wood(), "dark": wood("wood_dark", (0.5, 0.34, 0.24))})
    k.box((0, 0.9, -0.25), (1.0, 1.8, 0.05), "dark")
    for x in (-0.48, 0.48):
        k.box((x, 0.9, 0), (0.04, 1.8, 0.55), "wood")
    k.box((0, 0.05, 0), (1.0, 0.1, 0.55), "wood")
    k.box((0, 0.9, 0), (0.92, 0.04, 0.5), "wood")
    k.box((0, 1.78, 0), (1.0, 0.04, 0.55), "wood")
    k.box((0, 1.82, 0.02), (1.06, 0.04, 0.6), "dark")
    k.done()


def cupboard_door():
    """The cupboard's leaf, hinged at the origin and hanging to -X (Cupboard.json's Leaf)."""
    k = Kit("cupboard_door", {"wood": wood(), "dark": wood("wood_dark", (0.5, 0.34, 0.24)), "brass": brass()})
    k.box((-0.5, 0, 0), (1.0, 1.7, 0.03), "wood")
    for x in (-0.95, -0.05):
        k.box((x, 0, 0.02), (0.1, 1.7, 0.015), "dark")
    for y in (-0.8, 0.8):
        k.box((-0.5, y, 0.02), (1.0, 0.1, 0.015), "dark")
    k.ball((-0.9, 0, 0.045), 0.022, "brass")
    k.done()


def drawer():
    """The chest the drawer slides in: the cabinet below, the top and the runners' sides."""
    k = Kit("drawer", {"wood": wood(), "dark": wood("wood_dark", (0.5, 0.34, 0.24)), "brass": brass()})
    k.box((0, 0.25, 0), (0.9, 0.5, 0.55), "wood")
    for y in (0.13, 0.37):
        k.box((0, y, 0.28), (0.8, 0.2, 0.02), "dark")
        k.box((0, y, 0.3), (0.1, 0.03, 0.03), "brass")
    k.box((0, 0.74, 0), (0.9, 0.04, 0.55), "wood")
    for x in (-0.43, 0.43):
        k.box((x, 0.61, 0), (0.04, 0.22, 0.55), "wood")
    k.done()


def drawer_box():
    """The drawer that slides out (Drawer.json's Drawer node)."""
    k = Kit("drawer_box", {"wood": wood(), "dark": wood("wood_dark", (0.5, 0.34, 0.24)), "brass": brass()})
    k.box((0, 0.6, 0.26), (0.8, 0.2, 0.03), "dark")
    k.box((0, 0.515, 0.02), (0.76, 0.03, 0.46), "wood")
    k.box((0, 0.58, -0.22), (0.76, 0.16, 0.03), "wood")
    for x in (-0.37, 0.37):
        k.box((x, 0.58, 0.02), (0.02, 0.16, 0.46), "wood")
    k.box((0, 0.6, 0.29), (0.1, 0.04, 0.04), "brass")
    k.done()


def wardrobe():
    """A tall wardrobe whose doors are slatted, so whoever hides inside can see out."""
    k = Kit("wardrobe", {"wood": wood(), "dark": wood("wood_dark", (0.45, 0.3, 0.2)), "brass": brass()})
    k.box((0, 1.0, -0.27), (1.2, 2.0, 0.06), "dark")
    for x in (-0.58, 0.58):
        k.box((x, 1.0, 0), (0.04, 2.0, 0.6), "wood")
    k.box((0, 1.98, 0), (1.2, 0.04, 0.6), "wood")
    k.box((0, 2.02, 0.01), (1.26, 0.04, 0.64), "dark")
    k.box((0, 0.04, 0), (1.2, 0.08, 0.6), "dark")
    # Two leaves: a frame each, and slats tipped down with gaps between.
    for cx in (-0.28, 0.28):
        for x in (cx - 0.26, cx + 0.26):
            k.box((x, 1.0, 0.29), (0.04, 1.9, 0.03), "wood")
        for y in (0.08, 1.0, 1.92):
            k.box((cx, y, 0.29), (0.56, 0.06, 0.03), "wood")
        for i in range(30):
            y = 0.14 + i * 0.0288
            y = y if y < 0.97 else y + 0.06
            if y > 1.88:
                break
            k.box((cx, y, 0.29), (0.5, 0.018, 0.03), "wood", rot=(35, 0, 0))
        k.box((cx + (0.22 if cx < 0 else -0.22), 1.0, 0.31), (0.02, 0.12, 0.02), "brass")
    k.done()


def bed():
    k = Kit("bed", {"wood": wood(), "sheet": paint.material("sheet", "grime", (0.75, 0.73, 0.68), 0.9),
                    "blanket": paint.material("blanket", "cloth", (0.35, 0.18, 0.15), 0.9),
                    "iron": iron()})
    k.box((0, 0.45, 0), (2.0, 0.12, 1.0), "wood")
    k.box((0, 0.58, 0), (1.9, 0.14, 0.92), "sheet")
    k.box((0.25, 0.66, 0), (1.3, 0.04, 0.96), "blanket")
    k.box((-0.75, 0.69, 0), (0.3, 0.08, 0.6), "sheet")
    k.box((-0.98, 0.6, 0), (0.06, 1.2, 1.0), "wood")
    k.box((-0.98, 1.17, 0), (0.1, 0.06, 1.04), "wood")
    for z in (0.42, -0.42):
        k.box((0.9, 0.2, z), (0.08, 0.4, 0.08), "wood")
        k.box((-0.9, 0.2, z), (0.08, 0.4, 0.08), "wood")
    k.box((0.99, 0.55, 0), (0.04, 0.3, 1.0), "wood")
    k.done()


def crate():
    k = Kit("crate", {"wood": wood("crate_wood", (0.7, 0.58, 0.42)), "iron": iron()})
    k.box((0, 0.6, -0.1), (1.16, 1.16, 0.96), "wood")
    # Planks on every face, and the lid.
    for i in range(6):
        y = 0.1 + i * 0.2
        k.box((0, y, 0.39), (1.2, 0.18, 0.02), "wood")
        k.box((0, y, -0.59), (1.2, 0.18, 0.02), "wood")
    k.box((0, 0.6, 0.42), (1.1, 1.1, 0.04), "wood")
    for y in (0.3, 0.9):
        k.box((0, y, 0.45), (1.22, 0.08, 0.02), "iron")
    for x in (-0.58, 0.58):
        for y in (0.02, 1.18):
            k.box((x, y, -0.1), (0.06, 0.06, 1.02), "iron")
    k.done()


def table():
    """1.2 x 0.8, its top at 0.77 m (Table.json's collider)."""
    k = Kit("table", {"wood": wood()})
    k.box((0, 0.75, 0), (1.2, 0.04, 0.8), "wood")
    k.box((0, 0.68, 0), (1.08, 0.1, 0.68), "wood")
    for x in (-0.54, 0.54):
        for z in (-0.34, 0.34):
            k.box((x, 0.36, z), (0.06, 0.72, 0.06), "wood")
    k.done()


def chair():
    k = Kit("chair", {"wood": wood()})
    k.box((0, 0.45, 0), (0.44, 0.04, 0.42), "wood")
    for x in (-0.19, 0.19):
        for z in (-0.18, 0.18):
            k.box((x, 0.22, z), (0.04, 0.44, 0.04), "wood")
        k.box((x, 0.7, -0.19), (0.04, 0.5, 0.04), "wood")
    for y in (0.62, 0.82, 0.94):
        k.box((0, y, -0.19), (0.4, 0.05, 0.02), "wood")
    k.done()


def lamp():
    """A bare bulb under a ceiling rose (Lamp.json)."""
    k = Kit("lamp", {"brass": brass(), "glass": paint.material("bulb", None, (1.0, 0.92, 0.7), 0.1,
                                                                  emit=(1.0, 0.85, 0.55))})
    k.cyl((0, 0.14, 0), (0, 0.18, 0), 0.11, "brass", 16)
    k.cyl((0, 0.1, 0), (0, 0.14, 0), 0.012, "brass", 8)
    k.cyl((0, 0.08, 0), (0, 0.12, 0), 0.025, "brass", 12)
    k.ball((0, 0.03, 0), 0.06, "glass", (1, 1.2, 1), 12, 8)
    k.done(smooth=True)


def hanging_lamp():
    """A tin shade on a cord (HangingLamp.json); the light sits under the shade."""
    k = Kit("hanging_lamp", {"tin": iron("tin", (0.25, 0.3, 0.25)), "cord": paint.material("cord", None, (0.05, 0.05, 0.05)),
                             "glass": paint.material("bulb", None, (1.0, 0.92, 0.7), 0.1, emit=(1.0, 0.85, 0.55))})
    k.lathe([(0.16, -0.1), (0.15, -0.08), (0.06, 0.06), (0.03, 0.1)], "tin", 20)
    k.cyl((0, 0.1, 0), (0, 0.9, 0), 0.006, "cord", 6)
    k.ball((0, -0.07, 0), 0.045, "glass", (1, 1.2, 1), 10, 6)
    k.done(smooth=True)


def bottle():
    """A dark glass bottle, 25 cm, centred on its middle (Bottle.json's Glass)."""
    k = Kit("bottle", {"glass": paint.material("bottle_glass", None, (0.02, 0.07, 0.03), 0.1),
                       "label": paint.material("bottle_label", "cloth", (0.7, 0.65, 0.5), 0.9)})
    k.lathe([(0.0, -0.125), (0.036, -0.125), (0.038, -0.115), (0.038, 0.03), (0.032, 0.06), (0.013, 0.09),
             (0.012, 0.12), (0.014, 0.125), (0.0, 0.125)], "glass", 16)
    k.lathe([(0.0395, -0.06), (0.0395, 0.01)], "label", 16)
    k.done(smooth=True)


def key():
    """An old iron key, 20 cm, lying flat (Key.json)."""
    k = Kit("key", {"iron": iron("key_iron", (0.5, 0.45, 0.35))})
    for i in range(12):
        a0, a1 = 2 * math.pi * i / 12, 2 * math.pi * (i + 1) / 12
        p0 = (-0.07 + 0.03 * math.cos(a0), 0, 0.03 * math.sin(a0))
        p1 = (-0.07 + 0.03 * math.cos(a1), 0, 0.03 * math.sin(a1))
        k.cyl(p0, p1, 0.007, "iron", 6)
    k.cyl((-0.04, 0, 0), (0.1, 0, 0), 0.006, "iron", 8)
    k.box((0.085, 0, 0.018), (0.02, 0.01, 0.035), "iron")
    k.box((0.065, 0, 0.014), (0.012, 0.01, 0.028), "iron")
    k.done()


def padlock():
    k = Kit("padlock", {"iron": iron("lock_iron", (0.45, 0.45, 0.47)), "brass": brass()})
    k.box((0, 0, 0), (0.16, 0.2, 0.1), "iron")
    k.box((0, 0, 0.051), (0.03, 0.05, 0.004), "brass")
    segs = 10
    for i in range(segs):
        a0, a1 = math.pi * i / segs, math.pi * (i + 1) / segs
        k.cyl((0.045 * math.cos(a0), 0.14 + 0.045 * math.sin(a0), 0),
              (0.045 * math.cos(a1), 0.14 + 0.045 * math.sin(a1), 0), 0.011, "iron", 8)
    for x in (-0.045, 0.045):
        k.cyl((x, 0.1, 0), (x, 0.14, 0), 0.011, "iron", 8)
    k.done()


def lever():
    """The wall plate the lever turns on (Lever.json's Plate)."""
    k = Kit("lever", {"iron": iron()})
    k.box((0, 0, -0.02), (0.25, 0.4, 0.04), "iron")
    for x in (-0.09, 0.09):
        for y in (-0.16, 0.16):
            k.ball((x, y, 0.0), 0.012, "iron", segs=8, rings=5)
    k.box((0, 0, 0.02), (0.08, 0.08, 0.04), "iron")
    k.done()


def lever_handle():
    """The handle itself, turning about the origin (Lever.json's Leaf)."""
    k = Kit("lever_handle", {"iron": iron(), "grip": paint.material("grip", "wood", (0.4, 0.1, 0.08), 0.6)})
    k.cyl((0, -0.04, 0.08), (0, 0.3, 0.08), 0.018, "iron", 10)
    k.cyl((0, 0.28, 0.08), (0, 0.36, 0.08), 0.028, "grip", 12)
    k.cyl((0, 0, 0.02), (0, 0, 0.1), 0.03, "iron", 12)
    k.done()


def bear_trap():
    """The trap, its jaws as nodes Armature/JawLeft and Armature/JawRight that Animation/Trap turns."""
    pal = {"iron": iron("trap_iron", (0.4, 0.36, 0.32)), "blood": paint.material("trap_blood", "blood", (1, 1, 1), 0.3)}
    k = Kit("Plate", pal)
    k.cyl((0, 0, 0), (0, 0.02, 0), 0.1, "iron", 16)
    k.box((0, 0.01, 0), (0.5, 0.015, 0.04), "iron")
    k.cyl((-0.25, 0.0, 0), (-0.25, 0.05, 0), 0.03, "iron", 10)
    k.cyl((0.25, 0.0, 0), (0.25, 0.05, 0), 0.03, "iron", 10)
    k.done()
    arm = bpy.data.objects.new("Armature", None)
    bpy.context.scene.collection.objects.link(arm)
    for name, side in (("JawLeft", -1), ("JawRight", 1)):
        j = Kit(name, pal)
        # A half ring on its side, teeth along the edge that meets the other jaw.
        segs = 10
        for i in range(segs):
            a0, a1 = math.pi * i / segs, math.pi * (i + 1) / segs
            p0 = (side * 0.2 * math.sin(a0), 0.02, 0.2 * math.cos(a0))
            p1 = (side * 0.2 * math.sin(a1), 0.02, 0.2 * math.cos(a1))
            j.cyl(p0, p1, 0.012, "iron", 6)
            m = ((p0[0] + p1[0]) / 2, 0.045, (p0[2] + p1[2]) / 2)
            j.cyl((m[0], 0.025, m[2]), m, 0.012, "blood" if i in (3, 4) else "iron", 4, r2=0.0)
        j.done(parent=arm)


def chainsaw():
    """The saw as a thing on its own (NPCButcher.json's Chainsaw: the bar along +Z)."""
    k = Kit("chainsaw", {"paint": paint.material("saw_paint", "metal", (0.6, 0.28, 0.05), 0.5),
                         "metal": iron("saw_metal", (0.6, 0.6, 0.62)), "grip": paint.material("saw_grip", "leather", (0.08, 0.06, 0.05), 0.5),
                         "blood": paint.material("saw_blood", "blood", (1, 1, 1), 0.3)})
    k.box((0, 0, -0.2), (0.12, 0.2, 0.28), "paint")
    k.cyl((-0.065, -0.02, -0.2), (0.065, -0.02, -0.2), 0.06, "metal", 10)
    k.box((0, 0.0, 0.12), (0.025, 0.1, 0.42), "metal")
    k.cyl((-0.013, 0, 0.31), (0.013, 0, 0.31), 0.04, "metal", 12)
    k.box((0, 0.0, 0.2), (0.028, 0.104, 0.14), "blood")
    k.box((0, 0.13, -0.28), (0.03, 0.03, 0.14), "grip")
    k.cyl((-0.07, 0.1, -0.08), (0.07, 0.1, -0.08), 0.013, "grip", 8)
    k.done()


def stair_step():
    """One step's tread and riser, 1 m wide, 0.25 m high, 0.3 m deep: scale it to the stair."""
    k = Kit("stair_step", {"wood": wood("step_wood", (0.6, 0.45, 0.32)), "dark": wood("step_dark", (0.4, 0.28, 0.2))})
    k.box((0, 0.235, -0.01), (1.0, 0.03, 0.32), "wood")
    k.box((0, 0.11, 0.135), (1.0, 0.22, 0.02), "dark")
    k.done()


def hanging_body():
    """A body wrapped in a stained sheet and bound, hung by a chain from its hook at the origin."""
    pal = {"sheet": paint.material("shroud", "grime", (0.62, 0.56, 0.48), 0.9),
           "rope": paint.material("rope", "cloth", (0.45, 0.36, 0.22), 0.9),
           "iron": iron("chain_iron", (0.35, 0.33, 0.3)), "skin": paint.material("dead_skin", "skin", (0.5, 0.48, 0.45), 0.7)}
    blob = shapes.Blob("shroud", "torso")
    top, base = -0.05, -1.25
    # Wrapped from head to ankles, arms bound to the sides, hung from a rope round the chest.
    blob.ball(E(0, top - 0.12, 0.01), 1.0, (0.085, 0.1, 0.11))
    blob.capsule(E(0, top - 0.2, 0), E(0, top - 0.3, 0), 0.055)
    blob.ball(E(0, top - 0.4, 0), 1.0, (0.2, 0.1, 0.1))
    blob.ball(E(0, top - 0.55, 0.01), 1.0, (0.17, 0.13, 0.17))
    blob.ball(E(0, top - 0.78, 0), 1.0, (0.15, 0.11, 0.14))
    for sx in (-1, 1):
        blob.capsule(E(sx * 0.2, top - 0.42, 0), E(sx * 0.19, top - 0.9, 0.01), 0.05)
        blob.capsule(E(sx * 0.07, top - 0.9, 0), E(sx * 0.05, base + 0.1, 0.01), 0.065)
        blob.ball(E(sx * 0.05, base + 0.04, 0.04), 1.0, (0.04, 0.035, 0.07))
    me = blob.mesh(0.025)
    bm = bmesh.new()
    bm.from_mesh(me)
    bpy.data.meshes.remove(me)
    bm.verts.ensure_lookup_table()
    names = list(pal)
    for f in bm.faces:
        c = f.calc_center_median()
        y = c.z  # Blender Z is the game's Y
        rope = any(abs(y - ry) < 0.02 for ry in (top - 0.45, top - 0.7, top - 0.95, base + 0.3))
        feet = y < base + 0.08
        f.material_index = names.index("rope" if rope else "skin" if feet else "sheet")
    k = Kit("hanging_body", pal)
    k.bm = bm
    for i in range(8):
        y = 0.05 + i * 0.07
        rot = (0, 90 * (i % 2), 0)
        k.box((0, y, 0), (0.012, 0.07, 0.035), "iron", rot=rot)
    k.cyl((0, -0.09, 0), (0, 0.05, 0), 0.01, "rope", 6)
    k.done(smooth=True)


PROPS = {"door": door, "door_frame": door_frame, "cupboard": cupboard, "cupboard_door": cupboard_door,
         "drawer": drawer, "drawer_box": drawer_box, "wardrobe": wardrobe, "bed": bed, "crate": crate,
         "table": table, "chair": chair, "lamp": lamp, "hanging_lamp": hanging_lamp, "bottle": bottle,
         "key": key, "padlock": padlock, "lever": lever, "lever_handle": lever_handle,
         "bear_trap": bear_trap, "chainsaw": chainsaw, "stair_step": stair_step, "hanging_body": hanging_body}
