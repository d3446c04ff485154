"""The animation clips, as poses over time.

A pose maps a bone to (pitch, roll, twist) in degrees about the armature's rest axes, relative to
its parent (see rig.apply_pose). Pitch: + leans an upright bone forward and swings a hanging one
(arm, leg) backward; a knee bends with + on the shin, an elbow with - on the forearm. Roll: + tips
an upright bone to +X (the body's Right), and lifts a Left arm outwards. "Hips@" moves the hips,
in metres, in armature space (Z up, forward is -Y).

Each clip is (name, seconds, loop, function of time giving a pose). Looping clips end where they
start. Walk cycles cover the ground at the speed the navigation asks for: a step of
speed * cycle / 2, so the feet do not slide.
"""
import math

LEG = 0.9  # hip to ankle, metres


def lerp_pose(a, b, k):
    out = {}
    for key in set(a) | set(b):
        va, vb = a.get(key, (0, 0, 0)), b.get(key, (0, 0, 0))
        out[key] = tuple(x + (y - x) * k for x, y in zip(va, vb))
    return out


def add(*poses):
    out = {}
    for p in poses:
        for key, v in p.items():
            out[key] = tuple(x + y for x, y in zip(out.get(key, (0, 0, 0)), v))
    return out


def smooth(k):
    k = max(0.0, min(1.0, k))
    return k * k * (3 - 2 * k)


def keyed(t, keys):
    """The pose at `t` between (time, pose) keys, eased in and out."""
    if t <= keys[0][0]:
        return keys[0][1]
    for (t0, p0), (t1, p1) in zip(keys, keys[1:]):
        if t <= t1:
            return lerp_pose(p0, p1, smooth((t - t0) / (t1 - t0)))
    return keys[-1][1]


def sym(side, pitch=0.0, roll=0.0, twist=0.0):
    """(pitch, roll, twist) for a bone on `side`, mirrored so roll and twist mean outwards on both."""
    s = 1 if side == "Left" else -1
    return (pitch, roll * s, twist * s)


def stride(phase, swing, knee, lift=0.0):
    """Legs through one cycle (phase 0..1): the left foot leads at 0, the right at 0.5."""
    pose = {}
    for side, off in (("Left", 0.0), ("Right", 0.5)):
        a = 2 * math.pi * (phase + off)
        thigh = -swing * math.cos(a)
        # The thigh swings back (stance) while sin(a) > 0 and forward while it is below: the knee
        # bends on the way forward, so the foot clears the floor.
        bend = knee * max(0.0, -math.sin(a)) + lift
        pose[side + "Thigh"] = (thigh - bend * 0.3, 0, 0)
        pose[side + "Shin"] = (bend, 0, 0)
        pose[side + "Foot"] = (-bend * 0.4 + thigh * 0.3, 0, 0)
    return pose


def lying(on_back, z=0.13):
    """The body flat on the floor, on its back or its front."""
    if on_back:
        return {"Hips": (-90, 0, 0), "Hips@": (0, 0, z - 1.0), "Head": (10, 0, 0),
                "LeftUpperArm": sym("Left", 0, 25), "RightUpperArm": sym("Right", 0, 25),
                "LeftForearm": (-15, 0, 0), "RightForearm": (-15, 0, 0),
                "LeftThigh": sym("Left", 0, 8), "RightThigh": sym("Right", 0, 8),
                "LeftFoot": (30, 0, 0), "RightFoot": (30, 0, 0)}
    return {"Hips": (90, 0, 0), "Hips@": (0, 0, z - 1.0), "Head": (-10, 0, 25),
            "LeftUpperArm": sym("Left", -30, 20), "RightUpperArm": sym("Right", -20, 30),
            "LeftForearm": (-60, 0, 0), "RightForearm": (-40, 0, 0),
            "LeftThigh": sym("Left", 0, 10), "RightThigh": sym("Right", 0, 6),
            "LeftFoot": (-40, 0, 0), "RightFoot": (-40, 0, 0)}


