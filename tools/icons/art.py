"""The heads-up display's pictures as vector art, drawn by tools/icons/icons.py.

Each picture is a size in pixels and a list of layers on a 100 x 100 grid (x right, y down),
painted in order. A layer is a shape with an operation: "fill" paints white (or the layer's
grey), "cut" clears what is under it. Shapes:

    ("poly", [(x, y), ...])          a polygon, filled by the non-zero rule
    ("circle", cx, cy, r)
    ("ring", cx, cy, r, width)       a circle's outline, centred on r
    ("line", [(x, y), ...], width)   a polyline with round ends and joints
    ("rrect", x0, y0, x1, y1, r)     a rectangle with rounded corners
    ("rrframe", x0, y0, x1, y1, r, width)

Pictures are white so the game tints them; the prompt caps are dark with a light rim, so the
white key or button name written on them reads on any background.
"""

W = 9  # the stroke of a line icon

# Arrow heads as polygons, pointing the way given.
def arrow_down(x, y, s):
    return ("poly", [(x - s, y - s), (x + s, y - s), (x, y)])


def arrow_right(x, y, s):
    return ("poly", [(x - s, y - s), (x, y), (x - s, y + s)])


def arrow_up(x, y, s):
    return ("poly", [(x - s, y + s), (x, y), (x + s, y + s)])


def arrow_left(x, y, s):
    return ("poly", [(x + s, y - s), (x, y), (x + s, y + s)])


def fill(shape, grey=1.0):
    return ("fill", shape, grey)


def cut(shape):
    return ("cut", shape, 0)


# A figure standing: head, body, arms, legs.
STAND = [
    fill(("circle", 50, 15, 9)),
    fill(("line", [(50, 30), (50, 60)], 12)),
    fill(("line", [(33, 50), (40, 35), (60, 35), (67, 50)], W)),
    fill(("line", [(40, 92), (45, 62), (55, 62), (60, 92)], 10)),
]

# A figure crouched, with the arrow down that says "get low".
CROUCH = [
    fill(("circle", 42, 34, 9)),
    fill(("line", [(45, 48), (55, 68)], 12)),
    fill(("line", [(50, 54), (66, 60), (72, 50)], W)),
    fill(("line", [(55, 70), (36, 74), (44, 92)], 10)),
    fill(("line", [(55, 70), (70, 80), (64, 92)], 10)),
    fill(("line", [(80, 10), (80, 34)], 7)),
    fill(arrow_down(80, 44, 10)),
]

# Use: a door standing ajar, its leaf swung towards the viewer, and a hand's push arrow.
USE = [
    fill(("rrframe", 18, 8, 62, 92, 3, 7)),
    fill(("poly", [(22, 12), (48, 20), (48, 96), (22, 88)])),
    cut(("circle", 42, 54, 4)),
    fill(("line", [(62, 50), (84, 50)], 8)),
    fill(arrow_right(94, 50, 12)),
]

# Take: an arrow down into an open hand (a cupped tray).
TAKE = [
    fill(("line", [(50, 6), (50, 40)], 10)),
    fill(arrow_down(50, 56, 16)),
    fill(("line", [(12, 62), (20, 86), (80, 86), (88, 62)], 10)),
]

# Place the held item where it goes: a key into a keyhole.
PLACE = [
    fill(("circle", 50, 34, 22)),
    fill(("poly", [(36, 44), (64, 44), (72, 92), (28, 92)])),
    cut(("circle", 50, 34, 9)),
    cut(("poly", [(45, 38), (55, 38), (59, 78), (41, 78)])),
]

# Drop: a box falling to the floor.
DROP = [
    fill(("rrect", 30, 8, 70, 44, 4)),
    cut(("line", [(30, 20), (70, 20)], 4)),
    fill(("line", [(50, 50), (50, 66)], 9)),
    fill(arrow_down(50, 80, 13)),
    fill(("line", [(14, 92), (86, 92)], 7)),
]

# Hide: an eye, crossed out (unseen).
HIDE = [
    fill(("poly", [(6, 50), (20, 34), (36, 25), (50, 22), (64, 25), (80, 34), (94, 50),
                   (80, 66), (64, 75), (50, 78), (36, 75), (20, 66)])),
    cut(("poly", [(16, 50), (28, 39), (40, 33), (50, 31), (60, 33), (72, 39), (84, 50),
                  (72, 61), (60, 67), (50, 69), (40, 67), (28, 61)])),
    fill(("circle", 50, 50, 13)),
    cut(("line", [(14, 10), (88, 88)], 18)),
    fill(("line", [(16, 12), (86, 86)], 8)),
]

