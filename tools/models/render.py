"""Pictures of a model from the front and the side, to look at after a change (not shipped).

Characters are shown in a frame of their first clip (and of "walk" when they have one) beside a
1.8 m post, so size and silhouette can be judged.
"""
import math
import os

import bpy
from mathutils import Vector


def _setup(size):
    scene = bpy.context.scene
    scene.render.resolution_x, scene.render.resolution_y = size
    if "floor" in bpy.data.objects:
        return scene
    scene.render.engine = 'CYCLES'
    scene.cycles.samples = 24
    scene.cycles.use_denoising = False
    scene.render.threads_mode = 'FIXED'
    scene.render.threads = 3
    scene.render.resolution_x, scene.render.resolution_y = size
    scene.render.film_transparent = False
    world = bpy.data.worlds.new("w")
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs[0].default_value = (0.18, 0.19, 0.22, 1)
    world.node_tree.nodes["Background"].inputs[1].default_value = 0.6
    scene.world = world
    for name, rot, energy in (("key", (50, 0, -35), 4.0), ("fill", (70, 0, 140), 1.5)):
        l = bpy.data.lights.new(name, 'SUN')
        l.energy = energy
        o = bpy.data.objects.new(name, l)
        o.rotation_euler = [math.radians(a) for a in rot]
        scene.collection.objects.link(o)
    floor = bpy.data.meshes.new("floor")
    floor.from_pydata([(-5, -5, 0), (5, -5, 0), (5, 5, 0), (-5, 5, 0)], [], [(0, 1, 2, 3)])
    fo = bpy.data.objects.new("floor", floor)
    scene.collection.objects.link(fo)
    return scene


def _bounds():
    lo, hi = Vector((1e9,) * 3), Vector((-1e9,) * 3)
    dg = bpy.context.evaluated_depsgraph_get()
    for o in bpy.data.objects:
        if o.type == 'MESH' and o.name not in ("floor", "post"):
            ev = o.evaluated_get(dg)
            me = ev.to_mesh()
            for v in me.vertices:
                p = o.matrix_world @ v.co
                lo = Vector(map(min, lo, p))
                hi = Vector(map(max, hi, p))
            ev.to_mesh_clear()
    return lo, hi


def _shoot(scene, path, direction, lo, hi):
    centre = (lo + hi) / 2
    extent = max((hi - lo).length, 0.3)
    cam = bpy.data.cameras.new("cam")
    cam.type = 'ORTHO'
    cam.ortho_scale = extent * 1.15
    co = bpy.data.objects.new("cam", cam)
    scene.collection.objects.link(co)
    co.location = centre + Vector(direction) * 10
    co.rotation_euler = (centre - co.location).to_track_quat('-Z', 'Y').to_euler()
    scene.camera = co
    scene.render.filepath = path
    bpy.ops.render.render(write_still=True)
    bpy.data.objects.remove(co)


def pictures(name, armature, folder, size=(360, 480)):
    os.makedirs(folder, exist_ok=True)
    scene = _setup(size)
    shots = [("rest", None)]
    if armature and armature.animation_data:
        tracks = [t.name for t in armature.animation_data.nla_tracks]
        shots = [(t, t) for t in ("idle", "walk", "attack", "taunt", "stand", "scare") if t in tracks][:3]
    if armature:
        post = bpy.data.meshes.new("post")
        post.from_pydata([(0.6, 0, 0), (0.63, 0, 0), (0.63, 0, 1.8), (0.6, 0, 1.8)], [], [(0, 1, 2, 3)])
        po = bpy.data.objects.new("post", post)
        scene.collection.objects.link(po)
    done = []
    for label, clip in shots:
        if clip:
            ad = armature.animation_data
            for t in ad.nla_tracks:
                t.mute = t.name != clip
            act = bpy.data.actions[clip]
            scene.frame_set(int(act.frame_range[1] * 0.3))
        lo, hi = _bounds()
        if armature:
            lo.z, hi.z = 0, max(hi.z, 1.85)
        # The floor goes under whatever hangs below the origin (a door leaf, a hanging body).
        bpy.data.objects["floor"].location.z = min(0.0, lo.z)
        front, side = ((0, -1, 0.15), (1, 0, 0.15)) if armature else ((-0.5, -1, 0.5), (1, -0.3, 0.3))
        _shoot(scene, os.path.join(folder, "%s_%s_front.png" % (name, label)), front, lo, hi)
        _shoot(scene, os.path.join(folder, "%s_%s_side.png" % (name, label)), side, lo, hi)
        done += ["%s_%s_front.png" % (name, label), "%s_%s_side.png" % (name, label)]
    sheet(folder, done, os.path.join(folder, "%s.png" % name))


