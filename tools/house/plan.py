"""The House's plan: what `build.py` turns into content/Scenes/House.json and the floor maps.

Lengths are metres. World x runs east, z runs south (the maps draw z downwards). Rooms are
rectangles (x0, z0, x1, z1) on a floor; their walls, floors, ceilings and lamps are made from
the rectangles. A door or an opening joins two rooms of one floor at `at`, the coordinate along
their shared wall. Furniture stands at (x, z) from the room's north-west corner, its front
towards `facing`: n (-z), e (+x), s (+z) or w (-x).
"""

FLOORS = {"dungeon": -3.5, "ground": 0.0, "upper": 3.5}

# name, floor, (x0, z0, x1, z1), surface, options
#   surface: wood (tag Floor), stone (tag Stone)
#   lamp: "steady" (default), "flicker", "dim" (a weak lamp in a corner: the room's far side is
#         dark), None (no lamp at all); dark: the lamp stays on in the dark mode too
#   hole: a rectangle of the room with no floor (a stairwell seen from above)
#   ramp: stairs inside the room, along z: (z at the bottom, z at the top, floor it climbs to)
#   cracks: rectangles of floor that crack under the player (tag CrackingFloor)
#   corridor: doors open away from it
ROOMS = [
    # Ground floor
    ("Hall", "ground", (8, 0, 16, 8), "wood", {"lamp": "flicker", "dark": True}),
    ("Kitchen", "ground", (0, 0, 8, 8), "stone", {}),
    ("Living", "ground", (16, 0, 24, 8), "wood", {"cracks": [(3, 3, 5, 5)]}),
    ("Corridor", "ground", (0, 8, 24, 10), "wood", {"lamp": "dim", "cracks": [(17, 0, 19, 2)], "corridor": True}),
    ("Dining", "ground", (0, 10, 8, 18), "wood", {}),
    ("Stairwell", "ground", (8, 10, 10, 18), "wood", {"ramp": (10, 16, "upper"), "lamp": None}),
    ("Storage", "ground", (10, 10, 14, 18), "stone", {"lamp": None}),
    ("CellarStairs", "ground", (14, 10, 16, 18), "stone", {"hole": (0, 2, 2, 8), "lamp": "dim"}),
    ("Library", "ground", (16, 10, 24, 18), "wood", {"lamp": "flicker"}),
    # Upper floor
    ("Landing", "upper", (8, 10, 10, 18), "wood", {"hole": (0, 0, 2, 6), "lamp": "dim"}),
    ("UpperHall", "upper", (10, 10, 16, 18), "wood", {"cracks": [(2, 3, 4, 5)]}),
    ("Gallery", "upper", (0, 8, 24, 10), "wood", {"lamp": "flicker", "dark": True, "corridor": True}),
    ("Bedroom", "upper", (0, 0, 8, 8), "wood", {}),
    ("Bathroom", "upper", (8, 0, 12, 8), "stone", {"lamp": "dim"}),
    ("GuestRoom", "upper", (12, 0, 16, 8), "wood", {"lamp": None}),
    ("Study", "upper", (16, 0, 24, 8), "wood", {}),
    ("Nursery", "upper", (0, 10, 8, 18), "wood", {"lamp": "flicker"}),
    ("Attic", "upper", (16, 10, 24, 18), "wood", {"lamp": None}),
    # Dungeon
    ("DungeonStairs", "dungeon", (14, 12, 16, 18), "stone", {"ramp": (18, 12, "ground"), "lamp": None}),
    ("Crypt", "dungeon", (10, 18, 20, 26), "stone", {"lamp": "flicker", "dark": True}),
    ("Cells", "dungeon", (0, 18, 10, 26), "stone", {"lamp": "dim"}),
    ("TortureRoom", "dungeon", (20, 18, 28, 26), "stone", {"lamp": "flicker", "dark": True}),
]

# How each room sounds: its reverb (WoodenRoom, StoneCorridor, Cellar, Crypt) and, through it,
# its room tone. A room not named here sounds by its surface: wood a wooden room, stone a cellar.
REVERB = {
    "Corridor": "StoneCorridor", "Gallery": "StoneCorridor", "DungeonStairs": "StoneCorridor",
    "Crypt": "Crypt", "TortureRoom": "Crypt",
}
# The room tone each reverb plays under everything, and how loud.
ROOM_TONES = {
    "WoodenRoom": ("Audio/tone_wooden", 0.12), "StoneCorridor": ("Audio/tone_corridor", 0.12),
    "Cellar": ("Audio/tone_cellar", 0.14), "Crypt": ("Audio/tone_crypt", 0.16),
}

