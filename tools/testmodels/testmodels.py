#!/usr/bin/env python3
"""Writes small skinned glTF models for the engine's own tests and test scenes.

A figure of boxes hung on a few named joints, with two clips ("walk", linear keys, and "idle",
step keys), and the damaged copies of it the reader must refuse:

  python3 tools/testmodels/testmodels.py            # writes both sets
  content/Models/Test/Walker.glb                    the figure the SkinTest scene draws
  tests/fixtures/gltf/*.glb                         a three-joint column and its damaged copies

Everything is made here from numbers; no file is taken from elsewhere.
"""
import json
import math
import os
import struct
import sys
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

FLOAT, UBYTE, USHORT = 5126, 5121, 5123


class Glb:
    """Collects accessors into one buffer and writes a binary glTF file."""

    def __init__(self):
        self.bin = bytearray()
        self.doc = {"asset": {"version": "2.0", "generator": "tools/testmodels"},
                    "buffers": [], "bufferViews": [], "accessors": []}

    def add(self, values, fmt, component, kind, count, normalized=False):
        while len(self.bin) % 4:
            self.bin.append(0)
        data = struct.pack("<" + fmt * len(values), *values)
        view = len(self.doc["bufferViews"])
        self.doc["bufferViews"].append({"buffer": 0, "byteOffset": len(self.bin), "byteLength": len(data)})
        self.bin += data
        acc = {"bufferView": view, "componentType": component, "count": count, "type": kind}
        if normalized:
            acc["normalized"] = True
        if kind == "VEC3" and component == FLOAT and fmt == "f":
            xs, ys, zs = values[0::3], values[1::3], values[2::3]
            acc["min"] = [min(xs), min(ys), min(zs)]
            acc["max"] = [max(xs), max(ys), max(zs)]
        self.doc["accessors"].append(acc)
        return len(self.doc["accessors"]) - 1

    def bytes(self):
        while len(self.bin) % 4:
            self.bin.append(0)
        self.doc["buffers"] = [{"byteLength": len(self.bin)}]
        text = json.dumps(self.doc, separators=(",", ":")).encode()
        while len(text) % 4:
            text += b" "
        body = struct.pack("<II", len(text), 0x4E4F534A) + text
        if self.bin:
            body += struct.pack("<II", len(self.bin), 0x004E4942) + bytes(self.bin)
        return struct.pack("<III", 0x46546C67, 2, 12 + len(body)) + body


