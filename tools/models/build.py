"""Builds every model of the game and exports it as binary glTF into content/Models/.

Run by Blender, headless (script/models does this):

    blender -b --factory-startup -P tools/models/build.py -- [--out DIR] [--only NAME ...]
                                                            [--render DIR] [--list]

Each model is made from nothing in an empty scene, so the same scripts always write the same files.
"""
import argparse
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import bpy  # noqa: E402

import characters  # noqa: E402
import props  # noqa: E402
import rig  # noqa: E402

FPS = 30


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = FPS
    scene.frame_start = 0


def bake(armature, clip_list):
    """Each clip becomes an action on its own NLA track, named as the clip: the exporter writes one
    glTF animation per track."""
    ad = armature.animation_data_create()
    for name, seconds, loop, pose_at in clip_list:
        frames = int(round(seconds * FPS))
        action = bpy.data.actions.new(name)
        curves = {}
        for pb in armature.pose.bones:
            path = 'pose.bones["%s"].rotation_quaternion' % pb.name
            curves[pb.name] = [action.fcurves.new(path, index=i, action_group=pb.name) for i in range(4)]
            if pb.name in ("Hips", "Root"):
                lpath = 'pose.bones["%s"].location' % pb.name
                curves[pb.name + "@"] = [action.fcurves.new(lpath, index=i, action_group=pb.name) for i in range(3)]
        samples = {k: [] for k in curves}
        last = {}
        for f in range(frames + 1):
            # A looping clip's last frame is its first, so the loop closes without a hitch.
            t = 0.0 if (loop and f == frames) else f / FPS
            rig.apply_pose(armature, pose_at(t))
            for pb in armature.pose.bones:
                q = pb.rotation_quaternion.copy()
                if pb.name in last and last[pb.name].dot(q) < 0:
                    q.negate()
                last[pb.name] = q
                samples[pb.name].append(tuple(q))
                if pb.name + "@" in curves:
                    samples[pb.name + "@"].append(tuple(pb.location))
        for key, fcs in curves.items():
            for i, fc in enumerate(fcs):
                pts = []
                for f, v in enumerate(samples[key]):
                    pts += [float(f), round(v[i], 6)]
                fc.keyframe_points.add(frames + 1)
                fc.keyframe_points.foreach_set("co", pts)
                for kp in fc.keyframe_points:
                    kp.interpolation = 'LINEAR'
                fc.update()
        track = ad.nla_tracks.new()
        track.name = name
        strip = track.strips.new(name, 0, action)
        strip.name = name
    ad.action = None
    for pb in armature.pose.bones:
        pb.rotation_quaternion = (1, 0, 0, 0)
        pb.location = (0, 0, 0)


def export(path):
    bpy.ops.export_scene.gltf(
        filepath=path, export_format='GLB', export_yup=True, export_apply=False, export_texcoords=True,
        export_normals=True, export_tangents=False, export_materials='EXPORT', export_colors=False,
        export_image_format='AUTO', export_cameras=False, export_lights=False, export_extras=False,
        export_animations=True, export_nla_strips=True, export_force_sampling=True, export_frame_step=1,
        export_optimize_animation_size=True, export_anim_single_armature=True, export_def_bones=False,
        export_reset_pose_bones=True, export_current_frame=False, export_skins=True,
        export_all_influences=False, export_morph=False, use_selection=False)


def catalogue():
    out = {}
    out.update(characters.CHARACTERS)
    out.update(props.PROPS)
    return out


def make(name, builder):
    """Builds one model in an empty scene; returns (armature or None, clip names)."""
    reset()
    made = builder()
    armature, clip_list = None, []
    if isinstance(made, tuple):
        armature, _, clip_list = made
        bake(armature, clip_list)
    return armature, [c[0] for c in clip_list]


def main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    ap = argparse.ArgumentParser(prog="tools/models/build.py")
    ap.add_argument("--out", default=os.path.join(HERE, "..", "..", "content", "Models"))
    ap.add_argument("--only", nargs="*")
    ap.add_argument("--render", help="also render each model from the front and the side into this folder")
    ap.add_argument("--clips", action="store_true", help="with --render, also every clip at three moments")
    ap.add_argument("--sheets", help="render a small picture of each model and put them side by side in "
                    "DIR/Models_characters.png and DIR/Models_props.png")
    ap.add_argument("--list", action="store_true")
    args = ap.parse_args(argv)
    models = catalogue()
    if args.list:
        print("\n".join(sorted(models)))
        return
    names = args.only or list(models)
    unknown = [n for n in names if n not in models]
    if unknown:
        raise SystemExit("models: no model called %s (--list shows them)" % ", ".join(unknown))
    os.makedirs(args.out, exist_ok=True)
    started = time.time()
    thumbs = {"characters": [], "props": []}
    for i, name in enumerate(names):
        t = time.time()
        armature, clip_names = make(name, models[name])
        path = os.path.join(os.path.abspath(args.out), name + ".glb")
        export(path)
        verts = sum(len(o.data.vertices) for o in bpy.data.objects if o.type == 'MESH')
        bones = len(armature.data.bones) if armature else 0
        print("models: [%d/%d] %-18s %6d vertices %3d bones %2d clips %7.1f KB  %.1f s" % (
            i + 1, len(names), name, verts, bones, len(clip_names), os.path.getsize(path) / 1024.0, time.time() - t),
            flush=True)
        if args.render:
            import render
            render.pictures(name, armature, args.render)
            if args.clips:
                render.clip_strips(name, armature, args.render)
        if args.sheets:
            import render
            made = render.thumb(name, armature, os.path.join(args.sheets, "thumbs"))
            thumbs["characters" if armature else "props"].append(os.path.basename(made))
    print("models: %d models in %.1f s" % (len(names), time.time() - started), flush=True)
    if args.sheets:
        import render
        for kind, pics in thumbs.items():
            # Props in two rows, so the sheet stays a readable width.
            rows = [pics] if kind == "characters" else [pics[:len(pics) // 2], pics[len(pics) // 2:]]
            for r, row in enumerate(rows):
                if row:
                    render.sheet(os.path.join(args.sheets, "thumbs"), row,
                                 os.path.join(args.sheets, "Models_%s%s.png" % (kind, "_%d" % (r + 1) if len(rows) > 1 else "")))


if __name__ == "__main__":
    try:
        main()
    except SystemExit as e:
        if e.code not in (None, 0):
            print(e, file=sys.stderr)
            sys.stderr.flush()
            os._exit(1)
    os._exit(0)
