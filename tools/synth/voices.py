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