def png(width, height, pixel):
    """A PNG of RGB pixels, pixel(x, y) -> (r, g, b) in 0..255, rows top to bottom."""
    rows = b"".join(b"\0" + bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def weave(x, y):
    """Coarse cloth: a twill of light and dark threads with a few dark stains."""
    thread = 200 if ((x // 2 + y // 2) % 4) < 2 else 150
    stain = 0.55 if (x - 40) ** 2 + (y - 20) ** 2 < 60 or (x - 12) ** 2 + (y - 50) ** 2 < 30 else 1.0
    v = int(thread * stain)
    return (v, v, int(v * 0.9))


def weave_normals(x, y):
    """The weave's threads as ridges: normals tilted across each thread, in tangent space."""
    across = ((x // 2 + y // 2) % 4) < 2
    phase = math.sin(math.pi * ((x if across else y) % 2 + 0.5) / 2)
    tilt = 0.45 * (phase - 0.7)
    nx, ny = (tilt, 0.0) if across else (0.0, tilt)
    nz = math.sqrt(max(1 - nx * nx - ny * ny, 0))
    return tuple(int(round((c * 0.5 + 0.5) * 255)) for c in (nx, ny, nz))


def quat(axis, degrees):
    h = math.radians(degrees) / 2
    s = math.sin(h)
    return [axis[0] * s, axis[1] * s, axis[2] * s, math.cos(h)]


def box(centre, size, joint, weights=None):
    """Twenty-four vertices and twelve triangles of a box, all on one joint (or the weights given)."""
    cx, cy, cz = centre
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    faces = [((1, 0, 0), (0, 0, -1), (0, 1, 0)), ((-1, 0, 0), (0, 0, 1), (0, 1, 0)),
             ((0, 1, 0), (1, 0, 0), (0, 0, -1)), ((0, -1, 0), (1, 0, 0), (0, 0, 1)),
             ((0, 0, 1), (1, 0, 0), (0, 1, 0)), ((0, 0, -1), (-1, 0, 0), (0, 1, 0))]
    pos, nrm, uv, idx = [], [], [], []
    for n, u, v in faces:
        base = len(pos) // 3
        for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            p = [n[k] + u[k] * su + v[k] * sv for k in range(3)]
            pos += [cx + p[0] * hx, cy + p[1] * hy, cz + p[2] * hz]
            nrm += list(n)
            uv += [(su + 1) / 2, (1 - sv) / 2]
        idx += [base, base + 1, base + 2, base, base + 2, base + 3]  # counter-clockwise seen from outside
    count = len(pos) // 3
    joints = ([joint, 0, 0, 0] if weights is None else weights[0]) * count
    wts = ([1.0, 0.0, 0.0, 0.0] if weights is None else weights[1]) * count
    return pos, nrm, uv, idx, joints, wts


def figure(joints, boxes, clips, colours, pictures=None, normal_maps=None):
    """joints: [(name, parent index or -1, translation from the parent)]; boxes: [(centre, size,
    joint, colour index)] in the bind pose (model space); clips: {name: [(joint, path, interpolation,
    times, values)]}; colours: base colours of the materials."""
    g = Glb()
    d = g.doc
    # Bind pose world positions, for the inverse bind matrices (the joints only translate at rest).
    world = []
    for name, parent, t in joints:
        pw = world[parent] if parent >= 0 else (0, 0, 0)
        world.append((pw[0] + t[0], pw[1] + t[1], pw[2] + t[2]))
    ibm = []
    for w in world:
        ibm += [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -w[0], -w[1], -w[2], 1]
    primitives = []
    by_material = {}
    for centre, size, joint, colour in boxes:
        by_material.setdefault(colour, []).append(box(centre, size, joint))
    for colour, parts in sorted(by_material.items()):
        pos, nrm, uv, idx, jts, wts = [], [], [], [], [], []
        for p, n, u, i, j, w in parts:
            base = len(pos) // 3
            pos += p
            nrm += n
            uv += u
            idx += [base + k for k in i]
            jts += j
            wts += w
        count = len(pos) // 3
        attributes = {
            "POSITION": g.add(pos, "f", FLOAT, "VEC3", count),
            "NORMAL": g.add(nrm, "f", FLOAT, "VEC3", count),
            "TEXCOORD_0": g.add(uv, "f", FLOAT, "VEC2", count),
            "JOINTS_0": g.add(jts, "B", UBYTE, "VEC4", count),
            "WEIGHTS_0": g.add(wts, "f", FLOAT, "VEC4", count),
        }
        primitives.append({"attributes": attributes, "indices": g.add(idx, "H", USHORT, "SCALAR", len(idx)),
                           "material": colour, "mode": 4})
    d["materials"] = [{"name": "colour %d" % i, "pbrMetallicRoughness": {
        "baseColorFactor": c + [1.0], "metallicFactor": 0.0, "roughnessFactor": 0.8}} for i, c in enumerate(colours)]
    # Pictures stored in the file: {material index: PNG bytes}, each the material's base colour.
    for material, data in sorted((pictures or {}).items()):
        while len(g.bin) % 4:
            g.bin.append(0)
        view = len(d["bufferViews"])
        d["bufferViews"].append({"buffer": 0, "byteOffset": len(g.bin), "byteLength": len(data)})
        g.bin += data
        d.setdefault("images", []).append({"bufferView": view, "mimeType": "image/png"})
        d.setdefault("textures", []).append({"source": len(d["images"]) - 1})
        d["materials"][material]["pbrMetallicRoughness"]["baseColorTexture"] = {"index": len(d["textures"]) - 1}
    for material, data in sorted((normal_maps or {}).items()):
        while len(g.bin) % 4:
            g.bin.append(0)
        view = len(d["bufferViews"])
        d["bufferViews"].append({"buffer": 0, "byteOffset": len(g.bin), "byteLength": len(data)})
        g.bin += data
        d.setdefault("images", []).append({"bufferView": view, "mimeType": "image/png"})
        d.setdefault("textures", []).append({"source": len(d["images"]) - 1})
        d["materials"][material]["normalTexture"] = {"index": len(d["textures"]) - 1}
    d["meshes"] = [{"name": "Body", "primitives": primitives}]
    nodes = []
    for i, (name, parent, t) in enumerate(joints):
        nodes.append({"name": name, "translation": list(t)})
    for i, (name, parent, t) in enumerate(joints):
        if parent >= 0:
            nodes[parent].setdefault("children", []).append(i)
    mesh_node = len(nodes)
    nodes.append({"name": "Body", "mesh": 0, "skin": 0})
    armature = len(nodes)
    nodes.append({"name": "Armature", "children": [i for i, j in enumerate(joints) if j[1] < 0]})
    d["nodes"] = nodes
    d["scenes"] = [{"nodes": [armature, mesh_node]}]
    d["scene"] = 0
    d["skins"] = [{"name": "Skeleton", "joints": list(range(len(joints))),
                   "inverseBindMatrices": g.add(ibm, "f", FLOAT, "MAT4", len(joints))}]
    d["animations"] = []
    for name, channels in clips.items():
        samplers, chans = [], []
        for joint, path, interpolation, times, values in channels:
            width = 4 if path == "rotation" else 3
            flat = [x for v in values for x in v]
            samplers.append({"input": g.add(times, "f", FLOAT, "SCALAR", len(times)),
                             "output": g.add(flat, "f", FLOAT, "VEC4" if width == 4 else "VEC3", len(values)),
                             "interpolation": interpolation})
            chans.append({"sampler": len(samplers) - 1, "target": {"node": joint, "path": path}})
        d["animations"].append({"name": name, "samplers": samplers, "channels": chans})
    return g


def walker():
    """A figure of eight joints, 1.8 m tall, facing +Z, that walks and idles."""
    joints = [("Hips", -1, (0, 0.95, 0)), ("Spine", 0, (0, 0.25, 0)), ("Head", 1, (0, 0.5, 0)),
              ("LeftLeg", 0, (0.12, -0.05, 0)), ("RightLeg", 0, (-0.12, -0.05, 0)),
              ("LeftArm", 1, (0.26, 0.42, 0)), ("RightArm", 1, (-0.26, 0.42, 0)), ("RightHand", 6, (0, -0.6, 0))]
    skin, cloth, dark = 0, 1, 2
    boxes = [((0, 0.95, 0), (0.36, 0.22, 0.22), 0, cloth),
             ((0, 1.42, 0), (0.42, 0.55, 0.24), 1, cloth),
             ((0, 1.82, 0), (0.22, 0.26, 0.24), 2, skin),
             ((0, 1.84, 0.12), (0.16, 0.05, 0.02), 2, dark),
             ((0.12, 0.47, 0), (0.15, 0.86, 0.16), 3, dark),
             ((-0.12, 0.47, 0), (0.15, 0.86, 0.16), 4, dark),
             ((0.31, 1.32, 0), (0.1, 0.6, 0.12), 5, cloth),
             ((-0.31, 1.32, 0), (0.1, 0.6, 0.12), 6, cloth),
             ((-0.31, 0.98, 0), (0.09, 0.1, 0.1), 7, skin)]
    t = [i / 8 for i in range(9)]  # one stride a second
    swing = [35 * math.sin(2 * math.pi * x) for x in t]
    walk = [
        (3, "rotation", "LINEAR", t, [quat((1, 0, 0), s) for s in swing]),
        (4, "rotation", "LINEAR", t, [quat((1, 0, 0), -s) for s in swing]),
        (5, "rotation", "LINEAR", t, [quat((1, 0, 0), -0.7 * s) for s in swing]),
        (6, "rotation", "LINEAR", t, [quat((1, 0, 0), 0.7 * s) for s in swing]),
        (0, "translation", "LINEAR", t, [(0, 0.95 + 0.03 * math.cos(4 * math.pi * x), 0) for x in t]),
        (1, "rotation", "LINEAR", t, [quat((0, 1, 0), 6 * math.sin(2 * math.pi * x)) for x in t]),
    ]
    idle = [
        (2, "rotation", "STEP", [0, 1, 2, 3], [quat((0, 1, 0), a) for a in (0, 25, 0, -25)]),
        (1, "scale", "LINEAR", [0, 1.5, 3], [(1, 1, 1), (1.02, 1.01, 1.04), (1, 1, 1)]),
    ]
    return figure(joints, boxes, {"walk": walk, "idle": idle},
                  [[0.8, 0.62, 0.5], [0.25, 0.3, 0.22], [0.12, 0.1, 0.09]], {cloth: png(64, 64, weave)},
                  {cloth: png(64, 64, weave_normals)})


def column():
    """Three joints stacked up the Y axis, a box on each, and two short clips."""
    joints = [("Hips", -1, (0, 0, 0)), ("Spine", 0, (0, 0.5, 0)), ("Head", 1, (0, 0.5, 0))]
    boxes = [((0, 0.25, 0), (0.3, 0.5, 0.3), 0, 0), ((0, 0.75, 0), (0.3, 0.5, 0.3), 1, 0),
             ((0, 1.25, 0), (0.3, 0.5, 0.3), 2, 0)]
    clips = {
        "walk": [(1, "rotation", "LINEAR", [0, 1], [quat((0, 0, 1), 0), quat((0, 0, 1), 90)]),
                 (0, "translation", "LINEAR", [0, 1], [(0, 0, 0), (0, 0, 2)])],
        "idle": [(2, "translation", "STEP", [0, 0.5], [(0, 0.5, 0), (0, 1.0, 0)])],
    }
    return figure(joints, boxes, clips, [[1, 1, 1]], {0: png(4, 4, lambda x, y: (255, 128 * (x % 2), 0))})


def damaged(make):
    """(file name, bytes) of copies the reader must refuse, each with one fault."""
    def edit(change):
        g = make()
        change(g)
        return g.bytes()

    good = make().bytes()
    out = [("truncated.glb", good[:len(good) // 2])]

    def past_end(g):
        g.bytes()
        g.doc["bufferViews"][0]["byteLength"] += 4096
    out.append(("view_past_buffer.glb", edit(past_end)))

    def big_buffer(g):
        g.bytes = (lambda orig: lambda: orig_bytes(g, orig, 1 << 20))(g.bytes)
    def orig_bytes(g, orig, extra):
        data = orig()
        doc_len = struct.unpack("<I", data[12:16])[0]
        doc = json.loads(data[20:20 + doc_len])
        doc["buffers"][0]["byteLength"] += extra
        return rebuild(doc, data[20 + doc_len + 8:])
    out.append(("buffer_past_end.glb", edit(big_buffer)))

    def weights(g, value):
        acc = next(a for a in g.doc["accessors"] if a["type"] == "VEC4" and a["componentType"] == FLOAT)
        view = g.doc["bufferViews"][acc["bufferView"]]
        struct.pack_into("<f", g.bin, view["byteOffset"], value)
    out.append(("weights_not_one.glb", edit(lambda g: weights(g, 0.5))))

    def more_weights(g):
        prim = g.doc["meshes"][0]["primitives"][0]
        n = g.doc["accessors"][prim["attributes"]["POSITION"]]["count"]
        prim["attributes"]["JOINTS_1"] = g.add([0, 0, 0, 0] * n, "B", UBYTE, "VEC4", n)
        prim["attributes"]["WEIGHTS_1"] = g.add([0.1, 0, 0, 0] * n, "f", FLOAT, "VEC4", n)
    out.append(("five_weights.glb", edit(more_weights)))

    def joint_past(g):
        acc = next(a for a in g.doc["accessors"] if a["componentType"] == UBYTE)
        g.bin[g.doc["bufferViews"][acc["bufferView"]]["byteOffset"]] = 9
    out.append(("joint_past_skin.glb", edit(joint_past)))

    def nan_key(g):
        sampler = g.doc["animations"][0]["samplers"][0]
        view = g.doc["bufferViews"][g.doc["accessors"][sampler["output"]]["bufferView"]]
        struct.pack_into("<f", g.bin, view["byteOffset"], float("nan"))
    out.append(("nan_key.glb", edit(nan_key)))

    def missing_node(g):
        g.doc["animations"][0]["channels"][0]["target"]["node"] = 99
    out.append(("animation_missing_node.glb", edit(missing_node)))

    def no_vertices(g):
        g.doc["meshes"] = []
        g.doc["nodes"] = [n for n in g.doc["nodes"] if "mesh" not in n]
        g.doc["scenes"][0]["nodes"] = [len(g.doc["nodes"]) - 1]
    out.append(("no_vertices.glb", edit(no_vertices)))

    def index_past(g):
        prim = g.doc["meshes"][0]["primitives"][0]
        view = g.doc["bufferViews"][g.doc["accessors"][prim["indices"]]["bufferView"]]
        struct.pack_into("<H", g.bin, view["byteOffset"], 60000)
    out.append(("index_past_vertices.glb", edit(index_past)))

    def picture_outside(g):
        g.doc["images"] = [{"uri": "skin.png"}]
    out.append(("picture_outside.glb", edit(picture_outside)))
    return out


def rebuild(doc, binary):
    text = json.dumps(doc, separators=(",", ":")).encode()
    while len(text) % 4:
        text += b" "
    body = struct.pack("<II", len(text), 0x4E4F534A) + text + struct.pack("<II", len(binary), 0x004E4942) + binary
    return struct.pack("<III", 0x46546C67, 2, 12 + len(body)) + body


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    write(os.path.join(ROOT, "content", "Models", "Test", "Walker.glb"), walker().bytes())
    fixtures = os.path.join(ROOT, "tests", "fixtures", "gltf")
    write(os.path.join(fixtures, "column.glb"), column().bytes())
    for name, data in damaged(column):
        write(os.path.join(fixtures, "bad", name), data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