# kind, room, room, at, options
#   door: a door on the enemy's navigation link; key: the item that unlocks it;
#         padlock: (item, lowest difficulty) a lock that stands from that difficulty on, or with
#         the extra locks switch
#   opening: a doorway without a door
DOORS = [
    ("door", "Hall", "Kitchen", 4, {}),
    ("opening", "Hall", "Living", 4, {}),
    ("opening", "Hall", "Corridor", 12, {}),
    ("door", "Living", "Corridor", 20, {}),
    ("door", "Corridor", "Dining", 4, {}),
    ("opening", "Corridor", "Stairwell", 9, {}),
    ("door", "Corridor", "Storage", 12, {}),
    ("door", "Corridor", "CellarStairs", 15, {"key": "key_cellar", "padlock": ("key_padlock", "Normal")}),
    ("door", "Corridor", "Library", 20, {}),
    ("opening", "Landing", "UpperHall", 17, {}),
    ("opening", "UpperHall", "Gallery", 13, {}),
    ("door", "Gallery", "Bedroom", 4, {}),
    ("door", "Gallery", "Bathroom", 10, {}),
    ("door", "Gallery", "GuestRoom", 14, {}),
    ("door", "Gallery", "Study", 20, {"key": "key_study", "padlock": ("key_chain", "Hard")}),
    ("door", "Gallery", "Nursery", 4, {}),
    ("door", "Gallery", "Attic", 20, {}),
    ("opening", "DungeonStairs", "Crypt", 15, {}),
    ("door", "Crypt", "Cells", 22, {}),
    ("opening", "Crypt", "TortureRoom", 22, {}),
]

# The final object: the front door, opened by the last key of the chain.
EXIT = {"room": "Hall", "x": 4, "z": 0.15, "facing": "n", "key": "key_front"}

# The chain: the study key opens the study, where the cellar key lies; the cellar leads to the
# dungeon, where the front door key lies. The padlock keys open the optional locks. Each item
# goes to one of the spawn points that reserve it; the rest fill common points.
ITEMS = ["key_study", "key_cellar", "key_front", "key_padlock", "key_chain"]

# prefab, room, x, z, facing, options
#   holds: the items a drawer's or cupboard's slot (or a free spawn point) is reserved for;
#          none: a common spawn point
#   mode: only in that game mode; y: height above the floor; id: for scares that use it
FURNITURE = [
    ("Drawer", "Kitchen", 2, 0.4, "s", {"holds": ["key_study"]}),
    ("Cupboard", "Kitchen", 7.6, 6.5, "w", {}),
    ("Table", "Kitchen", 4, 4.5, "s", {}),
    ("Bottle", "Kitchen", 6, 6, "s", {}),
    ("Drawer", "Living", 7.6, 6, "w", {"holds": ["key_study"]}),
    ("Cupboard", "Living", 1, 0.4, "s", {"holds": ["key_study"]}),
    ("Bottle", "Living", 6, 2, "s", {}),
    # More to stumble over in the dark. Nothing that holds items may come and go with the mode:
    # its spawn point would still be handed an item while it is away.
    ("Bottle", "Living", 2.5, 5.5, "s", {"mode": "Dark"}),
    ("Bottle", "Corridor", 6, 1, "s", {"mode": "Dark"}),
    ("Wardrobe", "Hall", 0.4, 6, "e", {}),
    ("Table", "Dining", 4, 4, "s", {}),
    ("Drawer", "Dining", 0.4, 6, "e", {}),
    ("HangingLamp", "Dining", 4, 4, "s", {"y": 2.6, "id": "diningLamp"}),
    ("Crate", "Storage", 1.2, 5.5, "e", {}),
    ("Cupboard", "Storage", 3.6, 2, "w", {}),
    ("Drawer", "Library", 4, 7.6, "n", {}),
    ("Cupboard", "Library", 7.6, 4, "w", {"holds": ["key_study"]}),
    ("Bottle", "Library", 2, 2, "s", {}),
    ("Wardrobe", "Bedroom", 1.8, 0.4, "s", {}),
    ("Bed", "Bedroom", 5.5, 1, "s", {}),
    ("Drawer", "Bedroom", 7.6, 6, "w", {}),
    ("Cupboard", "Bathroom", 3.6, 6, "w", {}),
    ("Bed", "GuestRoom", 2, 1, "s", {}),
    ("Drawer", "Study", 4, 0.4, "s", {"holds": ["key_cellar"]}),
    ("Cupboard", "Study", 7.6, 4, "w", {"holds": ["key_cellar"]}),
    ("Table", "Study", 4, 4, "s", {}),
    ("Wardrobe", "Nursery", 7.6, 6, "w", {}),
    ("HangingLamp", "Nursery", 4, 4, "s", {"y": 2.6}),
    ("Crate", "Attic", 6.8, 6, "w", {}),
    ("Drawer", "Attic", 2, 7.6, "n", {}),
    ("Bottle", "Attic", 4, 2, "s", {}),
    ("HangingLamp", "UpperHall", 3, 6, "s", {"y": 2.6}),
    ("Crate", "Cells", 2, 1, "s", {}),
    ("Cupboard", "Cells", 9.6, 6, "w", {"holds": ["key_front"]}),
    ("Drawer", "TortureRoom", 4, 7.6, "n", {"holds": ["key_front"]}),
    ("Bottle", "Crypt", 3, 3, "s", {}),
]

