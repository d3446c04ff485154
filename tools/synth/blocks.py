"""Building blocks of the synthesizer: a seeded noise source, oscillators, envelopes, filters.

Everything works on lists of floats at RATE frames a second; synth.py sets RATE per sound.
"""
import math

RATE = 22050
TAU = 2 * math.pi
# Added to every noise seed: `synth.py --seed N` makes a different but equally repeatable set.
SEED = 0


# --- building blocks -------------------------------------------------------------------------

class Noise:
    """A small seeded generator (64-bit LCG), so output never depends on the host's random."""

    def __init__(self, seed):
        seed += SEED * 1000003
        self.state = (seed * 6364136223846793005 + 1442695040888963407) & 0xFFFFFFFFFFFFFFFF

    def next(self):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) & 0xFFFFFFFFFFFFFFFF
        return ((self.state >> 33) / float(1 << 31)) * 2.0 - 1.0

    def uniform(self, lo, hi):
        return lo + (hi - lo) * (self.next() * 0.5 + 0.5)

    def block(self, n):
        nxt = self.next
        return [nxt() for _ in range(n)]


def samples(seconds):
    return int(round(seconds * RATE))


def silence(seconds):
    return [0.0] * samples(seconds)


def add(dst, src, at=0.0, gain=1.0, wrap=False):
    """Mixes src into dst starting at `at` seconds; with wrap, what runs past the end comes round."""
    start = samples(at)
    n = len(dst)
    for i, v in enumerate(src):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dst[j] += v * gain
    return dst


def scale(x, gain):
    return [v * gain for v in x]


def decay(n, seconds, attack=0.002):
    """An exponential decay reaching 1/e after `seconds`, with a short linear attack."""
    a = max(1, samples(attack))
    k = 1.0 / max(seconds * RATE, 1.0)
    return [(i / a if i < a else 1.0) * math.exp(-max(0, i - a) * k) for i in range(n)]


def envelope(n, points):
    """Piecewise-linear envelope through (seconds, level) points."""
    out = [0.0] * n
    for (t0, v0), (t1, v1) in zip(points, points[1:]):
        i0, i1 = samples(t0), min(samples(t1), n)
        span = max(i1 - i0, 1)
        for i in range(max(i0, 0), i1):
            out[i] = v0 + (v1 - v0) * (i - i0) / span
    if points and samples(points[-1][0]) < n:
        for i in range(samples(points[-1][0]), n):
            out[i] = points[-1][1]
    return out


def mul(x, y):
    return [a * b for a, b in zip(x, y)]


def sine(freq, seconds, phase=0.0):
    """freq is a number or a function of time in seconds."""
    n = samples(seconds)
    out = [0.0] * n
    ph = phase
    for i in range(n):
        f = freq(i / RATE) if callable(freq) else freq
        out[i] = math.sin(ph)
        ph += TAU * f / RATE
    return out


def saw(freq, seconds):
    n = samples(seconds)
    out = [0.0] * n
    ph = 0.0
    for i in range(n):
        f = freq(i / RATE) if callable(freq) else freq
        out[i] = 2.0 * ph - 1.0
        ph += f / RATE
        ph -= math.floor(ph)
    return out


def lowpass(x, cutoff):
    a = 1.0 - math.exp(-TAU * cutoff / RATE)
    y = 0.0
    out = [0.0] * len(x)
    for i, v in enumerate(x):
        y += a * (v - y)
        out[i] = y
    return out


def highpass(x, cutoff):
    return [v - l for v, l in zip(x, lowpass(x, cutoff))]


def bandpass(x, f0, q):
    """A two-pole band-pass with unit gain at f0."""
    w0 = TAU * f0 / RATE
    alpha = math.sin(w0) / (2.0 * q)
    a0 = 1.0 + alpha
    b0, b2 = alpha / a0, -alpha / a0
    a1, a2 = -2.0 * math.cos(w0) / a0, (1.0 - alpha) / a0
    x1 = x2 = y1 = y2 = 0.0
    out = [0.0] * len(x)
    for i, v in enumerate(x):
        y = b0 * v + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1 = x1, v
        y2, y1 = y1, y
        out[i] = y
    return out


def shape(x, drive):
    """Soft saturation."""
    k = math.tanh(drive)
    return [math.tanh(v * drive) / k for v in x]


def ring(partials, seconds, rng=None, detune=0.0):
    """A struck object: (frequency, amplitude, decay seconds) partials."""
    n = samples(seconds)
    out = [0.0] * n
    for f, amp, dec in partials:
        if rng is not None and detune:
            f *= 1.0 + rng.uniform(-detune, detune)
        add(out, mul(sine(f, seconds, phase=rng.uniform(0, TAU) if rng else 0.0), decay(n, dec, 0.0005)), gain=amp)
    return out


def burst(rng, seconds, dec, lo=None, hi=None):
    """A noise burst, band-limited between lo and hi Hz."""
    n = samples(seconds)
    x = mul(rng.block(n), decay(n, dec, 0.0005))
    if hi:
        x = lowpass(lowpass(x, hi), hi)
    if lo:
        x = highpass(x, lo)
    return x


def thump(freq_from, freq_to, seconds, dec):
    n = samples(seconds)
    glide = lambda t: freq_to + (freq_from - freq_to) * math.exp(-t / (dec * 0.7))
    return mul(sine(glide, seconds), decay(n, dec, 0.001))


def circular_filter(x, fn):
    """Filters a loop as if it had always been playing, so its end meets its start."""
    y = fn(x + x)
    return y[len(x):]


def fade(x, fade_in=0.0, fade_out=0.005):
    n = len(x)
    a, b = samples(fade_in), samples(fade_out)
    for i in range(min(a, n)):
        x[i] *= i / a
    for i in range(min(b, n)):
        x[n - 1 - i] *= i / b
    return x


def normalize(x, peak):
    top = max((abs(v) for v in x), default=0.0)
    return scale(x, peak / top) if top > 0 else x


