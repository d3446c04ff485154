"""Names the game looks models up by: the skeleton's bones, the clips, and which model each
prefab wears. Read by the Blender scripts and by check_models.py (so it imports nothing of Blender).
"""

# The humanoid skeleton: (bone, parent), in the skin's joint order. Every character has all of them.
BONES = [
    ("Root", None),
    ("Hips", "Root"),
    ("Spine", "Hips"),
    ("Chest", "Spine"),
    ("Neck", "Chest"),
    ("Head", "Neck"),
    ("LeftShoulder", "Chest"),
    ("LeftUpperArm", "LeftShoulder"),
    ("LeftForearm", "LeftUpperArm"),
    ("LeftHand", "LeftForearm"),
    ("RightShoulder", "Chest"),
    ("RightUpperArm", "RightShoulder"),
    ("RightForearm", "RightUpperArm"),
    ("RightHand", "RightForearm"),
    ("LeftThigh", "Hips"),
    ("LeftShin", "LeftThigh"),
    ("LeftFoot", "LeftShin"),
    ("RightThigh", "Hips"),
    ("RightShin", "RightThigh"),
    ("RightFoot", "RightShin"),
]

# The bone each body part of a prefab's "Skeleton" follows (the ragdoll's bodies and hit boxes).
BODY_PARTS = {
    "Hips": "Hips", "Spine": "Spine", "HeadBone": "Head",
    "LeftLeg": "LeftThigh", "RightLeg": "RightThigh", "LegLeft": "LeftThigh", "LegRight": "RightThigh",
    "ArmLeft": "LeftUpperArm", "ArmRight": "RightUpperArm",
    "LeftFoot": "LeftFoot", "RightFoot": "RightFoot",
}


def clip_name(state):
    """The clip an animator state plays: its name in lower case, spaces as underscores."""
    return state.strip().lower().replace(" ", "_")


# model: where it goes. "prefabs" are (prefab, node path of the mount, "" for the root);
# "controller" is the animator controller whose states must all find a clip; "clips" are clips
# beyond those; "fit" says the model's bounds must match, within 5 cm a side, what stands under
# its mount (its solid colliders, less what other models' mounts hold);
# ("triggers": trigger colliders count too);
# "outside" are boxes ((min), (max), in the mount's space) the model fills beyond the colliders:
# a handle, a lid, a cord, a shackle;
# "tracks" names a controller whose node tracks must find their nodes in the model.
MODELS = {
    "zombie": {"prefabs": [("EnemyZombie", "")], "controller": "Animation/Enemy", "height": 1.9,
               "clips": ["run", "fall", "dead"]},
    "butcher": {"prefabs": [("EnemyButcher", "")], "controller": "Animation/Enemy", "height": 1.9,
                "clips": ["run", "fall", "dead"]},
    "npc_butcher": {"prefabs": [("NPCButcher", "")], "controller": "Animation/NPC", "height": 1.8,
                    "clips": ["dragged"]},
    "npc_female": {"prefabs": [("NPCFemale", "")], "controller": "Animation/NPC", "height": 1.8,
                   "clips": ["dragged"]},
    "npc_female_formal": {"prefabs": [("NPCFemaleFormal", "")], "controller": "Animation/NPC", "height": 1.8,
                          "clips": ["dragged"]},
    "npc_female_hot": {"prefabs": [("NPCFemaleHot", "")], "controller": "Animation/NPC", "height": 1.8,
                       "clips": ["dragged"]},
    "npc_female_rock": {"prefabs": [("NPCFemaleRock", "")], "controller": "Animation/NPC", "height": 1.8,
                        "clips": ["dragged"]},
    "npc_male_fat": {"prefabs": [("NPCMaleFat", "")], "controller": "Animation/NPC", "height": 1.8,
                     "clips": ["dragged"]},
    "npc_prisoner": {"prefabs": [("NPCPrisoner", "")], "controller": "Animation/NPC", "height": 1.8,
                     "clips": ["dragged"]},
    "player_body": {"prefabs": [], "controller": "Animation/PlayerBody", "height": 1.8, "clips": []},
    "player_hands": {"prefabs": [], "controller": None, "clips": ["idle", "walk", "use"]},
    "hanging_body": {"prefabs": []},
    "door": {"prefabs": [("Door", "Leaf")], "fit": True, "outside": [((0.04, -0.03, 1.38), (0.1, 0.03, 1.52))]},
    "door_frame": {"prefabs": [("Door", "")]},
    "cupboard": {"prefabs": [("Cupboard", "")], "fit": True},
    "cupboard_door": {"prefabs": [("Cupboard", "Leaf")], "fit": True},
    "drawer": {"prefabs": [("Drawer", "")], "fit": True},
    "drawer_box": {"prefabs": [("Drawer", "Drawer")], "fit": True},
    "wardrobe": {"prefabs": [("Wardrobe", "")], "fit": True},
    "bed": {"prefabs": [("Bed", "")], "fit": True},
    "crate": {"prefabs": [("Crate", "")], "fit": True, "outside": [((-0.55, 0.05, 0.4), (0.55, 1.15, 0.44)),
                                                              ((-0.61, 0.26, 0.44), (0.61, 0.94, 0.46))]},
    "table": {"prefabs": [("Table", "")], "fit": True},
    "chair": {"prefabs": []},
    "lamp": {"prefabs": [("Lamp", "")]},
    "hanging_lamp": {"prefabs": [("HangingLamp", "Shade")], "fit": True, "outside": [((-0.01, 0.1, -0.01), (0.01, 0.7, 0.01))]},
    "bottle": {"prefabs": [("Bottle", "Glass")], "fit": True},
    "key": {"prefabs": [("Key", "")], "fit": True},
    "padlock": {"prefabs": [("Padlock", "")], "fit": True, "outside": [((-0.05, 0.09, -0.015), (0.05, 0.19, 0.015))]},
    "lever": {"prefabs": [("Lever", "")]},
    "lever_handle": {"prefabs": [("Lever", "Leaf")], "fit": True},
    "bear_trap": {"prefabs": [("BearTrap", "Model")], "tracks": "Animation/Trap"},
    "chainsaw": {"prefabs": [("NPCButcher", "Hand/Chainsaw")], "fit": "triggers"},
    "stair_step": {"prefabs": []},
}
