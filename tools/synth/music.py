"""The music bed and the rooms' tones.

The bed is layers the round fades in and out: the calm bed itself (two loops of lengths with no
common measure, so together they come round only after more than an hour), a tense layer once
the enemy is alerted, and a driving one while it gives chase. Inside each loop nothing repeats:
its slow changes are seeded random curves, and every partial makes whole cycles in the loop and
every tail wraps round, so the loop has no seam.

Room tones are the quiet sound a room has with nobody in it: air, the house settling, water.
"""
import math

import blocks
from blocks import TAU, Noise, add, circular_filter, lowpass, highpass, bandpass, normalize

# Loop lengths, seconds: no two share a measure a listener would notice coming round.
CALM_S, AIR_S, ALERT_S, PURSUIT_S = 79.0, 53.0, 37.0, 23.0
TONE_S = 7.0


def _n(seconds):
    return blocks.samples(seconds)


def _cyc(f, loop_s):
    """The nearest frequency with whole cycles in the loop."""
    return max(1, round(f * loop_s)) / loop_s


def periodic_walk(rng, n, loop_s, slowest=0.02, fastest=0.2, terms=6):
    """A slow random curve in [0, 1] that meets itself at the loop's end: a sum of sines with
    whole cycles per loop, random amplitudes and phases."""
    parts = []
    for _ in range(terms):
        f = _cyc(rng.uniform(slowest, fastest), loop_s)
        parts.append((TAU * f / blocks.RATE, rng.uniform(0, TAU), rng.uniform(0.3, 1.0)))
    total = sum(a for _, _, a in parts)
    out = [0.0] * n
    for w, ph, a in parts:
        g = a / total
        for i in range(n):
            out[i] += g * math.sin(w * i + ph)
    return [0.5 + 0.5 * v for v in out]


def _partial(n, f, phase=0.0):
    w = TAU * f / blocks.RATE
    return [math.sin(w * i + phase) for i in range(n)]


def _bell(rng, base, seconds):
    n = _n(seconds)
    out = [0.0] * n
    for ratio, amp, dec in ((1.0, 0.3, 2.5), (2.76, 0.2, 1.6), (5.4, 0.1, 0.8), (8.93, 0.05, 0.4)):
        w = TAU * base * ratio * (1 + rng.uniform(-0.003, 0.003)) / blocks.RATE
        k = 1.0 / (dec * blocks.RATE)
        for i in range(n):
            out[i] += amp * math.sin(w * i) * math.exp(-i * k)
    return out


def music_calm():
    """The bed: a low drone whose voices drift in and out on their own slow curves, wind through
    it, and now and then a distant bell, never at the same moment of the loop twice."""
    rng = Noise(2000)
    loop = CALM_S
    n = _n(loop)
    out = [0.0] * n
    for f, g in ((55, 0.5), (55.3, 0.4), (82.4, 0.3), (27.5, 0.45), (110.2, 0.18), (130.8, 0.12)):
        level = periodic_walk(rng, n, loop, 0.01, 0.06)
        tone = _partial(n, _cyc(f, loop), rng.uniform(0, TAU))
        # A little of the second and third harmonic: a bowed, not a pure, tone.
        h2 = _partial(n, _cyc(2 * f, loop))
        for i in range(n):
            out[i] += g * level[i] ** 2 * (tone[i] + 0.3 * h2[i] * level[i])
    wind = circular_filter(Noise(2001).block(n), lambda x: bandpass(x, 420, 0.6))
    gust = periodic_walk(rng, n, loop, 0.02, 0.15)
    add(out, [w * g ** 3 for w, g in zip(wind, gust)], gain=0.5)
    t = rng.uniform(2, 9)
    while t < loop:
        add(out, _bell(rng, rng.uniform(170, 240), 6.0), at=t, gain=rng.uniform(0.15, 0.35), wrap=True)
        t += rng.uniform(9, 23)
    return normalize(out, 0.6)


def music_calm_air():
    """Above the bed, in a loop of its own length: a high, thin pad of beating pairs."""
    rng = Noise(2010)
    loop = AIR_S
    n = _n(loop)
    out = [0.0] * n
    for f in (220, 233.1, 329.6, 349.2, 440.4):
        level = periodic_walk(rng, n, loop, 0.01, 0.08)
        a = _partial(n, _cyc(f, loop), rng.uniform(0, TAU))
        b = _partial(n, _cyc(f * 1.004, loop), rng.uniform(0, TAU))
        for i in range(n):
            out[i] += 0.1 * level[i] ** 3 * (a[i] + b[i])
    return normalize(circular_filter(out, lambda x: lowpass(x, 1800)), 0.35)


