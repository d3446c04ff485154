"""Voices as a source and a filter: the glottis puffs air (a pulse a cycle, its period and
strength wavering as a real one does, with breath noise riding on each puff), and the vocal tract
shapes it (formants, which fall as the tract grows longer: a bigger body, a deeper voice).
"""
import math

import blocks
from blocks import TAU, Noise, bandpass, fade, normalize, lowpass


def glottis(rng, seconds, pitch, jitter=0.02, shimmer=0.1, breath=0.3, fry=0.0):
    """Glottal flow derivative: one asymmetric pulse a period (open slowly, close fast). fry
    halves every other pulse, the creak of a voice pushed low."""
    n = blocks.samples(seconds)
    out = [0.0] * n
    i, k = 0, 0
    while i < n:
        t = i / blocks.RATE
        period = blocks.RATE / max(pitch(t), 20.0) * (1 + jitter * rng.next())
        amp = (1 + shimmer * rng.next()) * (1 - fry * (k % 2))
        p = int(period)
        opening = int(p * 0.6)
        for m in range(p):
            j = i + m
            if j >= n:
                break
            if m < opening:
                flow = 0.5 - 0.5 * math.cos(math.pi * m / opening)
            else:
                flow = math.cos(0.5 * math.pi * (m - opening) / max(p - opening, 1))
            # Breath noise is loudest while the folds are apart.
            out[j] += amp * flow + breath * flow * rng.next()
        i += max(p, 1)
        k += 1
    d = [0.0] * n
    for j in range(1, n):
        d[j] = out[j] - out[j - 1]
    return d


def tract(x, formants, size=1.0):
    """The vocal tract: (frequency, bandwidth Q, gain) formants, lowered by the tract's size."""
    out = [0.0] * len(x)
    for f, q, g in formants:
        y = bandpass(x, f / size, q)
        for i, v in enumerate(y):
            out[i] += g * v
    return out


GROWL = ((330, 3, 1.0), (780, 4, 0.7), (1750, 5, 0.35), (2600, 6, 0.15))


def growl(variant, size=1.0, seed=1420):
    """A growl from a throat of the given size: pitch low and sagging, a rasp of breath, creak at
    the end as the air runs out."""
    rng = Noise(seed + variant)
    seconds = 1.1 + 0.2 * variant
    base = (68 + 10 * variant) / size
    pitch = lambda t: base * (1 + 0.08 * math.sin(TAU * 5 * t) - 0.15 * t / seconds)
    src = glottis(rng, seconds, pitch, jitter=0.05, shimmer=0.25, breath=0.8, fry=0.35 * size)
    x = tract(src, GROWL, size)
    n = len(x)
    env = [min(1.0, i / (0.1 * blocks.RATE)) * min(1.0, (n - i) / (0.3 * blocks.RATE)) for i in range(n)]
    x = [math.tanh(2.0 * v * e) for v, e in zip(x, env)]
    return fade(normalize(lowpass(x, 5000), 0.8))


def _tract_glide(x, start, end):
    """The tract moving from one vowel's formants to another's over the sound (two halves, each
    filtered at its own shape and cross-faded: speech-like glides without a time-varying filter)."""
    a, b = tract(x, start), tract(x, end)
    n = len(x)
    return [p * (1 - i / n) + q * (i / n) for i, (p, q) in enumerate(zip(a, b))]


VOWELS = {"a": ((750, 6, 1.0), (1200, 7, 0.8), (2500, 8, 0.3)), "i": ((300, 6, 1.0), (2300, 8, 0.7), (3000, 8, 0.3)),
          "o": ((450, 6, 1.0), (850, 7, 0.7), (2400, 8, 0.2)), "e": ((500, 6, 1.0), (1800, 7, 0.8), (2600, 8, 0.3))}


