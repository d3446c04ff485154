"""The humanoid skeleton every character shares, and how its skin is weighted to it.

Blender space: Z up, the character faces -Y, and its "Left" bones lie at -X, as the prefabs'
body parts do (the glTF export turns this into Y up, facing +Z, Left at -X).
"""
import math

import bpy
from mathutils import Euler, Vector

from names import BONES  # noqa: F401  (the bones' names and order live with the other names)


class Build:
    """Where a body's joints are: one set of numbers per kind of character."""

    def __init__(self, shoulder=0.2, hip=0.12, hips_z=1.0, neck_z=1.55, head_len=0.24, arm=0.3, forearm=0.27,
                 hand=0.17):
        self.shoulder, self.hip, self.hips_z, self.neck_z = shoulder, hip, hips_z, neck_z
        self.head_len, self.arm, self.forearm, self.hand = head_len, arm, forearm, hand

    def joints(self):
        """Head and tail of every bone in rest pose (arms hanging, legs straight)."""
        hz, nz, s, h = self.hips_z, self.neck_z, self.shoulder, self.hip
        spine_z = hz + 0.12
        chest_z = hz + 0.32
        sz = nz - 0.02
        knee = hz * 0.52
        ankle = 0.08
        j = {
            "Root": ((0, 0, 0), (0, 0, 0.25)),
            "Hips": ((0, 0, hz), (0, 0, spine_z)),
            "Spine": ((0, 0, spine_z), (0, 0, chest_z)),
            "Chest": ((0, 0, chest_z), (0, 0, nz)),
            "Neck": ((0, 0, nz), (0, 0, nz + 0.12)),
            "Head": ((0, 0, nz + 0.12), (0, 0, nz + 0.12 + self.head_len)),
        }
        for side, sx in (("Left", -1), ("Right", 1)):
            sh = (sx * s, 0, sz)
            elbow = (sx * (s + 0.02), 0.01, sz - self.arm)
            wrist = (sx * (s + 0.03), 0, sz - self.arm - self.forearm)
            j[side + "Shoulder"] = ((sx * 0.04, 0, sz - 0.02), sh)
            j[side + "UpperArm"] = (sh, elbow)
            j[side + "Forearm"] = (elbow, wrist)
            j[side + "Hand"] = (wrist, (wrist[0], wrist[1], wrist[2] - self.hand))
            hipj = (sx * h, 0, hz - 0.06)
            kn = (sx * h, -0.01, knee)
            an = (sx * h, 0.02, ankle)
            j[side + "Thigh"] = (hipj, kn)
            j[side + "Shin"] = (kn, an)
            j[side + "Foot"] = (an, (sx * h, -0.14, 0.02))
        return j


def make_armature(build, name="Armature"):
    arm = bpy.data.armatures.new(name)
    obj = bpy.data.objects.new(name, arm)
    bpy.context.scene.collection.objects.link(obj)
    bpy.context.view_layer.objects.active = obj
    bpy.ops.object.mode_set(mode='EDIT')
    joints = build.joints()
    for bone, parent in BONES:
        eb = arm.edit_bones.new(bone)
        eb.head, eb.tail = joints[bone]
        eb.roll = 0.0
        if parent:
            eb.parent = arm.edit_bones[parent]
            eb.use_connect = False
    bpy.ops.object.mode_set(mode='OBJECT')
    for pb in obj.pose.bones:
        pb.rotation_mode = 'QUATERNION'
    return obj


def segment_distance(p, a, b):
    ab = b - a
    t = 0.0 if ab.length_squared == 0 else max(0.0, min(1.0, (p - a).dot(ab) / ab.length_squared))
    return (a + ab * t - p).length


def weight(mesh_obj, armature, parts):
    """Weights every vertex to at most three bones of the part it was made for, by nearness.

    `parts` is a list of (first vertex, end vertex, bone names) ranges of the joined mesh.
    """
    joints = {b.name: (b.head_local.copy(), b.tail_local.copy()) for b in armature.data.bones}
    groups = {name: mesh_obj.vertex_groups.new(name=name) for name, _ in BONES}
    verts = mesh_obj.data.vertices
    for start, end, bones in parts:
        for i in range(start, end):
            p = verts[i].co
            scored = sorted(((segment_distance(p, *joints[b]), b) for b in bones))[:3]
            ws = [(1.0 / (d + 0.015) ** 5, b) for d, b in scored]
            total = sum(w for w, _ in ws)
            ws = [(w / total, b) for w, b in ws]
            ws = [(w, b) for w, b in ws if w > 0.02]
            total = sum(w for w, _ in ws)
            for w, b in ws:
                groups[b].add([i], round(w / total, 4), 'REPLACE')
    mod = mesh_obj.modifiers.new("Skin", 'ARMATURE')
    mod.object = armature
    mesh_obj.parent = armature


# Which bones a piece of the body may follow.
LIMBS = {
    "torso": ["Hips", "Spine", "Chest", "Neck", "LeftThigh", "RightThigh", "LeftShoulder", "RightShoulder"],
    "head": ["Neck", "Head"],
    "arm_L": ["LeftShoulder", "LeftUpperArm", "LeftForearm", "LeftHand", "Chest"],
    "arm_R": ["RightShoulder", "RightUpperArm", "RightForearm", "RightHand", "Chest"],
    "hand_L": ["LeftHand", "LeftForearm"],
    "hand_R": ["RightHand", "RightForearm"],
    "leg_L": ["LeftThigh", "LeftShin", "LeftFoot", "Hips"],
    "leg_R": ["RightThigh", "RightShin", "RightFoot", "Hips"],
    "foot_L": ["LeftFoot", "LeftShin"],
    "foot_R": ["RightFoot", "RightShin"],
}


def rest_rotation(bone):
    return bone.matrix_local.to_3x3()


def apply_pose(armature, pose):
    """Sets the pose: per bone (pitch, roll, twist) in degrees about the armature's rest axes,
    relative to the parent, and for "Hips" and "Root" an offset `(bone + "@")` in metres."""
    for pb in armature.pose.bones:
        r = rest_rotation(pb.bone)
        rot = pose.get(pb.name, (0, 0, 0))
        world = Euler([math.radians(a) for a in rot], 'XYZ').to_matrix()
        pb.rotation_quaternion = (r.inverted() @ world @ r).to_quaternion()
        off = pose.get(pb.name + "@")
        pb.location = (r.inverted() @ Vector(off)) if off else Vector((0, 0, 0))
