"""The chainsaw's two-stroke engine, simulated.

The crank spins up and down towards the speed the throttle asks for (a flywheel: quick to rise,
slow to fall); each turn fires the cylinder once, a pressure pulse whose strength follows the
throttle and varies a little from firing to firing (and sometimes fails at idle). The pulses
leave through a short exhaust pipe (a tube: its echo between the ends is a comb) and a muffler
(a low-pass), and knock the engine casing's modes. The chain runs over the bar at the crank's
speed times the sprocket's teeth.
"""
import math

import blocks
from blocks import TAU, Noise, add, bandpass, circular_filter, fade, lowpass, normalize, silence
from models import modes

IDLE_HZ, FULL_HZ = 36.0, 150.0
PIPE_ECHO_S, PIPE_GAIN = 0.0016, 0.55  # a quarter metre of pipe, there and back
CASING = [(1250, 0.006, 0.6), (2350, 0.004, 0.4), (3900, 0.003, 0.2)]
TEETH = 7


def crank(seconds, throttle, start_hz=IDLE_HZ, ignition=lambda t: True, rise_s=0.12, fall_s=0.35):
    """The crank's turns a second, sample by sample, as the throttle(t) [0, 1] drives it. With
    the ignition off it only runs down."""
    n = blocks.samples(seconds)
    hz = start_hz
    out = [0.0] * n
    dt = 1.0 / blocks.RATE
    for i in range(n):
        t = i * dt
        target = IDLE_HZ + (FULL_HZ - IDLE_HZ) * throttle(t) if ignition(t) else 0.0
        tau = rise_s if target > hz else fall_s
        hz += (target - hz) * dt / tau
        out[i] = hz
    return out


def firings(rng, rate, throttle, ignition=lambda t: True, misfire=0.06, cycle=None):
    """The cylinder's pressure pulses at one a turn; with cycle, the jitter repeats every
    `cycle` firings so a loop of whole firings has no seam."""
    n = len(rate)
    out = [0.0] * n
    ph = 0.0
    k = 0
    rise = max(1.0, 0.0008 * blocks.RATE)
    width = blocks.samples(0.006)
    for i in range(n):
        ph += rate[i] / blocks.RATE
        if ph < 1.0:
            continue
        ph -= 1.0
        k += 1
        t = i / blocks.RATE
        if not ignition(t):
            strength = 0.12  # compression only: a soft chuff
        else:
            j = Noise(7919 * (k % cycle if cycle else k) + 13)
            if throttle(t) < 0.2 and j.uniform(0, 1) < misfire:
                continue
            strength = (0.45 + 0.55 * throttle(t)) * (1 + 0.15 * j.next())
        for m in range(width):
            x = m / rise
            idx = (i + m) % n if cycle else i + m
            if idx < n:
                out[idx] += strength * x * math.exp(1 - x)
    return out


def exhaust(x, loop=False):
    """Pipe, muffler and a little clipping of the hot gas."""
    d = max(1, blocks.samples(PIPE_ECHO_S))

    def run(v):
        y = [0.0] * len(v)
        for i, s in enumerate(v):
            y[i] = s + (PIPE_GAIN * y[i - d] if i >= d else 0.0)
        y = lowpass(lowpass(y, 2200), 3000)
        return [math.tanh(1.6 * s) for s in y]

    return circular_filter(x, run) if loop else run(x)


def chain(rng, rate, level):
    """The chain's teeth over the bar: noise in the chain's band, pulsing at the tooth rate."""
    n = len(rate)
    hiss = bandpass(rng.block(n), 3100, 2.5)
    ph = 0.0
    out = [0.0] * n
    for i in range(n):
        ph += rate[i] * TEETH / blocks.RATE
        ph -= math.floor(ph)
        speed = min(1.0, rate[i] / FULL_HZ)
        out[i] = hiss[i] * level(i / blocks.RATE) * speed * speed * (0.6 + 0.4 * math.cos(TAU * ph))
    return out


def saw_sound(rng, seconds, throttle, start_hz=IDLE_HZ, ignition=lambda t: True, chain_level=0.6, loop=False):
    rate = crank(seconds, throttle, start_hz, ignition)
    if loop:  # idle held: one speed, whole firings in the loop
        rate = [start_hz] * len(rate)
    cycle = round(start_hz * seconds) if loop else None
    pulses = firings(rng, rate, throttle, ignition, cycle=cycle)
    body = exhaust(pulses, loop)
    casing = circular_filter(pulses, lambda v: modes(v, CASING)) if loop else modes(pulses, CASING)
    out = [b + 0.5 * c for b, c in zip(body, casing)]
    add(out, chain(rng, rate, lambda t: chain_level * throttle(t)))
    return out


def chainsaw_idle():
    # 1.5 s of a steady 36 turns a second: 54 firings, so the loop's end meets its start.
    return normalize(saw_sound(Noise(600), 1.5, lambda t: 0.0, loop=True), 0.7)


def chainsaw_rev():
    rng = Noise(602)
    throttle = lambda t: 1.0 if 0.1 <= t < 0.85 else 0.0
    return fade(normalize(saw_sound(rng, 1.4, throttle), 0.85), fade_out=0.05)


def chainsaw_stop():
    """The switch cuts the ignition: the crank runs down on the flywheel, chuffing."""
    rng = Noise(603)
    out = saw_sound(rng, 1.9, lambda t: 0.0, ignition=lambda t: t < 0.15)
    return fade(normalize(out, 0.7), fade_out=0.05)


def chainsaw_start():
    """A pull on the cord (rope over the pulley, the crank dragged round slowly), two coughs that
    do not catch, a second pull, and it catches and settles to idle."""
    rng = Noise(601)
    out = silence(1.7)
    for at, pull_s in ((0.0, 0.35), (0.62, 0.22)):
        n = blocks.samples(pull_s)
        rope = bandpass(rng.block(n), 900, 1.5)
        env = [math.sin(math.pi * i / n) for i in range(n)]
        add(out, [r * e for r, e in zip(rope, env)], at=at, gain=0.5)
        # The crank dragged round at a dozen turns a second: compression chuffs, no firing.
        add(out, exhaust(firings(rng, [14.0] * n, lambda t: 0.0, ignition=lambda t: False)), at=at, gain=0.8)
    for at in (0.4, 0.5):
        cough = saw_sound(rng, 0.1, lambda t: 0.3, start_hz=25, ignition=lambda t: t < 0.03)
        add(out, cough, at=at, gain=0.8)
    caught = saw_sound(rng, 0.85, lambda t: 0.6 * math.exp(-t / 0.2), start_hz=20, chain_level=0.3)
    add(out, caught, at=0.85)
    return fade(normalize(out, 0.75))