# Free item spawn points: room, x, z, height, reserved items (none: common)
ITEM_SPAWNS = [
    ("Crypt", 8, 7, 0.1, ["key_front"]),
    ("Hall", 6, 2, 0.1, []),
    ("Dining", 4, 4, 0.85, []),
    ("Library", 4, 4, 0.1, []),
    ("Bedroom", 3, 5, 0.1, []),
    ("GuestRoom", 2, 5, 0.1, []),
    ("Nursery", 2, 2, 0.1, []),
]

# Markers: room, x, z
PLAYER_SPAWNS = [("Hall", 4, 3), ("Hall", 2.5, 5)]
ENEMY_SPAWNS = [("Library", 4, 4.5), ("Attic", 3, 4), ("Crypt", 5, 6)]

# The enemy's patrol, in order, over every floor.
PATROL = [
    ("Library", 4, 5), ("Corridor", 12, 1), ("Kitchen", 4, 2), ("Dining", 6, 6),
    ("Landing", 1, 7), ("Gallery", 12, 1), ("Bedroom", 3, 4), ("Study", 2, 6),
    ("Attic", 4, 4), ("UpperHall", 3, 3), ("Corridor", 15, 1), ("Crypt", 5, 4),
    ("Cells", 5, 4), ("TortureRoom", 4, 4), ("Crypt", 5, 1),
]

# Zones
KILL_ZONE = {"room": "TortureRoom", "rect": (2, 2, 6, 6), "lever": (7.9, 4, "w")}
CROUCH_HINTS = [{"room": "Cells", "rect": (0.5, 0.5, 3, 3), "done_by": "Door_Crypt_Cells"},
                {"room": "Bedroom", "rect": (4, 1.6, 7, 3.5), "done_by": "Door_Gallery_Bedroom"}]
DUNGEON_ZONE = {"room": "Crypt", "rect": (1, 1, 9, 7), "bodies": [(3, 3), (7, 3), (5, 5)]}
TRAP_TEMPLATES = 2

# Scares: name, kind, class (Immediate, Often, Normal, Rare), room, x, z, options
#   range: (min, max) metres from the player that the manager's scan fires it at; a negative
#          range leaves it to a trigger volume or a hiding place
#   Sound: sounds [(primary, secondary or None, mix at)]; hiding: the hiding place it sits in
#   Physical: drops: the object that falls; or throws: (object's x, z), (aim x, z), force;
#             volume: (width, height, depth) of the trigger the player walks into
#   Interaction: door: the door it slams or opens (open: Open, Close or Any)
#   enemy: what the enemy must be first (IsDifferentFloor, MinDistance, TeleportEnemy, CleanTarget)
SCARES = [
    ("Whisper_Nursery", "Sound", "Immediate", "Nursery", 7.6, 6,
     {"hiding": "Wardrobe_Nursery", "range": (-2, -1), "reuse": 30, "breathing": 2,
      "sounds": [("Audio/scare_whisper", "Audio/sting_swell", 0.5), ("Audio/scare_creak", "Audio/sting_stab", 0.8)]}),
    ("Moan_Cells", "Sound", "Rare", "Cells", 5, 4,
     {"range": (0, 4), "reuse": 60, "sounds": [("Audio/npc_moan", "Audio/sting_swell", 0.6)]}),
    ("LampDrop_Dining", "Physical", "Normal", "Dining", 4, 4,
     {"drops": "diningLamp", "volume": (2, 2, 2), "range": (0, 30), "duration": 3, "breathing": -1, "shake": 1}),
    ("CrateThrow_Attic", "Physical", "Often", "Attic", 4, 5,
     {"throws": ((6.5, 2.5), (3, 2.5), 6), "range": (0, 6), "sound": "Audio/scare_creak"}),
    ("BucketThrow_Torture", "Physical", "Immediate", "TortureRoom", 1.5, 1.5,
     {"throws": ((1, 7), (1, 4), 3), "range": (0, 2.5), "sound": "Audio/sting_screech",
      "enemy": {"MinDistance": 5, "TeleportEnemy": True, "CleanTarget": True}}),
    ("DoorSlam_Bedroom", "Interaction", "Often", "Gallery", 4, 1,
     {"door": "Door_Gallery_Bedroom", "open": "Any", "range": (0, 5), "sound": "Audio/scare_bang"}),
    ("CellDoor_Crypt", "Interaction", "Rare", "Crypt", 1.5, 4,
     {"door": "Door_Crypt_Cells", "open": "Open", "range": (0, 3), "enemy": {"IsDifferentFloor": True}}),
]

