"""Meshes from code: bodies as metaball limbs turned to polygons, props as boxes and cylinders.

Every function here is deterministic: the same arguments give the same vertices in the same order.
"""
import math

import bmesh
import bpy
from mathutils import Matrix, Quaternion, Vector

# A metaball's surface lies inside its `radius`; this brings the surface to the radius asked for.
MB_GROW = 1.75


class Blob:
    """One piece of a body: metaball elements that melt into each other, not into other pieces."""

    def __init__(self, name, limb):
        self.name, self.limb = name, limb
        self.items = []

    def capsule(self, a, b, r, stiff=2.0):
        self.items.append(("CAPSULE", Vector(a), Vector(b), r, stiff))
        return self

    def ball(self, c, r, scale=(1, 1, 1), stiff=2.0):
        self.items.append(("ELLIPSOID", Vector(c), Vector(scale), r, stiff))
        return self

    def mesh(self, resolution, keep=0.55):
        mb = bpy.data.metaballs.new(self.name)
        mb.resolution = resolution
        mb.render_resolution = resolution
        mb.threshold = 0.6
        obj = bpy.data.objects.new(self.name, mb)
        bpy.context.scene.collection.objects.link(obj)
        for kind, a, b, r, stiff in self.items:
            e = mb.elements.new()
            e.stiffness = stiff
            e.radius = r * MB_GROW
            if kind == "CAPSULE":
                e.type = 'CAPSULE'
                d = b - a
                e.co = (a + b) / 2
                e.size_x = d.length / 2
                e.rotation = Vector((1, 0, 0)).rotation_difference(d.normalized()) if d.length > 1e-6 else Quaternion()
            else:
                e.type = 'ELLIPSOID'
                e.co = a
                e.size_x, e.size_y, e.size_z = b
        dg = bpy.context.evaluated_depsgraph_get()
        dense = bpy.data.meshes.new_from_object(obj.evaluated_get(dg))
        bpy.data.objects.remove(obj)
        bpy.data.metaballs.remove(mb)
        # The polygoniser's even grid wastes vertices on flat parts: collapse to `keep` of them.
        tmp = bpy.data.objects.new(self.name + "_dense", dense)
        bpy.context.scene.collection.objects.link(tmp)
        dec = tmp.modifiers.new("thin", 'DECIMATE')
        dec.ratio = keep
        dg = bpy.context.evaluated_depsgraph_get()
        me = bpy.data.meshes.new_from_object(tmp.evaluated_get(dg))
        bpy.data.objects.remove(tmp)
        bpy.data.meshes.remove(dense)
        # Vertex order from the polygoniser follows the elements; sort it so the file is stable.
        bm = bmesh.new()
        bm.from_mesh(me)
        bmesh.ops.remove_doubles(bm, verts=bm.verts, dist=1e-5)
        order = sorted(bm.verts, key=lambda v: (round(v.co.z, 4), round(v.co.x, 4), round(v.co.y, 4)))
        rank = {v: i for i, v in enumerate(order)}
        bm.verts.sort(key=lambda v: rank[v])
        bm.verts.index_update()
        fr = sorted(bm.faces, key=lambda f: sorted(v.index for v in f.verts))
        frank = {f: i for i, f in enumerate(fr)}
        bm.faces.sort(key=lambda f: frank[f])
        bm.to_mesh(me)
        bm.free()
        return me


def box(bm, centre, size, rot=None):
    m = Matrix.Translation(Vector(centre))
    if rot is not None:
        m = m @ rot.to_matrix().to_4x4()
    m = m @ Matrix.Diagonal(Vector((size[0], size[1], size[2], 1)))
    return bmesh.ops.create_cube(bm, size=1.0, matrix=m)["verts"]


def cylinder(bm, a, b, r, segments=12, r2=None, cap=True):
    a, b = Vector(a), Vector(b)
    d = b - a
    q = Vector((0, 0, 1)).rotation_difference(d.normalized())
    m = Matrix.Translation((a + b) / 2) @ q.to_matrix().to_4x4()
    return bmesh.ops.create_cone(bm, cap_ends=cap, segments=segments, radius1=r, radius2=r if r2 is None else r2,
                                 depth=d.length, matrix=m)["verts"]


def sphere(bm, c, r, scale=(1, 1, 1), segs=12, rings=8):
    """A UV sphere built by hand: bmesh's own merges its poles through a pointer-keyed table, which
    starts faces at a different corner from run to run."""
    c = Vector(c)
    at = lambda v: bm.verts.new(c + Vector((v[0] * scale[0], v[1] * scale[1], v[2] * scale[2])) * r)
    top, bottom = at((0, 0, 1)), at((0, 0, -1))
    grid = []
    for i in range(1, rings):
        th = math.pi * i / rings
        grid.append([at((math.sin(th) * math.cos(2 * math.pi * j / segs), math.sin(th) * math.sin(2 * math.pi * j / segs),
                         math.cos(th))) for j in range(segs)])
    for j in range(segs):
        k = (j + 1) % segs
        bm.faces.new((top, grid[0][j], grid[0][k]))
        for a, b in zip(grid, grid[1:]):
            bm.faces.new((a[j], b[j], b[k], a[k]))
        bm.faces.new((bottom, grid[-1][k], grid[-1][j]))
    return [top, bottom] + [v for row in grid for v in row]


def cylindrical_uv(me, scale=2.0):
    """UVs wrapped round the vertical axis through the mesh's middle: fine for tiling cloth and skin."""
    uv = me.uv_layers.new(name="UVMap")
    xs = [v.co.x for v in me.vertices]
    ys = [v.co.y for v in me.vertices]
    cx, cy = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
    for poly in me.polygons:
        us = []
        for li in poly.loop_indices:
            co = me.vertices[me.loops[li].vertex_index].co
            us.append((math.atan2(co.x - cx, co.y - cy) / (2 * math.pi) + 0.5, co.z))
        # Keep a face that straddles the back seam on one side of it.
        if max(u for u, _ in us) - min(u for u, _ in us) > 0.5:
            us = [(u + 1 if u < 0.5 else u, z) for u, z in us]
        for li, (u, z) in zip(poly.loop_indices, us):
            uv.data[li].uv = (u * scale, z * scale)


def box_uv(me, scale=1.0):
    """UVs projected along each face's main axis, in metres times `scale`."""
    uv = me.uv_layers.new(name="UVMap")
    for poly in me.polygons:
        n = poly.normal
        ax = max(range(3), key=lambda i: abs(n[i]))
        for li in poly.loop_indices:
            co = me.vertices[me.loops[li].vertex_index].co
            if ax == 0:
                u, v = co.y, co.z
            elif ax == 1:
                u, v = co.x, co.z
            else:
                u, v = co.x, co.y
            uv.data[li].uv = (u * scale, v * scale)


def bm_to_object(bm, name, materials=(), uv="box", uv_scale=1.0, smooth=False):
    me = bpy.data.meshes.new(name)
    bm.normal_update()
    bm.to_mesh(me)
    bm.free()
    if uv == "box":
        box_uv(me, uv_scale)
    elif uv == "cyl":
        cylindrical_uv(me, uv_scale)
    for m in materials:
        me.materials.append(m)
    for p in me.polygons:
        p.use_smooth = smooth
    obj = bpy.data.objects.new(name, me)
    bpy.context.scene.collection.objects.link(obj)
    return obj


def tag_faces(bm, verts, material):
    """Gives the faces made from `verts` the material slot `material`."""
    vs = set(verts)
    for f in bm.faces:
        if all(v in vs for v in f.verts):
            f.material_index = material
