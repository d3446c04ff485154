#!/usr/bin/env python3
"""Synthesizes the game's sounds from code into content/Audio/*.wav.

Every sound is built from oscillators, seeded noise and simple filters, so the same script
always writes the same bytes. 16-bit mono PCM at 22050 Hz.

    tools/synth/synth.py [--out DIR] [--only NAME ...] [--list]
"""
import argparse
import math
import os
import struct
import sys
import wave

import blocks
import engine
import models
import voices
import music
from blocks import *  # noqa: F401,F403 - the sounds below are written in these words
from blocks import TAU, Noise


# --- sounds ----------------------------------------------------------------------------------

def crack(variant):
    """Floor boards giving way: a snap, then crackle thinning out."""
    rng = Noise(400 + variant)
    out = silence(0.7)
    add(out, burst(rng, 0.03, 0.004, lo=1200), gain=1.0)
    add(out, thump(160, 70, 0.3, 0.06), gain=0.7)
    t = 0.01
    while t < 0.5:
        pop = bandpass(burst(rng, 0.03, 0.003), rng.uniform(900, 3200), 3)
        add(out, pop, at=t, gain=rng.uniform(1.5, 3.5) * (1 - t / 0.55))
        t += rng.uniform(0.004, 0.02) + t * 0.12
    return fade(normalize(out, 0.85))


def lock_unlock():
    rng = Noise(520)
    out = silence(0.5)
    for t, g in ((0.0, 0.6), (0.12, 0.8), (0.26, 1.0)):
        add(out, burst(rng, 0.02, 0.002, lo=2500), at=t, gain=g)
        add(out, ring([(1900, 0.5, 0.02), (3100, 0.4, 0.015), (5200, 0.3, 0.01)], 0.1, rng, 0.05), at=t, gain=g)
    add(out, thump(300, 200, 0.1, 0.02), at=0.26, gain=0.4)
    return fade(normalize(out, 0.7))


def lock_rattle():
    rng = Noise(521)
    out = silence(0.55)
    t = 0.0
    while t < 0.42:
        add(out, ring([(1500, 0.4, 0.015), (2700, 0.3, 0.01)], 0.05, rng, 0.1), at=t, gain=rng.uniform(0.5, 1.0))
        add(out, burst(rng, 0.02, 0.002, lo=1200), at=t, gain=0.5)
        t += rng.uniform(0.035, 0.06)
    return fade(normalize(out, 0.65))


def trap_spawn():
    rng = Noise(700)
    out = silence(0.7)
    add(out, ring([(410, 0.6, 0.25), (1130, 0.5, 0.18), (2210, 0.3, 0.1), (3370, 0.2, 0.06)], 0.7, rng))
    add(out, burst(rng, 0.05, 0.005, lo=1500), gain=0.6)
    for t in (0.18, 0.24, 0.3):
        add(out, burst(rng, 0.02, 0.002, lo=2500), at=t, gain=0.4)
    return fade(normalize(out, 0.7))


def trap_despawn():
    rng = Noise(702)
    out = silence(0.6)
    scrape = bandpass(rng.block(samples(0.35)), 1800, 2)
    add(out, mul(scrape, envelope(len(scrape), [(0, 0), (0.05, 0.6), (0.35, 0)])))
    add(out, ring([(520, 0.5, 0.15), (1400, 0.3, 0.1)], 0.5, rng), at=0.3)
    return fade(normalize(out, 0.55))


def bottle_break():
    rng = Noise(810)
    out = silence(1.1)
    add(out, burst(rng, 0.2, 0.03, lo=2500), gain=1.0)
    add(out, thump(220, 120, 0.1, 0.02), gain=0.4)
    t = 0.0
    while t < 0.8:
        shard = ring([(rng.uniform(2800, 8000), 0.5, rng.uniform(0.015, 0.06))], 0.12, rng)
        add(out, shard, at=t, gain=rng.uniform(0.3, 1.0) * (1 - t))
        t += rng.uniform(0.004, 0.03) + t * 0.05
    return fade(normalize(out, 0.75))


def menu_blip(f_from, f_to, seconds):
    n = samples(seconds)
    tone = sine(lambda t: f_from + (f_to - f_from) * min(t / (seconds * 0.5), 1.0), seconds)
    return mul(tone, envelope(n, [(0, 0), (0.004, 1), (seconds * 0.5, 0.6), (seconds, 0)]))


def menu_click():
    rng = Noise(1000)
    out = silence(0.06)
    add(out, mul(sine(1500, 0.06), decay(samples(0.06), 0.012)), gain=0.6)
    add(out, burst(rng, 0.01, 0.001, lo=3000), gain=0.3)
    return fade(normalize(out, 0.5))


def menu_select():
    out = silence(0.2)
    add(out, menu_blip(660, 660, 0.08))
    add(out, menu_blip(990, 990, 0.1), at=0.08)
    return fade(normalize(out, 0.45))