def kneel(lean=20):
    return {"Hips@": (0, 0.05, -0.45), "Hips": (lean, 0, 0), "Spine": (5, 0, 0), "Head": (-lean * 0.6, 0, 0),
            "LeftThigh": (-100 - lean, 0, 0), "LeftShin": (95, 0, 0), "LeftFoot": (0, 0, 0),
            "RightThigh": (-lean + 5, 0, 0), "RightShin": (110, 0, 0), "RightFoot": (-20, 0, 0)}


def crouch(depth=1.0):
    k = depth
    return {"Hips@": (0, 0.08 * k, -0.42 * k), "Hips": (25 * k, 0, 0),
            "LeftThigh": (-95 * k, 0, 0), "RightThigh": (-95 * k, 0, 0),
            "LeftShin": (120 * k, 0, 0), "RightShin": (120 * k, 0, 0),
            "LeftFoot": (-25 * k, 0, 0), "RightFoot": (-25 * k, 0, 0)}


class Style:
    """How a kind of body carries itself: the rest of its clips are built on this stance."""

    def __init__(self, stance, arms, lurch=0.0, drag=0.0, heavy=0.0):
        self.stance, self.arms, self.lurch, self.drag, self.heavy = stance, arms, lurch, drag, heavy

    def base(self):
        return add(self.stance, self.arms)


ZOMBIE = Style(
    stance={"Spine": (14, 0, 0), "Chest": (12, 0, 0), "Neck": (18, 0, 0), "Head": (-22, 10, 8),
            "LeftShoulder": (0, -6, 0), "RightShoulder": (0, 4, 0), "Hips@": (0, 0, -0.03),
            "LeftThigh": (-6, 0, 0), "RightThigh": (-4, 0, 0), "LeftShin": (8, 0, 0), "RightShin": (6, 0, 0)},
    arms={"LeftUpperArm": sym("Left", -55, 10), "LeftForearm": (-25, 0, 0), "LeftHand": (-10, 0, 0),
          "RightUpperArm": sym("Right", -10, 8), "RightForearm": (-12, 0, 0)},
    lurch=1.0, drag=1.0)

BUTCHER = Style(
    stance={"Spine": (2, 0, 0), "Chest": (4, 0, 0), "Neck": (6, 0, 0), "Head": (-4, 0, 0),
            "LeftThigh": sym("Left", -3, 5), "RightThigh": sym("Right", -3, 5),
            "LeftShin": (4, 0, 0), "RightShin": (4, 0, 0), "LeftFoot": sym("Left", 0, -5),
            "RightFoot": sym("Right", 0, -5)},
    # The saw is carried low in the right hand, its bar ahead; the left hand steadies the grip.
    arms={"RightUpperArm": sym("Right", -5, 12), "RightForearm": (-72, 0, 0), "RightHand": (-5, 0, 0),
          "LeftUpperArm": sym("Left", -35, -12), "LeftForearm": (-55, 0, -20)},
    heavy=1.0)

PERSON = Style(
    stance={"Spine": (2, 0, 0), "Head": (-2, 0, 0)},
    arms={"LeftUpperArm": sym("Left", 0, 6), "RightUpperArm": sym("Right", 0, 6),
          "LeftForearm": (-10, 0, 0), "RightForearm": (-10, 0, 0)})


def breathe(t, period, amount=1.0):
    b = math.sin(2 * math.pi * t / period) * amount
    return {"Chest": (b * 1.5, 0, 0), "Neck": (-b, 0, 0), "LeftShoulder": (0, b, 0), "RightShoulder": (0, -b, 0)}


def idle(style, dur):
    def f(t):
        p = t / dur
        sway = math.sin(2 * math.pi * p)
        pose = add(style.base(), breathe(t, dur / 2 if style is ZOMBIE else dur))
        pose = add(pose, {"Hips": (0, 2 * sway * (1 + style.lurch), 0), "Spine": (0, -2 * sway, 0),
                          "Head": (2 * sway * style.lurch, 4 * sway * style.lurch, 6 * math.sin(4 * math.pi * p) * style.lurch)})
        return pose
    return f