# Leave the hiding place: out through a door, arrow first.
LEAVE = [
    fill(("line", [(54, 24), (54, 8), (10, 8), (10, 92), (54, 92), (54, 76)], 8)),
    fill(("line", [(32, 50), (76, 50)], 10)),
    fill(arrow_right(96, 50, 16)),
]

# Work free of a trap: a chain broken in two.
DISARM = [
    fill(("rrframe", 6, 38, 44, 62, 12, 8)),
    fill(("rrframe", 56, 38, 94, 62, 12, 8)),
    cut(("rrect", 40, 30, 60, 70, 0)),
    fill(("line", [(50, 10), (50, 24)], 6)),
    fill(("line", [(50, 76), (50, 90)], 6)),
    fill(("line", [(34, 16), (40, 26)], 6)),
    fill(("line", [(66, 16), (60, 26)], 6)),
    fill(("line", [(34, 84), (40, 74)], 6)),
    fill(("line", [(66, 84), (60, 74)], 6)),
]

PAUSE = [
    fill(("rrect", 24, 16, 42, 84, 4)),
    fill(("rrect", 58, 16, 76, 84, 4)),
]

# Attack: a target's sight.
ATTACK = [
    fill(("ring", 50, 50, 30, 8)),
    fill(("circle", 50, 50, 7)),
    fill(("line", [(50, 4), (50, 28)], 8)),
    fill(("line", [(50, 72), (50, 96)], 8)),
    fill(("line", [(4, 50), (28, 50)], 8)),
    fill(("line", [(72, 50), (96, 50)], 8)),
]

# The crosshair's dot, and the ring round it when something can be used.
CROSSHAIR_DOT = [fill(("circle", 50, 50, 40))]
CROSSHAIR_RING = [fill(("ring", 50, 50, 40, 9))]

# The touch movement stick: its base and the knob the thumb moves.
STICK_BASE = [
    fill(("circle", 50, 50, 48), 0.15),
    fill(("ring", 50, 50, 46, 3)),
    fill(arrow_up(50, 8, 6)),
    fill(arrow_down(50, 92, 6)),
    fill(arrow_left(8, 50, 6)),
    fill(arrow_right(92, 50, 6)),
]
STICK_KNOB = [
    fill(("circle", 50, 50, 48), 0.85),
    fill(("ring", 50, 50, 44, 4)),
]

# The look pad: a drag any way turns the view.
LOOK = [
    fill(("poly", [(14, 50), (26, 38), (38, 32), (50, 30), (62, 32), (74, 38), (86, 50),
                   (74, 62), (62, 68), (50, 70), (38, 68), (26, 62)])),
    cut(("poly", [(24, 50), (32, 43), (42, 39), (50, 38), (58, 39), (68, 43), (76, 50),
                  (68, 57), (58, 61), (50, 62), (42, 61), (32, 57)])),
    fill(("circle", 50, 50, 9)),
    fill(arrow_up(50, 8, 9)),
    fill(arrow_down(50, 92, 9)),
    fill(arrow_left(2, 50, 9)),
    fill(arrow_right(98, 50, 9)),
]

# The caps a prompt writes its key or button on.
KEY_CAP = [
    fill(("rrect", 2, 2, 98, 98, 18), 0.85),
    fill(("rrect", 9, 9, 91, 87, 12), 0.08),
]
PAD_BUTTON = [
    fill(("circle", 50, 50, 48), 0.85),
    fill(("circle", 50, 50, 41), 0.08),
]

# Sprite name (under content/Sprites/) to (pixels on a side, layers).
SPRITES = {
    "hud_use": (128, USE),
    "hud_take": (128, TAKE),
    "hud_place": (128, PLACE),
    "hud_drop": (128, DROP),
    "hud_hide": (128, HIDE),
    "hud_leave": (128, LEAVE),
    "hud_crouch": (128, CROUCH),
    "hud_stand": (128, STAND),
    "hud_disarm": (128, DISARM),
    "hud_pause": (128, PAUSE),
    "hud_attack": (128, ATTACK),
    "hud_look": (128, LOOK),
    "hud_crosshair_dot": (32, CROSSHAIR_DOT),
    "hud_crosshair_ring": (64, CROSSHAIR_RING),
    "hud_stick_base": (256, STICK_BASE),
    "hud_stick_knob": (128, STICK_KNOB),
    "prompt_key": (64, KEY_CAP),
    "prompt_pad": (64, PAD_BUTTON),
}
