#!/usr/bin/env python3
"""Checks the committed models against what the game asks of them.

For every model of names.MODELS it reads content/Models/NAME.glb (its JSON chunk) and checks:
the characters' skin has the skeleton's bones with their parents; each body part of the prefabs'
"Skeleton" has its bone, and the bone lies where the part's collider is; every state of the
controller finds its clip, as long as the state; the clips move only the skin's joints; props
match the colliders under the node they are mounted on; node tracks find their nodes.

    tools/models/check_models.py [--root DIR] [--self-test]

Exits 1 naming each model and what is wrong with it.
"""
import argparse
import json
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import names  # noqa: E402

FRAME = 1.0 / 30 + 1e-3
NEAR_BONE = 0.15  # how far a body part's collider may lie from its bone, beyond its own size
FIT = 0.05


def read_glb(path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 20 or data[:4] != b"glTF":
        raise ValueError("not a binary glTF file")
    version, length = struct.unpack("<II", data[4:12])
    if version != 2 or length != len(data):
        raise ValueError("header says version %d, %d bytes; the file has %d" % (version, length, len(data)))
    size, kind = struct.unpack("<II", data[12:20])
    if kind != 0x4E4F534A or 20 + size > len(data):
        raise ValueError("the first chunk is not a whole JSON chunk")
    return json.loads(data[20:20 + size])


# --- small matrix helpers (column vectors, 4x4 as nested lists) ---------------------------------

def mat_mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(4)) for j in range(4)] for i in range(4)]