def swing_for(step, most):
    """How far a thigh swings either side for a step of `step` metres, at most `most` degrees (a
    step longer than that slides a little rather than looking like a split)."""
    return min(most, math.degrees(math.asin(min(0.9, step / 2 / LEG))))


def walk(style, dur, speed):
    swing = swing_for(speed * dur / 2, 35)

    def f(t):
        p = t / dur
        a = 2 * math.pi * p
        legs = stride(p, swing, 45 + 10 * style.heavy)
        if style.drag:
            # The right leg is stiff and swings out from the hip, dragged a beat late.
            legs["RightShin"] = (legs["RightShin"][0] * 0.25, 0, 0)
            legs["RightThigh"] = (legs["RightThigh"][0] * 0.8, -6 - 6 * max(0, math.sin(a)), 10)
            legs["RightFoot"] = (12, 0, 15)
        bob = abs(math.cos(a)) * 0.03
        pose = add(style.base(), legs, {"Hips@": (0, 0, -0.03 + bob * (1 - 0.5 * style.drag))})
        arm = swing * 0.8 * math.cos(a)
        sway = math.sin(a)
        pose = add(pose, {"Hips": (0, 4 * sway * (1 + style.lurch + style.heavy), 8 * math.cos(a)),
                          "Spine": (0, -3 * sway, -5 * math.cos(a)),
                          "Chest": (0, -2 * sway * (1 + style.lurch), -4 * math.cos(a) * (1 - style.heavy)),
                          "Head": (0, 3 * sway * style.lurch, 4 * math.cos(a)),
                          # Each arm swings against its leg: back while that foot is ahead.
                          "LeftUpperArm": (arm * (0.3 if style.lurch or style.heavy else 1), 0, 0),
                          "RightUpperArm": (-arm * (0.6 if style.lurch else 0.2 if style.heavy else 1), 0, 0)})
        return pose
    return f


def run(style, dur, speed):
    swing = swing_for(speed * dur / 2, 45) * 1.1

    def f(t):
        p = t / dur
        a = 2 * math.pi * p
        legs = stride(p, swing, 80, lift=10)
        pose = add(style.stance, legs, {"Hips@": (0, 0, -0.06 + abs(math.sin(a)) * 0.05), "Hips": (10, 0, 6 * math.cos(a)),
                                        "Spine": (8 + 4 * style.lurch, 0, -6 * math.cos(a)), "Head": (-10, 0, 0)})
        arm = 45 * math.cos(a)
        if style is ZOMBIE:
            # Both arms out for the grab, clawing as it closes.
            arms = {"LeftUpperArm": sym("Left", -80 + 10 * math.sin(a), 5), "RightUpperArm": sym("Right", -75 - 10 * math.sin(a), 5),
                    "LeftForearm": (-20, 0, 0), "RightForearm": (-20, 0, 0), "LeftHand": (-20, 0, 0), "RightHand": (-20, 0, 0)}
        elif style is BUTCHER:
            arms = add(style.arms, {"RightUpperArm": (arm * 0.2, 0, 0), "LeftUpperArm": (arm * 0.2, 0, 0)})
        else:
            arms = {"LeftUpperArm": sym("Left", arm, 8), "RightUpperArm": sym("Right", -arm, 8),
                    "LeftForearm": (-80, 0, 0), "RightForearm": (-80, 0, 0)}
        return add(pose, arms)
    return f