# Scripted scenes: a scare that brings in characters, each acting out its commands.
#   at: where the scare stands (room coordinates), range: how near the player must come
#   spots: named points the commands walk to (room coordinates); commands name them "@spot"
#   characters: (prefab, x, z, facing in degrees, commands)
SCRIPTED = [
    {"name": "ButcherScene_Dining", "room": "Dining", "at": (4, 1.8), "range": (0, 3), "class": "Normal",
     "sound": "Audio/sting_swell",
     "spots": {"victim": (4, 6.6), "butcher": (4, 5.7), "drag": (1.5, 7.0)},
     "characters": [
         ("NPCButcher", 1.0, 4.5, 90, [
             {"Type": "WalkTo", "Destination": "@butcher", "Duration": -1},
             {"Type": "RotateTo", "Destination": "@victim", "Speed": 8, "Duration": -1},
             {"Type": "Attack", "Attack": 1, "Duration": 1.5, "Sound": "Audio/chainsaw_rev", "Is3DSound": True},
             {"Type": "DragNPC", "DragPoint": "Chest", "Duration": 0.2},
             {"Type": "RunTo", "Destination": "@drag", "Speed": 2, "Duration": -1},
             {"Type": "Wait", "Duration": 1, "IsOutOfFOV": True, "Distance": 4},
             {"Type": "Despawn"}]),
         ("NPCFemale", 4, 6.6, 180, [
             {"Type": "Idle", "Duration": 1},
             {"Type": "Fear", "Duration": 5.6, "Sound": "Audio/scare_whisper"},
             {"Type": "Dead", "UseRagdoll": True, "RemoveBodyparts": True, "Duration": 0.5},
             {"Type": "Wait", "Duration": 1, "IsOutOfFOV": True, "Distance": 4},
             {"Type": "Despawn"}])]},
    {"name": "PrisonerScene_Attic", "room": "Attic", "at": (4, 3.5), "range": (0, 2.5), "class": "Rare",
     "sound": "Audio/npc_moan",
     "spots": {"corner": (1.5, 6.5), "window": (6.5, 1.5)},
     "characters": [
         ("NPCPrisoner", 6.5, 6.5, 270, [
             {"Type": "Fear", "Duration": 3, "Sound": "Audio/npc_moan"},
             {"Type": "RunTo", "Destination": "@corner", "Speed": 3, "Duration": -1},
             {"Type": "Wait", "Duration": 1, "IsOutOfFOV": True, "Distance": 3},
             {"Type": "Despawn"}]),
         ("NPCMaleFat", 1.5, 1.5, 90, [
             {"Type": "WalkTo", "Destination": "@window", "Duration": -1},
             {"Type": "Idle", "Duration": 2},
             {"Type": "Wait", "Duration": 1, "IsOutOfFOV": True, "Distance": 3},
             {"Type": "Despawn"}])]},
]

# What each interactive object shows the player, as text ids of content/Resources/Texts: its name;
# the hint when it refuses a use (anything locked or blocked); what the use did, said when an item
# unlocks it or the use finishes it; and, for a blocker, why the object it blocks will not move.
TEXTS = {
    "door": {"name": 530},
    "locked door": {"name": 530, "hint": 601, "text": 653},
    "padlock": {"name": 533, "hint": 606, "text": 653, "blocking": 606},
    "exit": {"name": 536, "hint": 601, "text": 653},
    "Drawer": {"name": 531},
    "Cupboard": {"name": 539},
    "Lever": {"name": 542},
}
# The items' names, by item.
ITEM_NAMES = {"key_study": 502, "key_cellar": 503, "key_front": 501, "key_padlock": 513, "key_chain": 513}