def music_alert():
    """The enemy has heard something: a low tremolo cluster and a pulse like a held breath."""
    rng = Noise(2020)
    loop = ALERT_S
    n = _n(loop)
    out = [0.0] * n
    trem = _partial(n, _cyc(6.5, loop))
    swell = periodic_walk(rng, n, loop, 0.03, 0.2)
    for f in (98.0, 103.8, 146.8, 155.6):
        ph = 0.0
        fr = _cyc(f, loop) / blocks.RATE
        saw = [0.0] * n
        for i in range(n):
            saw[i] = 2.0 * ph - 1.0
            ph += fr
            ph -= math.floor(ph)
        add(out, saw, gain=0.12)
    out = circular_filter(out, lambda x: lowpass(lowpass(x, 700), 900))
    out = [v * (0.6 + 0.4 * t) * (0.4 + 0.6 * s) for v, t, s in zip(out, trem, swell)]
    beat = 60.0 / 52  # a slow pulse, whole beats in the loop
    beats = round(loop / beat)
    for b in range(beats):
        at = b * loop / beats
        k = _n(0.5)
        thud = [math.sin(TAU * (55 - 20 * i / k) * i / blocks.RATE) * math.exp(-i / (0.12 * blocks.RATE))
                for i in range(k)]
        add(out, thud, at=at, gain=0.5 * rng.uniform(0.7, 1.0), wrap=True)
    return normalize(out, 0.55)


def music_pursuit():
    """The chase: drums on a driving figure that varies bar to bar, and a rasping ostinato."""
    rng = Noise(2030)
    loop = PURSUIT_S
    n = _n(loop)
    out = [0.0] * n
    steps = round(loop * 146 / 60 * 2)  # eighths at about 146 beats a minute
    step = loop / steps
    figures = [(1, 0, 0, 1, 0, 1, 0, 0), (1, 0, 1, 0, 0, 1, 0, 1), (1, 1, 0, 1, 0, 0, 1, 0)]
    k = _n(0.35)
    for s in range(steps):
        bar, pos = divmod(s, 8)
        fig = figures[(bar * 7 + int(rng.uniform(0, 3))) % 3]
        if fig[pos]:
            f0 = rng.uniform(70, 90) if pos % 4 == 0 else rng.uniform(110, 150)
            tom = [math.sin(TAU * (f0 * (1 + 0.6 * math.exp(-i / (0.02 * blocks.RATE)))) * i / blocks.RATE) *
                   math.exp(-i / (0.09 * blocks.RATE)) for i in range(k)]
            add(out, tom, at=s * step, gain=0.6 if pos % 4 == 0 else 0.4, wrap=True)
        if pos % 2 == 1:
            hat = highpass(rng.block(_n(0.05)), 3000)
            hat = [v * math.exp(-i / (0.012 * blocks.RATE)) for i, v in enumerate(hat)]
            add(out, hat, at=s * step, gain=0.15, wrap=True)
    ost = [0.0] * n
    notes = (55.0, 58.3, 55.0, 65.4)
    for s in range(steps):
        f = notes[(s // 4) % len(notes)]
        seg = _n(step)
        start = _n(s * step)
        for i in range(seg):
            j = start + i
            if j < n:
                ph = (f * i / blocks.RATE) % 1.0
                ost[j] = (2 * ph - 1) * math.exp(-i / (0.15 * blocks.RATE))
    add(out, circular_filter(ost, lambda x: lowpass(x, 900)), gain=0.35)
    return normalize(out, 0.6)


def _drip(rng, seconds=0.25):
    """A drop landing in water: a small bubble ringing and rising in pitch as it closes."""
    k = _n(seconds)
    f0 = rng.uniform(900, 1600)
    return [math.sin(TAU * f0 * (1 + 2.5 * i / k) * i / blocks.RATE) * math.exp(-i / (0.03 * blocks.RATE))
            for i in range(k)]


def _settle(rng):
    """The house settling: a timber giving a little, a short dull tick."""
    k = _n(0.06)
    f = rng.uniform(300, 700)
    return [math.sin(TAU * f * i / blocks.RATE) * math.exp(-i / (0.008 * blocks.RATE)) for i in range(k)]


def room_tone(kind):
    rng = Noise(2100 + ["wooden", "corridor", "cellar", "crypt"].index(kind))
    n = _n(TONE_S)
    air = rng.block(n)
    if kind == "wooden":
        out = circular_filter(air, lambda x: lowpass(lowpass(x, 260), 260))
        out = [v * 3 for v in out]
        for _ in range(3):
            add(out, _settle(rng), at=rng.uniform(0, TONE_S), gain=0.05, wrap=True)
    elif kind == "corridor":
        draught = circular_filter(air, lambda x: bandpass(x, 650, 0.8))
        swell = periodic_walk(rng, n, TONE_S, 0.15, 0.6, 3)
        out = [d * (0.3 + 0.7 * s) for d, s in zip(draught, swell)]
    elif kind == "cellar":
        out = circular_filter(air, lambda x: lowpass(x, 180))
        out = [v * 2 for v in out]
        hum = _partial(n, _cyc(50, TONE_S))
        out = [v + 0.02 * h for v, h in zip(out, hum)]
        for _ in range(4):
            add(out, _drip(rng), at=rng.uniform(0, TONE_S), gain=0.12, wrap=True)
    else:
        out = circular_filter(air, lambda x: lowpass(lowpass(x, 90), 120))
        out = [v * 5 for v in out]
        add(out, _drip(rng, 0.4), at=rng.uniform(0, TONE_S), gain=0.06, wrap=True)
    return normalize(out, 0.5)