def crawl(style, dur):
    def f(t):
        a = 2 * math.pi * t / dur
        pose = {"Hips": (85, 0, 4 * math.sin(a)), "Hips@": (0, 0, -0.85), "Spine": (0, 0, -5 * math.sin(a)),
                "Chest": (-5, 0, 0), "Neck": (-25, 0, 0), "Head": (-35, 0, 5 * math.sin(a)),
                # The legs drag along the floor behind; the left one pushes a little.
                "LeftThigh": sym("Left", -12 - 8 * max(0, math.sin(a)), 8), "RightThigh": sym("Right", -6, 12),
                "LeftShin": (10 + 15 * max(0, math.sin(a)), 0, 0), "RightShin": (4, 0, 0),
                "LeftFoot": (40, 0, 0), "RightFoot": (40, 0, 0)}
        for side, off in (("Left", 0.0), ("Right", math.pi)):
            c = math.cos(a + off)
            reach = 0.5 + 0.5 * c
            pose[side + "UpperArm"] = sym(side, -75 - 70 * reach, 15)
            pose[side + "Forearm"] = (-(20 + 60 * (1 - reach)), 0, 0)
            pose[side + "Hand"] = (-30 * reach, 0, 0)
        return pose
    return f


def attack(style, dur):
    base = style.base()
    if style is BUTCHER:
        # Saw raised, brought down through the target at 0.5 s, as the blow kills, dragged back.
        keys = [(0.0, base),
                (0.3, add(base, {"RightUpperArm": (-70, 0, 0), "LeftUpperArm": (-50, 0, 0), "Chest": (-10, 0, -25),
                                  "Spine": (-5, 0, -10), "RightForearm": (-20, 0, 0), "RightHand": (-30, 0, 0)})),
                (0.5, add(base, {"RightUpperArm": (-20, 0, 0), "LeftUpperArm": (-30, 0, 0), "Chest": (20, 0, 20),
                                 "Spine": (12, 0, 10), "RightHand": (30, 0, 0), "LeftThigh": (-25, 0, 0),
                                 "LeftShin": (25, 0, 0), "Hips@": (0, -0.1, -0.08)})),
                (0.95, add(base, {"Chest": (15, 0, 10), "Spine": (8, 0, 5), "RightHand": (20, 0, 0),
                                  "LeftThigh": (-15, 0, 0), "LeftShin": (15, 0, 0), "Hips@": (0, -0.05, -0.05)})),
                (dur, base)]
    else:
        reach = {"LeftUpperArm": sym("Left", -95, 10), "RightUpperArm": sym("Right", -95, 10),
                 "LeftForearm": (-10, 0, 0), "RightForearm": (-10, 0, 0), "LeftHand": (-30, 0, 0),
                 "RightHand": (-30, 0, 0)}
        keys = [(0.0, base),
                (0.28, add(style.stance, reach, {"Spine": (-10, 0, 0), "Head": (-20, 0, 0)})),
                # The grab and the bite land together at 0.5 s, as the blow kills.
                (0.5, add(style.stance, reach, {"Spine": (25, 0, 0), "Chest": (10, 0, 0), "Head": (15, 0, 0),
                                                 "LeftForearm": (-60, 0, 0), "RightForearm": (-60, 0, 0),
                                                 "LeftThigh": (-30, 0, 0), "LeftShin": (30, 0, 0),
                                                 "Hips@": (0, -0.12, -0.08)})),
                (0.9, add(style.stance, reach, {"Spine": (20, 0, 10), "Head": (25, 0, -15),
                                                "LeftForearm": (-70, 0, 0), "RightForearm": (-70, 0, 0),
                                                "Hips@": (0, -0.06, -0.05)})),
                (dur, base)]
    return lambda t: keyed(t, keys)