def sheet(folder, names, out):
    """Puts pictures side by side in one PNG, to look at many at once."""
    import numpy as np
    imgs = []
    for n in names:
        img = bpy.data.images.load(os.path.join(folder, n))
        w, h = img.size
        px = np.array(img.pixels[:], dtype=np.float32).reshape(h, w, 4)
        imgs.append(px)
        bpy.data.images.remove(img)
    h = max(i.shape[0] for i in imgs)
    row = np.concatenate([np.pad(i, ((h - i.shape[0], 0), (0, 2), (0, 0))) for i in imgs], 1)
    res = bpy.data.images.new("sheet", row.shape[1], row.shape[0], alpha=True)
    res.pixels.foreach_set(row.ravel())
    res.filepath_raw = out
    res.file_format = 'PNG'
    res.save()


def clip_strips(name, armature, folder, size=(220, 280), times=(0.15, 0.5, 0.85), only=None):
    """Every clip at a few moments, from three quarters front: one sheet per model."""
    if not (armature and armature.animation_data):
        return
    os.makedirs(folder, exist_ok=True)
    scene = _setup(size)
    ad = armature.animation_data
    done = []
    ad.use_nla = False
    for track in ad.nla_tracks:
        if only and track.name not in only:
            continue
        act = bpy.data.actions[track.name]
        ad.action = act
        for k in times:
            scene.frame_set(int(round(act.frame_range[1] * k)))
            lo, hi = Vector((-1.1, -1.1, 0)), Vector((1.1, 1.1, 2.6))
            bpy.data.objects["floor"].location.z = 0
            out = "%s_clip_%s_%d.png" % (name, track.name, int(k * 100))
            _shoot(scene, os.path.join(folder, out), (0.7, -1, 0.25), lo, hi)
            done.append(out)
    ad.action = None
    ad.use_nla = True
    rows = [done[i:i + 3 * 4] for i in range(0, len(done), 12)]
    for i, row in enumerate(rows):
        sheet(folder, row, os.path.join(folder, "%s_clips_%d.png" % (name, i)))


def thumb(name, armature, folder, size=(130, 190)):
    """One small picture: a character in its first clip from the front, a prop from three quarters."""
    os.makedirs(folder, exist_ok=True)
    scene = _setup(size)
    # Cleaner pictures: less noise, and smaller files for docs/.
    scene.cycles.samples = 64
    if armature and armature.animation_data:
        ad = armature.animation_data
        first = ad.nla_tracks[0].name
        for t in ad.nla_tracks:
            t.mute = t.name != first
        scene.frame_set(int(bpy.data.actions[first].frame_range[1] * 0.3))
    lo, hi = _bounds()
    if armature:
        lo, hi = Vector((-0.55, -0.5, 0)), Vector((0.55, 0.5, 2.0))
    bpy.data.objects["floor"].location.z = min(0.0, lo.z)
    view = (0, -1, 0.12) if armature else (-0.6, -1, 0.55)
    out = os.path.join(folder, "thumb_%s.png" % name)
    _shoot(scene, out, view, lo, hi)
    return out