def scare_whisper():
    """A whisper: breath through the folds held apart (no voicing, only turbulence), the tract
    gliding from vowel to vowel, and the hiss of a consonant between syllables."""
    rng = Noise(1300)
    out = [0.0] * blocks.samples(1.9)
    t = 0.05
    for start, end, dur in (("a", "e", 0.25), ("i", "o", 0.2), ("o", "a", 0.35), ("e", "i", 0.22), ("a", "o", 0.4)):
        n = blocks.samples(dur)
        air = [rng.next() * math.sin(math.pi * i / n) ** 0.7 for i in range(n)]
        syl = _tract_glide(air, VOWELS[start], VOWELS[end])
        at = blocks.samples(t)
        for i, v in enumerate(syl):
            if at + i < len(out):
                out[at + i] += 1.5 * v
        s_n = blocks.samples(0.08)
        hiss = bandpass([rng.next() * math.exp(-i / (0.02 * blocks.RATE)) for i in range(s_n)], 5500, 2)
        at = blocks.samples(t + dur * 0.8)
        for i, v in enumerate(hiss):
            if at + i < len(out):
                out[at + i] += 0.6 * v
        t += dur + rng.uniform(0.03, 0.1)
    return fade(normalize(out, 0.45))


def breath(variant):
    """A frightened breath: air drawn in sharply through a narrowed mouth (high, hissing
    resonances), then let out shaking (the diaphragm trembles: the flow wavers) through an open one."""
    rng = Noise(900 + variant)
    inhale_s = 0.55 + 0.1 * variant
    exhale_s = 0.85 + 0.1 * variant
    out = [0.0] * blocks.samples(inhale_s + exhale_s + 0.25)
    n = blocks.samples(inhale_s)
    flow = [min(1.0, (i / n) / 0.6) * min(1.0, (n - i) / (0.4 * n)) for i in range(n)]
    inhale = tract([rng.next() * f * f for f in flow], ((1500 + 150 * variant, 3, 1.0), (2800, 4, 0.5)))
    for i, v in enumerate(inhale):
        out[i] += 0.8 * v
    n = blocks.samples(exhale_s)
    tremble = 6 + variant
    flow = [min(1.0, i / (0.08 * blocks.RATE)) * (1 - 0.5 * i / n) * (1 + 0.35 * math.sin(TAU * tremble * i / blocks.RATE))
            * min(1.0, (n - i) / (0.2 * n)) for i in range(n)]
    exhale = tract([rng.next() * f for f in flow], ((700 + 80 * variant, 3, 1.0), (1200, 4, 0.5), (2500, 5, 0.2)))
    at = blocks.samples(inhale_s + 0.08)
    for i, v in enumerate(exhale):
        if at + i < len(out):
            out[at + i] += v
    return fade(normalize(out, 0.5))


def seamless(x, overlap_s):
    """A loop of x made without a seam: x runs overlap_s longer than the loop, and what runs
    over is faded into the loop's start (equal power), so the end leads straight into it."""
    k = blocks.samples(overlap_s)
    n = len(x) - k
    out = x[:n]
    for i in range(k):
        a = math.sin(0.5 * math.pi * i / k)
        out[i] = out[i] * a + x[n + i] * math.cos(0.5 * math.pi * i / k)
    return out


def npc_moan():
    """A prisoner's moan, looped while the character is in play: a weak, breathy voice sliding
    up and down through an 'o' that opens towards 'a' and back."""
    rng = Noise(1430)
    loop_s, overlap_s = 3.0, 0.3
    seconds = loop_s + overlap_s
    pitch = lambda t: 120 + 25 * math.sin(TAU * t / loop_s) + 4 * math.sin(TAU * 4 * t / loop_s)
    src = glottis(rng, seconds, pitch, jitter=0.03, shimmer=0.15, breath=0.9)
    n = len(src)
    opening = [0.5 - 0.5 * math.cos(TAU * i / blocks.samples(loop_s)) for i in range(n)]
    o, a = tract(src, VOWELS["o"]), tract(src, VOWELS["a"])
    x = [p * (1 - w) + q * w for p, q, w in zip(o, a, opening)]
    swell = [0.55 + 0.45 * math.sin(TAU * i / blocks.samples(loop_s)) ** 2 for i in range(n)]
    return normalize(seamless([v * s for v, s in zip(x, swell)], overlap_s), 0.5)