def taunt(style, dur):
    base = style.base()
    if style is BUTCHER:
        # Upper arm and forearm straight up, so the bar stands over his head.
        up = add(base, {"RightUpperArm": (-150, 15, 0), "RightForearm": (55, 0, 0), "RightHand": (-20, 0, 0),
                        "LeftUpperArm": sym("Left", 0, 40), "LeftForearm": (-30, 0, 0),
                        "Chest": (-15, 0, 0), "Head": (-20, 0, 0)})
        # The saw held high, shaken with the engine's rev.
        def f(t):
            pose = keyed(t, [(0, base), (0.5, up), (2.0, up), (dur, base)])
            k = smooth((t - 0.5) / 0.2) * (1 - smooth((t - 1.9) / 0.3))
            shake = math.sin(t * 40) * 4 * k
            return add(pose, {"RightUpperArm": (shake, 0, 0), "Chest": (0, shake * 0.3, 0)})
        return f
    scream = add(style.stance, {"LeftUpperArm": sym("Left", -40, 60), "RightUpperArm": sym("Right", -40, 60),
                                "LeftForearm": (-40, 0, 0), "RightForearm": (-40, 0, 0),
                                "LeftHand": (20, 0, 0), "RightHand": (20, 0, 0),
                                "Chest": (-25, 0, 0), "Neck": (-10, 0, 0), "Head": (-30, 0, 0)})

    def f(t):
        pose = keyed(t, [(0, base), (0.5, scream), (2.0, scream), (dur, base)])
        k = smooth((t - 0.5) / 0.2) * (1 - smooth((t - 1.9) / 0.3))
        return add(pose, {"Head": (math.sin(t * 30) * 3 * k, math.sin(t * 23) * 4 * k, 0)})
    return f


def hit(style, dur):
    base = style.base()
    recoil = add(base, {"Spine": (-18, 6, 10), "Chest": (-12, 0, 0), "Head": (-25, -10, 0),
                        "LeftUpperArm": (20, 15, 0), "RightUpperArm": (25, 15, 0),
                        "Hips@": (0, 0.08, -0.02), "LeftThigh": (10, 0, 0), "RightThigh": (-8, 0, 0)})
    return lambda t: keyed(t, [(0, base), (0.12, recoil), (dur, base)])


def fall(style, dur):
    base = style.base()
    buckle = add(style.stance, {"Hips@": (0, 0.1, -0.35), "Hips": (-20, 0, 10), "Spine": (-15, 0, 0),
                                "LeftThigh": (-50, 0, 0), "RightThigh": (-30, 0, 0), "LeftShin": (70, 0, 0),
                                "RightShin": (50, 0, 0), "LeftUpperArm": sym("Left", -30, 40),
                                "RightUpperArm": sym("Right", -30, 40), "Head": (20, 0, 0)})
    return lambda t: keyed(t, [(0, base), (0.35, buckle), (0.75, lying(True)), (dur, lying(True))])


def dead(style, dur):
    base = style.base()
    slump = add(style.stance, {"Hips@": (0, -0.05, -0.4), "Hips": (20, 0, -10), "Spine": (20, 0, 0),
                               "LeftThigh": (-70, 0, 0), "RightThigh": (-50, 0, 0), "LeftShin": (90, 0, 0),
                               "RightShin": (80, 0, 0), "Head": (30, 0, 15),
                               "LeftUpperArm": sym("Left", 10, 20), "RightUpperArm": sym("Right", 15, 20)})
    return lambda t: keyed(t, [(0, base), (0.5, slump), (1.1, lying(False)), (dur, lying(False))])


def get_up(style, dur, from_back):
    base = style.base()
    if from_back:
        sit = {"Hips@": (0, 0.1, -0.85), "Hips": (-10, 0, 0), "Spine": (25, 0, 0), "Chest": (15, 0, 0),
               "LeftThigh": (-85, 0, 0), "RightThigh": (-70, 0, 0), "LeftShin": (30, 0, 0), "RightShin": (90, 0, 0),
               "LeftUpperArm": (40, 20, 0), "RightUpperArm": (40, 20, 0), "LeftForearm": (-10, 0, 0),
               "RightForearm": (-10, 0, 0)}
        keys = [(0, lying(True)), (0.3, lying(True)), (0.9, sit), (1.5, kneel()), (dur, base)]
    else:
        push = add(lying(False, 0.45), {"Hips": (-25, 0, 0), "LeftUpperArm": sym("Left", -90, 10),
                                         "RightUpperArm": sym("Right", -90, 10), "LeftForearm": (0, 0, 0),
                                         "RightForearm": (0, 0, 0), "Head": (-30, 0, 0)})
        keys = [(0, lying(False)), (0.25, lying(False)), (0.8, push), (1.35, kneel(40)), (dur, base)]
    return lambda t: keyed(t, keys)


