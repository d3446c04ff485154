"""Physical models: what makes a sound, simulated, rather than tones stacked to resemble it.

- modes(): a struck body rings at its own resonances; the excitation is the force of the blow.
- friction(): stick-slip between two surfaces (a hinge, a runner) driving an oscillator.
- footsteps: a heel then a toe strike the floor's modes, and the sole scuffs.
"""
import math

import blocks
from blocks import TAU, Noise, add, fade, lowpass, highpass, normalize, silence


def resonator(x, f, seconds, gain=1.0):
    """A two-pole resonator at f Hz whose ring falls to 1/e in `seconds`."""
    rate = blocks.RATE
    r = math.exp(-1.0 / max(seconds * rate, 1.0))
    c1, c2 = 2 * r * math.cos(TAU * f / rate), -r * r
    norm = gain * (1 - r)  # about unit gain at resonance
    y1 = y2 = 0.0
    out = [0.0] * len(x)
    for i, v in enumerate(x):
        y = norm * v + c1 * y1 + c2 * y2
        y2, y1 = y1, y
        out[i] = y
    return out


def modes(x, bank):
    """x through a bank of (frequency, decay seconds, gain) body modes."""
    out = [0.0] * len(x)
    for f, dec, g in bank:
        add(out, resonator(x, f, dec), gain=g)
    return out


def blow(rng, n, contact_s, grit=0.0):
    """The force of a blow: a raised-cosine pulse as long as the contact lasts (soft things touch
    longer, so they excite fewer highs), roughened by grit."""
    k = max(2, blocks.samples(contact_s))
    out = [0.0] * n
    for i in range(min(k, n)):
        out[i] = 0.5 - 0.5 * math.cos(TAU * i / k)
        if grit:
            out[i] *= 1 + grit * rng.next()
    return out


def friction(rng, seconds, speed, pressure, f0, q_decay=0.004, stiction=1.0):
    """Stick-slip: a surface dragged at speed(t) (m/s) against a sprung mass with resonance f0.
    While stuck the mass rides with the surface and the spring winds up; once the spring pulls
    harder than static friction holds, it slips (against the weaker dynamic friction), swings
    back and sticks again: a train of slips whose rate follows the speed and the pressure(t).
    Returns the velocity of the mass (what radiates)."""
    rate = blocks.RATE
    n = blocks.samples(seconds)
    w = TAU * f0
    k, c = w * w, 2 * w / (w * q_decay)
    dt = 1.0 / rate
    mu_s, mu_d = 1.0 * stiction, 0.35
    # Normal force: about 60 slips a second at 0.1 m/s and a pressure of 1.
    n_scale = 0.1 / 60 * k / (2 * (mu_s - mu_d))
    x = v = 0.0
    stuck = True
    out = [0.0] * n
    for i in range(n):
        t = i * dt
        vb = speed(t)
        normal = n_scale * pressure(t) * (1 + 0.05 * rng.next())  # the grain of the wood
        spring = -k * x - c * v
        if stuck:
            v = vb
            x += vb * dt
            if abs(-k * x - c * v) > normal * mu_s:
                stuck = False
        else:
            rel = vb - v
            a = spring + normal * mu_d * (1 if rel > 0 else -1)
            v_new = v + a * dt
            if (vb - v_new) * rel <= 0 and abs(-k * x - c * vb) <= normal * mu_s:
                stuck, v_new = True, vb
            v = v_new
            x += v * dt
        out[i] = v - vb
    return out


def smooth_walk(rng, n, knots):
    """A slow random curve in [0, 1] through `knots` seeded points (cosine-interpolated)."""
    pts = [rng.uniform(0, 1) for _ in range(knots + 1)]
    out = [0.0] * n
    for i in range(n):
        u = i / max(n - 1, 1) * knots
        k = min(int(u), knots - 1)
        f = (1 - math.cos(math.pi * (u - k))) / 2
        out[i] = pts[k] + (pts[k + 1] - pts[k]) * f
    return out


# Panel modes of a wooden door and of a drawer's box.
DOOR_PANEL = [(180, 0.05, 1.0), (410, 0.04, 0.8), (760, 0.03, 0.5), (1330, 0.02, 0.35), (2450, 0.012, 0.2)]
DRAWER_BOX = [(240, 0.03, 1.0), (530, 0.025, 0.7), (1150, 0.015, 0.4)]


def hinge_creak(rng, seconds, speed_from, speed_to, f0):
    """A hinge turning: the leaf's speed goes from one value to another with a seeded wobble, the
    pin's friction sticks and slips, and the door's panel radiates it."""
    n = blocks.samples(seconds)
    walk = smooth_walk(rng, n, 6)
    speed = lambda t: max(0.0, (speed_from + (speed_to - speed_from) * t / seconds) *
                          (0.6 + 0.8 * walk[min(int(t * blocks.RATE), n - 1)]))
    pressure = lambda t: 0.8 + 0.4 * walk[min(int(t * blocks.RATE), n - 1)]
    v = friction(rng, seconds, speed, pressure, f0)
    return modes(highpass(v, 80), DOOR_PANEL)