def menu_back():
    out = silence(0.2)
    add(out, menu_blip(990, 990, 0.08))
    add(out, menu_blip(660, 660, 0.1), at=0.08)
    return fade(normalize(out, 0.45))


def sting_stab():
    rng = Noise(1200)
    out = silence(2.6)
    n = samples(2.4)
    env = decay(n, 0.7, 0.01)
    for f in (311.1, 329.6, 349.2, 370.0, 622.3, 698.5):
        add(out, mul(lowpass(saw(f * rng.uniform(0.997, 1.003), 2.4), 2500), env), gain=0.25)
    add(out, thump(90, 32, 2.0, 0.6), gain=0.9)
    add(out, burst(rng, 0.3, 0.05, lo=800), gain=0.4)
    return fade(normalize(out, 0.95), fade_out=0.1)


def sting_screech():
    rng = Noise(1201)
    seconds = 2.0
    n = samples(seconds)
    vib = lambda t: 1250 + 500 * (t / seconds) + 40 * math.sin(TAU * 7 * t)
    car = sine(vib, seconds)
    mod = sine(lambda t: vib(t) * 1.41, seconds)
    fm = [math.sin(3 * c + 2.5 * m) for c, m in zip(car, mod)]
    env = envelope(n, [(0, 0), (0.05, 0.5), (1.7, 1), (1.9, 0.2), (2.0, 0)])
    out = mul(fm, env)
    add(out, mul(bandpass(rng.block(n), 2500, 1.5), env), gain=0.4)
    return fade(normalize(out, 0.8))


def sting_swell():
    rng = Noise(1202)
    out = silence(2.8)
    rise = 1.5
    n = samples(rise)
    swell = envelope(n, [(0, 0), (rise, 1)])
    add(out, mul(highpass(rng.block(n), 1500), swell), gain=0.35)
    for f in (146.8, 155.6, 207.7):
        add(out, mul(lowpass(saw(f, rise), 900), swell), gain=0.3)
    hit = silence(1.3)
    add(hit, thump(120, 35, 1.3, 0.35))
    add(hit, burst(rng, 0.4, 0.08, lo=500), gain=0.6)
    for f in (293.7, 311.1, 415.3):
        add(hit, mul(lowpass(saw(f, 1.3), 2000), decay(samples(1.3), 0.4, 0.005)), gain=0.25)
    add(out, hit, at=rise)
    return fade(normalize(out, 0.95), fade_out=0.1)


def scare_bang():
    """A door slamming somewhere in the house: a thud and the rooms ringing after it."""
    rng = Noise(1301)
    dry = silence(1.6)
    add(dry, thump(110, 40, 0.6, 0.12))
    add(dry, burst(rng, 0.3, 0.05, hi=700), gain=0.9)
    out = list(dry)
    for delay, g in ((0.043, 0.5), (0.071, 0.4), (0.113, 0.3), (0.167, 0.22), (0.241, 0.15)):
        add(out, lowpass(dry, 900), at=delay, gain=g)
    return fade(normalize(lowpass(out, 1800), 0.85), fade_out=0.1)


def voice(rng, seconds, pitch, formants, rough=0.0):
    """A glottal pulse train (pitch is a function of time) through vowel formants."""
    n = samples(seconds)
    src = saw(pitch, seconds)
    if rough:
        src = [s + rough * rng.next() for s in src]
    out = [0.0] * n
    for f0, q, g in formants:
        add(out, bandpass(src, f0, q), gain=g)
    return out


def hurt(variant):
    rng = Noise(1400 + variant)
    seconds = 0.4 + 0.08 * variant
    x = voice(rng, seconds, lambda t: 170 - 90 * t / seconds + 8 * variant, ((650, 4, 1), (1100, 5, 0.7), (2500, 6, 0.2)),
              0.3)
    return fade(normalize(mul(x, envelope(len(x), [(0, 0), (0.02, 1), (seconds * 0.4, 0.8), (seconds, 0)])), 0.75))


def death():
    rng = Noise(1410)
    seconds = 1.3
    x = voice(rng, seconds, lambda t: 150 * math.exp(-t / 1.4) + 20 * math.sin(TAU * 5 * t) * t,
              ((600, 4, 1), (1000, 5, 0.6), (2400, 6, 0.2)), 0.4)
    out = silence(1.8)
    add(out, mul(x, envelope(len(x), [(0, 0), (0.05, 1), (0.9, 0.7), (seconds, 0)])))
    add(out, thump(100, 45, 0.5, 0.1), at=1.3, gain=0.8)
    add(out, burst(rng, 0.3, 0.05, hi=800), at=1.3, gain=0.6)
    return fade(normalize(out, 0.85))


def item_take():
    rng = Noise(1500)
    out = silence(0.3)
    for t in (0.0, 0.06, 0.13):
        add(out, bandpass(burst(rng, 0.1, 0.03), 2200, 1), at=t, gain=rng.uniform(0.6, 1.0))
    return fade(normalize(out, 0.45))


