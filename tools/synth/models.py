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


# A free steel bar's modes stand at these ratios; a bear trap's jaws ring like two of them.
STEEL_BAR = [(1.0, 0.35, 1.0), (2.756, 0.22, 0.6), (5.404, 0.12, 0.35), (8.933, 0.06, 0.2)]


def trap_snap():
    """The spring lets go: the jaws swing shut and strike each other (two steel bars ringing at
    their own modes), the trap jumps on the floor, and the chain shakes."""
    rng = Noise(701)
    out = silence(0.9)
    n = len(out)
    release = highpass(modes(blow(rng, blocks.samples(0.05), 0.003, 0.6), [(2600, 0.01, 1.0)]), 1500)
    add(out, normalize(release, 1.0), gain=0.25)
    strike_at = 0.035
    for base, gain in ((690, 1.0), (745, 0.8)):
        bank = [(base * r * rng.uniform(0.995, 1.005), d, g) for r, d, g in STEEL_BAR]
        add(out, normalize(modes(blow(rng, n, 0.0003, 0.2), bank), 1.0), at=strike_at, gain=gain)
    floor = modes(blow(rng, n, 0.006), [(70, 0.07, 1.0), (140, 0.05, 0.6), (310, 0.03, 0.3)])
    add(out, normalize(floor, 1.0), at=strike_at + 0.004, gain=0.8)
    t = strike_at + 0.02
    while t < 0.6:
        link = modes(blow(rng, blocks.samples(0.08), 0.0002), [(rng.uniform(2800, 4200), 0.015, 1.0)])
        add(out, normalize(link, 1.0), at=t, gain=0.25 * (1 - t / 0.65))
        t += rng.uniform(0.015, 0.05)
    return fade(normalize(out, 0.9))


# A bottle's glass modes (its wall and its neck) and the air inside it.
BOTTLE = [(1650, 0.25, 1.0), (3830, 0.15, 0.7), (6370, 0.09, 0.45), (8900, 0.05, 0.25), (210, 0.06, 0.3)]


def bottle_clink(variant):
    """A bottle knocked over: it strikes the floor, bounces once, and rolls to a stop, each
    contact a hard, short blow on the glass's modes."""
    rng = Noise(800 + variant)
    out = silence(0.7)
    n = len(out)
    shift = 1 + 0.14 * variant
    bank = [(f * shift if f > 500 else f, d, g) for f, d, g in BOTTLE]
    add(out, normalize(modes(blow(rng, n, 0.0002), bank), 1.0))
    bounce = 0.11 + 0.04 * variant
    add(out, normalize(modes(blow(rng, n, 0.0002), bank), 1.0), at=bounce, gain=0.45)
    # Rolling: the seam of the glass meets the floor once a turn, ever more softly and slowly.
    t, rate, level = bounce + 0.06, 14.0, 0.18
    while t < 0.62 and level > 0.01:
        add(out, normalize(modes(blow(rng, blocks.samples(0.12), 0.0004), bank), 1.0), at=t, gain=level)
        t += 1 / rate
        rate *= 0.9
        level *= 0.8
    return fade(normalize(out, 0.6))


def heartbeat():
    """One beat a loop, as felt in the chest: the valves closing ("lub", then the shorter and
    higher "dub") knock the chest wall, whose few low modes ring through the body's damping."""
    rng = Noise(900)
    out = silence(0.9)
    n = len(out)
    chest = [(38, 0.06, 1.0), (62, 0.05, 0.8), (95, 0.035, 0.5), (150, 0.02, 0.25)]
    lub = modes(blow(rng, n, 0.018), chest)
    dub = modes(blow(rng, n, 0.010), [(f * 1.25, d * 0.8, g) for f, d, g in chest])
    add(out, normalize(lub, 1.0), wrap=True)
    add(out, normalize(dub, 1.0), at=0.28, gain=0.6, wrap=True)
    return normalize(lowpass(out, 260), 0.9)


def scare_creak():
    """A door somewhere swinging slowly on its own: the hinge dragged round at a crawl, so the
    pin sticks and slips a few dozen times a second, louder as the leaf picks up speed."""
    rng = Noise(1302)
    c = hinge_creak(rng, 2.0, 0.02, 0.09, 380)
    n = len(c)
    env = [min(1.0, i / (0.3 * blocks.RATE)) * min(1.0, (n - i) / (0.5 * blocks.RATE)) for i in range(n)]
    return fade(normalize([v * e for v, e in zip(c, env)], 0.7))