def scare(style, dur):
    cower = add(crouch(0.8), {"Spine": (25, 0, 0), "Chest": (20, 0, 0), "Neck": (15, 0, 0), "Head": (20, 0, 0),
                              "LeftUpperArm": sym("Left", -120, 20), "RightUpperArm": sym("Right", -120, 20),
                              "LeftForearm": (-110, 0, 20), "RightForearm": (-110, 0, -20)})

    def f(t):
        shiver = math.sin(t * 2 * math.pi * 8 / dur) * 2
        return add(cower, {"Chest": (shiver, 0, 0), "Head": (0, shiver, 0)})
    return f


def punch(style, dur):
    base = style.base()
    guard = add(base, {"LeftUpperArm": (-50, 0, 0), "RightUpperArm": (-40, 0, 0), "LeftForearm": (-90, 0, 0),
                       "RightForearm": (-90, 0, 0)})
    strike = add(base, {"RightUpperArm": (-100, -5, 0), "RightForearm": (-5, 0, 0), "LeftUpperArm": (-50, 0, 0),
                        "LeftForearm": (-90, 0, 0), "Chest": (8, 0, -30), "Spine": (5, 0, -10),
                        "LeftThigh": (-20, 0, 0), "LeftShin": (20, 0, 0)})
    return lambda t: keyed(t, [(0, base), (0.3, guard), (0.5, strike), (0.8, guard), (dur, base)])


def attack_floor(style, dur):
    # Knelt over something on the floor, striking down at it.
    low = kneel(35)
    up = add(low, {"RightUpperArm": (-150, 0, 0), "RightForearm": (-30, 0, 0), "Chest": (-10, 0, 0),
                   "LeftUpperArm": (-50, 0, 0), "LeftForearm": (-30, 0, 0)})
    down = add(low, {"RightUpperArm": (-60, 0, 0), "RightForearm": (-10, 0, 0), "Chest": (25, 0, 0),
                     "Spine": (15, 0, 0), "Head": (15, 0, 0), "LeftUpperArm": (-50, 0, 0), "LeftForearm": (-30, 0, 0)})
    return lambda t: keyed(t, [(0, down), (0.5, up), (0.8, down), (dur, down)])


def dragged(style, dur):
    """Limp on its back, pulled along by the ankles: arms trailing over the head, head lolling."""
    def f(t):
        a = 2 * math.pi * t / dur
        pose = lying(True, 0.12)
        return add(pose, {"LeftUpperArm": sym("Left", 150, 10), "RightUpperArm": sym("Right", 160, 5),
                          "LeftForearm": (-20, 0, 0), "RightForearm": (-10, 0, 0),
                          "Head": (-10, 0, 15 * math.sin(a)), "Hips": (0, 3 * math.sin(a), 0),
                          "LeftThigh": (-20, 0, 0), "RightThigh": (-18, 0, 0)})
    return f


def side_step(style, dur, speed, direction):
    """A strafe: -1 to the body's Left (-X), +1 to its Right."""
    swing = swing_for(speed * dur / 2, 22)

    def f(t):
        a = 2 * math.pi * t / dur
        pose = add(style.base(), {"Hips@": (0, 0, -0.02 + abs(math.cos(a)) * 0.02)})
        for side, off in (("Left", 0.0), ("Right", math.pi)):
            s = -1 if side == "Left" else 1
            out = swing * math.cos(a + off) * direction * s
            bend = 30 * max(0.0, math.sin(a + off))
            pose = add(pose, {side + "Thigh": (-bend * 0.5, -out * s, 0), side + "Shin": (bend, 0, 0)})
        return pose
    return f