def latch_click(rng):
    """The latch: the bolt's tongue struck against the strike plate, then dropping into it."""
    out = silence(0.08)
    steel = [(2300, 0.012, 1.0), (3900, 0.008, 0.7), (6100, 0.005, 0.4)]
    n = len(out)
    add(out, modes(blow(rng, n, 0.0004, 0.3), steel))
    add(out, modes(blow(rng, n, 0.0006, 0.3), steel + [(900, 0.015, 0.5)]), at=0.032, gain=0.7)
    return out


def door_open():
    rng = Noise(500)
    out = silence(1.4)
    add(out, normalize(latch_click(rng), 0.5))
    c = normalize(hinge_creak(rng, 1.15, 0.05, 0.18, 420), 1.0)
    add(out, c, at=0.12)
    return fade(normalize(out, 0.8))


def door_close():
    rng = Noise(501)
    out = silence(0.9)
    c = normalize(hinge_creak(rng, 0.45, 0.2, 0.08, 520), 1.0)
    add(out, c, gain=0.9)
    n = blocks.samples(0.45)
    # The leaf meeting the frame: a soft, heavy blow through the panel and the wall.
    slam = modes(blow(rng, n, 0.004, 0.2), [(85, 0.08, 1.2)] + DOOR_PANEL)
    add(out, normalize(slam, 1.0), at=0.42)
    add(out, normalize(latch_click(rng), 0.6), at=0.44)
    return fade(normalize(out, 0.85))


def drawer(closing):
    """A drawer's runners dragged over the carcass (friction noise at the speed it moves, with
    the slat's stick-slip judder), the box ringing, and the knock at the end of its travel."""
    rng = Noise(510 + closing)
    out = silence(0.6)
    travel = 0.36
    n = blocks.samples(travel)
    speed = lambda t: 0.25 * math.sin(math.pi * min(t / travel, 1.0)) + 0.02
    judder = friction(rng, travel, speed, lambda t: 0.5, 95, q_decay=0.01, stiction=1.3)
    rub = [rng.next() * speed(i / blocks.RATE) for i in range(n)]
    slide = [a * 0.7 + b * 4.0 for a, b in zip(modes(lowpass(rub, 2500), DRAWER_BOX), judder)]
    add(out, normalize(slide, 1.0), at=0.0 if closing else 0.02)
    knock = modes(blow(rng, blocks.samples(0.2), 0.002, 0.2), [(140, 0.04, 1.0)] + DRAWER_BOX)
    add(out, normalize(knock, 1.0), at=0.37 if closing else 0.0, gain=0.9 if closing else 0.5)
    return fade(normalize(out, 0.7))


# Floors: the modes a foot excites, how long its contact lasts, and what the sole scuffs.
FLOORS = {
    "wood": {"modes": [(96, 0.06, 1.0), (175, 0.05, 0.8), (330, 0.035, 0.5), (640, 0.02, 0.3), (1250, 0.01, 0.15)],
             "contact": 0.006, "scuff": 1400, "grit": 0.0},
    "stone": {"modes": [(260, 0.012, 0.5), (1900, 0.01, 0.8), (3300, 0.007, 0.6), (5200, 0.004, 0.4)],
              "contact": 0.0012, "scuff": 3500, "grit": 0.8},
    "heavy": {"modes": [(62, 0.09, 1.0), (120, 0.07, 0.9), (240, 0.05, 0.6), (520, 0.03, 0.3), (1100, 0.015, 0.15)],
              "contact": 0.012, "scuff": 900, "grit": 0.0},
}


def footstep(surface, variant, seconds, seed):
    """A heel strike, the toe a moment later, and the sole's scuff; each variant treads a little
    differently (weight, timing, where on the board)."""
    rng = Noise(seed + variant)
    floor = FLOORS[surface]
    out = silence(seconds)
    n = len(out)
    shift = 1 + 0.06 * (variant - 1)
    bank = [(f * shift * rng.uniform(0.97, 1.03), d, g) for f, d, g in floor["modes"]]
    heel = modes(blow(rng, n, floor["contact"], floor["grit"]), bank)
    add(out, normalize(heel, 1.0))
    toe_at = rng.uniform(0.05, 0.09)
    toe = modes(blow(rng, n, floor["contact"] * 0.7, floor["grit"]), bank)
    add(out, normalize(toe, 1.0), at=toe_at, gain=rng.uniform(0.35, 0.55))
    scuff_n = blocks.samples(0.07)
    scuff = [rng.next() * math.sin(math.pi * i / scuff_n) for i in range(scuff_n)]
    scuff = highpass(lowpass(scuff, floor["scuff"] * 2), floor["scuff"] * 0.4)
    add(out, normalize(scuff, 1.0), at=toe_at * 0.6, gain=0.25)
    if floor["grit"]:
        # Grit under the sole: a few grains crushed, each a tiny click.
        for _ in range(6):
            add(out, highpass(blow(rng, blocks.samples(0.004), 0.0003), 3000), at=rng.uniform(0, toe_at + 0.03),
                gain=rng.uniform(0.1, 0.3))
    if surface == "wood" and variant == 2:
        add(out, normalize(hinge_creak(rng, 0.18, 0.04, 0.02, 300), 1.0), at=0.05, gain=0.25)
    return fade(normalize(out, 0.7 if surface != "heavy" else 0.8))