def item_drop():
    rng = Noise(1501)
    out = silence(0.45)
    add(out, thump(160, 80, 0.3, 0.05))
    add(out, burst(rng, 0.1, 0.015, hi=2000), gain=0.6)
    add(out, thump(190, 110, 0.15, 0.03), at=0.12, gain=0.4)
    return fade(normalize(out, 0.65))


SOUNDS = {
    **{f"footstep_wood_{v + 1}": (lambda v=v: models.footstep("wood", v, 0.32, 100)) for v in range(3)},
    **{f"footstep_stone_{v + 1}": (lambda v=v: models.footstep("stone", v, 0.26, 200)) for v in range(3)},
    **{f"footstep_heavy_{v + 1}": (lambda v=v: models.footstep("heavy", v, 0.42, 300)) for v in range(2)},
    **{f"crack_{v + 1}": (lambda v=v: crack(v)) for v in range(3)},
    "door_open": models.door_open,
    "door_close": models.door_close,
    "drawer_open": lambda: models.drawer(0),
    "drawer_close": lambda: models.drawer(1),
    "lock_unlock": lock_unlock,
    "lock_rattle": lock_rattle,
    "chainsaw_start": engine.chainsaw_start,
    "chainsaw_idle": engine.chainsaw_idle,
    "chainsaw_rev": engine.chainsaw_rev,
    "chainsaw_stop": engine.chainsaw_stop,
    "trap_spawn": trap_spawn,
    "trap_snap": models.trap_snap,
    "trap_despawn": trap_despawn,
    "bottle_clink_1": lambda: models.bottle_clink(0),
    "bottle_clink_2": lambda: models.bottle_clink(1),
    "bottle_break": bottle_break,
    **{f"breath_{v + 1}": (lambda v=v: voices.breath(v)) for v in range(3)},
    "heartbeat": models.heartbeat,
    "menu_click": menu_click,
    "menu_select": menu_select,
    "menu_back": menu_back,
    "music_loop": music.music_calm,
    "music_calm_air": music.music_calm_air,
    "music_alert": music.music_alert,
    "music_pursuit": music.music_pursuit,
    **{f"tone_{k}": (lambda k=k: music.room_tone(k)) for k in ("wooden", "corridor", "cellar", "crypt")},
    "sting_stab": sting_stab,
    "sting_screech": sting_screech,
    "sting_swell": sting_swell,
    "scare_whisper": voices.scare_whisper,
    "scare_bang": scare_bang,
    "scare_creak": models.scare_creak,
    "hurt_1": lambda: hurt(0),
    "hurt_2": lambda: hurt(1),
    "death": death,
    "growl_1": lambda: voices.growl(0),
    "growl_2": lambda: voices.growl(1),
    # The butcher's throat is a quarter longer: a deeper, creakier growl, as long as the other.
    "butcher_growl_1": lambda: voices.growl(0, size=1.25, seed=1440),
    "butcher_growl_2": lambda: voices.growl(1, size=1.25, seed=1440),
    "npc_moan": voices.npc_moan,
    "item_take": item_take,
    "item_drop": item_drop,
}


# Sounds made at another rate than RATE: the bed and the tones hold nothing high, and at half the
# rate take half the room in the repository.
RATES = {"music_loop": 11025, "music_calm_air": 11025, "music_alert": 11025, "music_pursuit": 16000,
         **{f"tone_{k}": 11025 for k in ("wooden", "corridor", "cellar", "crypt")}}


def write_wav(path, x, rate=RATE):
    frames = struct.pack("<%dh" % len(x), *(max(-32767, min(32767, int(round(v * 32767)))) for v in x))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(frames)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "..", "content", "Audio"))
    parser.add_argument("--only", nargs="*", help="names of the sounds to write (all by default)")
    parser.add_argument("--list", action="store_true", help="print the names and stop")
    parser.add_argument("--seed", type=int, default=0, help="another, equally repeatable set of sounds")
    args = parser.parse_args()
    blocks.SEED = args.seed
    if args.list:
        print("\n".join(SOUNDS))
        return 0
    names = args.only or list(SOUNDS)
    unknown = [n for n in names if n not in SOUNDS]
    if unknown:
        print("unknown sound: " + ", ".join(unknown), file=sys.stderr)
        return 2
    os.makedirs(args.out, exist_ok=True)
    total = 0
    for name in names:
        blocks.RATE = RATES.get(name, RATE)
        x = SOUNDS[name]()
        path = os.path.join(args.out, name + ".wav")
        write_wav(path, x, blocks.RATE)
        total += os.path.getsize(path)
        print(f"{name}.wav  {len(x) / blocks.RATE:.2f} s  {os.path.getsize(path) // 1024} KB")
    print(f"{len(names)} sounds, {total / 1e6:.2f} MB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