def enemy_clips(style, nav):
    # Lengths follow the states of Animation/Enemy; walk and run match the patrol and pursuit speeds.
    return [("idle", 2.0, True, idle(style, 2.0)),
            ("walk", 1.1, True, walk(style, 1.1, nav["patrol"])),
            ("run", 0.8, True, run(style, 0.8, nav["pursuit"])),
            ("crawl", 1.6, True, crawl(style, 1.6)),
            ("attack", 1.4, True, attack(style, 1.4)),
            ("taunt", 2.5, False, taunt(style, 2.5)),
            ("hit", 0.6, False, hit(style, 0.6)),
            ("fall", 1.0, False, fall(style, 1.0)),
            ("get_up_from_back", 2.2, False, get_up(style, 2.2, True)),
            ("get_up_from_front", 2.0, False, get_up(style, 2.0, False)),
            ("dead", 1.5, False, dead(style, 1.5))]


def npc_clips(style):
    # Lengths follow the states of Animation/NPC.
    return [("stand", 2.0, True, idle(PERSON, 2.0) if style is PERSON else idle(style, 2.0)),
            ("idle", 3.0, True, idle_look(style, 3.0)),
            ("walk", 1.1, True, walk(style, 1.1, 1.3)),
            ("run", 0.7, True, run(style, 0.7, 3.5)),
            ("scare", 1.5, True, scare(style, 1.5)),
            ("attack", 1.2, True, punch(style, 1.2)),
            ("attack_floor", 1.4, True, attack_floor(style, 1.4)),
            ("dead", 1.5, False, dead(style, 1.5)),
            ("dragged", 1.2, True, dragged(style, 1.2))]


def idle_look(style, dur):
    """Weight shifted from foot to foot, looking about."""
    def f(t):
        p = t / dur
        look = math.sin(2 * math.pi * p)
        shift = math.sin(2 * math.pi * p + 1.0)
        return add(style.base(), breathe(t, dur / 2),
                   {"Head": (-3, 0, 30 * look), "Neck": (0, 0, 10 * look), "Hips": (0, 3 * shift, 0),
                    "Hips@": (0.03 * shift, 0, 0), "LeftShin": (4 + 4 * shift, 0, 0), "RightShin": (4 - 4 * shift, 0, 0)})
    return f


def player_clips(walk_speed):
    # Lengths follow Animation/PlayerBody.
    return [("idle", 1.0, True, idle(PERSON, 1.0)),
            ("walk", 0.8, True, walk(PERSON, 0.8, walk_speed)),
            ("walk_left", 0.8, True, side_step(PERSON, 0.8, walk_speed * 0.8, -1)),
            ("walk_right", 0.8, True, side_step(PERSON, 0.8, walk_speed * 0.8, 1))]


HOLD = {"LeftUpperArm": sym("Left", -60, -10, 0), "LeftForearm": (-50, 0, 0),
        "RightUpperArm": sym("Right", -55, -12, 0), "RightForearm": (-55, 0, 0),
        "LeftHand": (10, 0, 0), "RightHand": (10, 0, 0)}


def hands_clips():
    """The first-person arms: held out in front of the eyes, bobbing with the walk, reaching to use."""
    reach = add(HOLD, {"RightUpperArm": (-30, 0, 0), "RightForearm": (45, 0, 0), "RightHand": (-10, 0, 0)})
    return [("idle", 2.0, True, lambda t: add(HOLD, breathe(t, 2.0))),
            ("walk", 0.8, True, lambda t: add(HOLD, {"LeftUpperArm": (3 * math.sin(2 * math.pi * t / 0.8), 0, 0),
                                                      "RightUpperArm": (-3 * math.sin(2 * math.pi * t / 0.8), 0, 0),
                                                      "Chest": (0, 0, 0), "Hips@": (0, 0, 0.01 * math.cos(4 * math.pi * t / 0.8))})),
            ("use", 0.6, False, lambda t: keyed(t, [(0, HOLD), (0.25, reach), (0.6, HOLD)]))]