def trs(node):
    if "matrix" in node:
        m = node["matrix"]
        return [[m[c * 4 + r] for c in range(4)] for r in range(4)]
    tx, ty, tz = node.get("translation", (0, 0, 0))
    x, y, z, w = node.get("rotation", (0, 0, 0, 1))
    sx, sy, sz = node.get("scale", (1, 1, 1))
    r = [[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
         [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
         [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]]
    return [[r[0][0] * sx, r[0][1] * sy, r[0][2] * sz, tx], [r[1][0] * sx, r[1][1] * sy, r[1][2] * sz, ty],
            [r[2][0] * sx, r[2][1] * sy, r[2][2] * sz, tz], [0, 0, 0, 1]]


def world_matrices(gl):
    nodes = gl.get("nodes", [])
    parent = {}
    for i, n in enumerate(nodes):
        for c in n.get("children", []):
            parent[c] = i
    cache = {}

    def world(i):
        if i not in cache:
            m = trs(nodes[i])
            cache[i] = mat_mul(world(parent[i]), m) if i in parent else m
        return cache[i]
    return [world(i) for i in range(len(nodes))], parent


def apply(m, p):
    return [sum(m[r][c] * v for c, v in enumerate(list(p) + [1])) for r in range(3)]


def bounds(gl):
    """The model's rest bounds, from each mesh's POSITION min/max carried through its node."""
    worlds, _ = world_matrices(gl)
    lo, hi = [math.inf] * 3, [-math.inf] * 3
    for i, n in enumerate(gl.get("nodes", [])):
        if "mesh" not in n:
            continue
        # A skinned mesh is placed by its joints, which rest where its vertices were bound.
        m = worlds[i] if "skin" not in n else [[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]]
        for prim in gl["meshes"][n["mesh"]]["primitives"]:
            acc = gl["accessors"][prim["attributes"]["POSITION"]]
            a, b = acc["min"], acc["max"]
            for corner in [(x, y, z) for x in (a[0], b[0]) for y in (a[1], b[1]) for z in (a[2], b[2])]:
                p = apply(m, corner)
                lo = [min(u, v) for u, v in zip(lo, p)]
                hi = [max(u, v) for u, v in zip(hi, p)]
    return lo, hi


# --- the game's side: prefabs and controllers ---------------------------------------------------

def load_json(root, rel):
    path = os.path.join(root, "content", rel + ".json")
    with open(path) as f:
        return json.load(f)


def find_node(prefab, path):
    node, offset = prefab, [0.0, 0.0, 0.0]
    for part in [p for p in path.split("/") if p]:
        kids = [c for c in node.get("children", []) if c.get("name") == part]
        if not kids:
            return None, None
        node = kids[0]
        offset = [a + b for a, b in zip(offset, node.get("transform", {}).get("position", (0, 0, 0)))]
    return node, offset


def collider_boxes(node, at, skip, path="", triggers=False):
    """(min, max) boxes of the solid colliders under `node`, `at` its position; children named in
    `skip` (other models' mounts) are left out."""
    out = []
    t = node.get("transform", {})
    if t.get("rotation") or t.get("scale"):
        if any(c.get("type", "").endswith("Collider") for c in node.get("components", [])):
            raise ValueError("%s: a turned or scaled collider cannot be fitted" % (path or "root"))
    for c in node.get("components", []):
        kind = c.get("type", "")
        if kind.endswith("Collider") and (triggers or not c.get("isTrigger")) and kind != "MeshCollider":
            centre = [a + b for a, b in zip(at, c.get("center", (0, 0, 0)))]
            if kind == "BoxCollider":
                half = [s / 2 for s in c["size"]]
            elif kind == "SphereCollider":
                half = [c["radius"]] * 3
            else:
                r, h = c["radius"], max(c["height"], 2 * c["radius"])
                half = [r, h / 2, r]
            out.append(([a - b for a, b in zip(centre, half)], [a + b for a, b in zip(centre, half)]))
    for ch in node.get("children", []):
        name = ch.get("name", "")
        sub = (path + "/" + name).strip("/")
        if sub in skip:
            continue
        pos = [a + b for a, b in zip(at, ch.get("transform", {}).get("position", (0, 0, 0)))]
        out += collider_boxes(ch, pos, skip, sub, triggers)
    return out


def body_parts(prefab):
    """(name, collider centre, reach) of every body in the prefab's "Skeleton"."""
    skel, at = find_node(prefab, "Skeleton")
    out = []
    if not skel:
        return out

    def walk(node, pos):
        for ch in node.get("children", []):
            p = [a + b for a, b in zip(pos, ch.get("transform", {}).get("position", (0, 0, 0)))]
            comps = ch.get("components", [])
            cols = [c for c in comps if c.get("type", "").endswith("Collider")]
            if cols or ch.get("name") in names.BODY_PARTS:
                c = cols[0] if cols else {}
                centre = [a + b for a, b in zip(p, c.get("center", (0, 0, 0)))]
                reach = max(c.get("size", [0])) / 2 if "size" in c else max(c.get("radius", 0), c.get("height", 0) / 2)
                out.append((ch.get("name"), centre, reach, p))
            walk(ch, p)
    walk(skel, at)
    return out


def segment_distance(p, a, b):
    ab = [y - x for x, y in zip(a, b)]
    ll = sum(v * v for v in ab)
    t = 0.0 if ll == 0 else max(0.0, min(1.0, sum((pv - av) * d for pv, av, d in zip(p, a, ab)) / ll))
    q = [x + d * t for x, d in zip(a, ab)]
    return math.sqrt(sum((x - y) ** 2 for x, y in zip(p, q)))


# --- the checks -----------------------------------------------------------------------------------

def check_skeleton(gl, wants, prefabs):
    errs = []
    skins = gl.get("skins", [])
    if len(skins) != 1:
        return ["has %d skins, a character needs exactly 1" % len(skins)]
    nodes = gl["nodes"]
    joints = skins[0]["joints"]
    joint_names = [nodes[j].get("name") for j in joints]
    want = [b for b, _ in names.BONES]
    missing = [b for b in want if b not in joint_names]
    extra = [b for b in joint_names if b not in want]
    if missing:
        errs.append("skeleton lacks bones %s" % ", ".join(missing))
    if extra:
        errs.append("skeleton has bones the game does not know: %s" % ", ".join(extra))
    worlds, parent = world_matrices(gl)
    by_name = {nodes[j].get("name"): j for j in joints}
    for bone, up in names.BONES:
        if bone in by_name and up and up in by_name and parent.get(by_name[bone]) != by_name[up]:
            errs.append("bone %s should hang from %s" % (bone, up))
    for prim in (p for n in nodes if "skin" in n for p in gl["meshes"][n["mesh"]]["primitives"]):
        if "JOINTS_1" in prim["attributes"]:
            errs.append("a mesh has more than 4 weights a vertex")
        if "JOINTS_0" not in prim["attributes"]:
            errs.append("a skinned mesh has no joint weights")
    # Where a bone rests, and where its first child does: the segment a body part must lie along.
    kids = {}
    for bone, up in names.BONES:
        kids.setdefault(up, []).append(bone)
    pos = {b: apply(worlds[j], (0, 0, 0)) for b, j in by_name.items()}
    for prefab_name, prefab in prefabs:
        for part, centre, reach, _ in body_parts(prefab):
            bone = names.BODY_PARTS.get(part)
            if not bone:
                errs.append("%s: body part %s follows no bone (add it to names.BODY_PARTS)" % (prefab_name, part))
                continue
            if bone not in pos:
                continue
            tail = next((pos[k] for k in kids.get(bone, []) if k in pos), None)
            if tail is None:
                # A bone with no child (head, hand, foot) runs on as far again as its parent's.
                up = dict(names.BONES)[bone]
                tail = [2 * a - b for a, b in zip(pos[bone], pos[up])] if up in pos else pos[bone]
            d = segment_distance(centre, pos[bone], tail)
            if d > reach + NEAR_BONE:
                errs.append("%s: body part %s is %.2f m from bone %s" % (prefab_name, part, d, bone))
    lo, hi = bounds(gl)
    if wants.get("height") and abs(hi[1] - wants["height"]) > 0.1:
        errs.append("stands %.2f m tall; its collider is %.2f m" % (hi[1], wants["height"]))
    if lo[1] < -0.03:
        errs.append("reaches %.2f m below its feet in rest pose" % lo[1])
    return errs


def clip_lengths(gl):
    out = {}
    for a in gl.get("animations", []):
        end = 0.0
        for s in a["samplers"]:
            end = max(end, gl["accessors"][s["input"]]["max"][0])
        out[a.get("name")] = end
    return out


def check_clips(gl, wants, controllers):
    errs = []
    have = clip_lengths(gl)
    joints = set(gl["skins"][0]["joints"]) if gl.get("skins") else set()
    for a in gl.get("animations", []):
        for ch in a["channels"]:
            if ch["target"].get("node") not in joints:
                errs.append("clip %s moves node %s, which is not a bone" % (a.get("name"), ch["target"].get("node")))
                break
    for name, ctrl in controllers:
        for layer in ctrl.get("layers", []):
            for state in layer.get("states", []):
                clip = names.clip_name(state["name"])
                if clip not in have:
                    errs.append("%s: state %r has no clip %r" % (name, state["name"], clip))
                elif abs(have[clip] - state.get("duration", have[clip])) > FRAME:
                    errs.append("%s: clip %r lasts %.3f s, its state %.3f s" % (name, clip, have[clip], state["duration"]))
    for clip in wants.get("clips", []):
        if clip not in have:
            errs.append("has no clip %r" % clip)
    return errs


def check_fit(gl, prefab_name, prefab, mount, others, extra, triggers=False):
    node, at = find_node(prefab, mount)
    if node is None:
        return ["%s has no node %r to mount on" % (prefab_name, mount)]
    skip = {o[len(mount):].strip("/") if mount else o for o in others if o != mount and o.startswith(mount)}
    boxes = collider_boxes(node, [0, 0, 0], skip, "", triggers) + [(list(lo), list(hi)) for lo, hi in extra]
    if not boxes:
        return ["%s/%s has no collider to fit" % (prefab_name, mount)]
    lo = [min(b[0][i] for b in boxes) for i in range(3)]
    hi = [max(b[1][i] for b in boxes) for i in range(3)]
    mlo, mhi = bounds(gl)
    errs = []
    for i, axis in enumerate("xyz"):
        if abs(mlo[i] - lo[i]) > FIT or abs(mhi[i] - hi[i]) > FIT:
            errs.append("%s/%s: spans %s %.2f..%.2f, its colliders %.2f..%.2f" % (
                prefab_name, mount or "(root)", axis, mlo[i], mhi[i], lo[i], hi[i]))
    return errs


def check_tracks(gl, ctrl_name, ctrl):
    nodes = gl.get("nodes", [])
    _, parent = world_matrices(gl)

    def path(i):
        return (path(parent[i]) + "/" if i in parent else "") + nodes[i].get("name", "")
    paths = {path(i) for i in range(len(nodes))}
    errs = []
    for layer in ctrl.get("layers", []):
        for state in layer.get("states", []):
            for tr in state.get("tracks", []):
                if tr["node"] not in paths:
                    errs.append("%s: state %r turns node %r, which the model lacks" % (ctrl_name, state["name"], tr["node"]))
    return sorted(set(errs))


def check_model(root, name, wants, gl):
    errs = []
    meshes = gl.get("meshes", [])
    if not meshes:
        errs.append("has no mesh")
    for m in meshes:
        for p in m["primitives"]:
            if gl["accessors"][p["attributes"]["POSITION"]]["count"] == 0:
                errs.append("mesh %r has no vertices" % m.get("name"))
    prefabs = [(p, load_json(root, "Prefabs/" + p)) for p, _ in wants.get("prefabs", [])]
    if "controller" in wants:
        errs += check_skeleton(gl, wants, prefabs)
        ctrls = [(wants["controller"], load_json(root, wants["controller"]))] if wants.get("controller") else []
        for p, prefab in prefabs:
            for c in prefab.get("components", []):
                if c.get("type") == "Animator" and c.get("controller") != wants["controller"]:
                    errs.append("%s plays %s, the model is made for %s" % (p, c.get("controller"), wants["controller"]))
        if gl.get("skins"):
            errs += check_clips(gl, wants, ctrls)
    if wants.get("fit"):
        for (p, mount), (_, prefab) in zip(wants["prefabs"], prefabs):
            others = [m for s in names.MODELS.values() for (q, m) in s.get("prefabs", []) if q == p]
            errs += check_fit(gl, p, prefab, mount, others, wants.get("outside", []), wants["fit"] == "triggers")
    if wants.get("tracks"):
        errs += check_tracks(gl, wants["tracks"], load_json(root, wants["tracks"]))
    return errs


def check_all(root, models=None):
    failures = {}
    for name, wants in sorted((models or names.MODELS).items()):
        path = os.path.join(root, "content", "Models", name + ".glb")
        try:
            gl = read_glb(path)
        except (OSError, ValueError) as e:
            failures[name] = ["%s: %s" % (path, e)]
            continue
        errs = check_model(root, name, wants, gl)
        if errs:
            failures[name] = errs
    return failures


def self_test(root):
    """The checks must see the faults they are for: break a good model in memory, each way once."""
    zombie = read_glb(os.path.join(root, "content", "Models", "zombie.glb"))
    wants = names.MODELS["zombie"]

    def broken(change):
        gl = json.loads(json.dumps(zombie))
        change(gl)
        return check_model(root, "zombie", wants, gl)

    def rename_bone(gl):
        next(n for n in gl["nodes"] if n.get("name") == "LeftThigh")["name"] = "LeftUpLeg"

    def drop_clip(gl):
        gl["animations"] = [a for a in gl["animations"] if a["name"] != "get_up_from_back"]

    def rename_clip(gl):
        next(a for a in gl["animations"] if a["name"] == "walk")["name"] = "Walk"

    def shorten_clip(gl):
        a = next(a for a in gl["animations"] if a["name"] == "idle")
        for s in a["samplers"]:
            gl["accessors"][s["input"]]["max"] = [1.0]

    def move_head(gl):
        next(n for n in gl["nodes"] if n.get("name") == "Neck")["translation"] = [0, -0.6, 0]

    def reparent(gl):
        nodes = gl["nodes"]
        hips = next(i for i, n in enumerate(nodes) if n.get("name") == "Hips")
        chest = next(i for i, n in enumerate(nodes) if n.get("name") == "Chest")
        arm = next(i for i, n in enumerate(nodes) if n.get("name") == "LeftShoulder")
        nodes[chest]["children"].remove(arm)
        nodes[hips]["children"].append(arm)

    cases = [("a renamed bone", rename_bone, "lacks bones LeftThigh"),
             ("a missing clip", drop_clip, "no clip 'get_up_from_back'"),
             ("a clip named in the wrong case", rename_clip, "no clip 'walk'"),
             ("a clip shorter than its state", shorten_clip, "clip 'idle' lasts 1.000 s"),
             ("a head far from the head's body part", move_head, "body part HeadBone"),
             ("a bone under the wrong parent", reparent, "LeftShoulder should hang from Chest")]
    bad = []
    if check_model(root, "zombie", wants, zombie):
        bad.append("the real zombie fails: %s" % check_model(root, "zombie", wants, zombie))
    for what, change, expect in cases:
        errs = broken(change)
        if not any(expect in e for e in errs):
            bad.append("%s went unnoticed (got %s)" % (what, errs))
    try:
        with open(os.path.join(root, "content", "Models", "zombie.glb"), "rb") as f:
            data = f.read()
        path = os.path.join(os.environ.get("TMPDIR", "/tmp"), "check_models_truncated.glb")
        with open(path, "wb") as f:
            f.write(data[: len(data) // 2])
        read_glb(path)
        bad.append("a truncated file went unnoticed")
    except ValueError:
        pass
    finally:
        if os.path.exists(path):
            os.remove(path)
    return bad


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    ap.add_argument("--self-test", action="store_true")
    args = ap.parse_args()
    if args.self_test:
        bad = self_test(args.root)
        for b in bad:
            print("check_models self-test: " + b, file=sys.stderr)
        return 1 if bad else 0
    failures = check_all(args.root)
    for name, errs in failures.items():
        for e in errs:
            print("content/Models/%s.glb: %s" % (name, e), file=sys.stderr)
    if not failures:
        print("models: %d models match the prefabs and controllers" % len(names.MODELS))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
