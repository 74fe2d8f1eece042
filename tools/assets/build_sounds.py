#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Synthesises the game's short sounds: a right answer, a wrong answer, the coins, a purchase and
the pet growing into a new stage.

Each is a few soft bell or marimba notes in C major, like the music, so they sit on top of it
without clashing. Mono 16-bit PCM WAV at 44.1 kHz (what QSoundEffect plays without decoding),
peak -9 dBFS, a 5 ms fade at both ends so no sound starts or stops with a click. Standard library
only; the output is the same on every run.

Usage: build_sounds.py OUT_DIR
"""
import math
import os
import struct
import sys
import wave

SR = 44100
PEAK = 10 ** (-9 / 20)
A4 = 440.0
NOTE = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def freq(name, octave):
    return A4 * 2 ** ((NOTE[name] + 12 * (octave - 4)) / 12)


def bell(f, dur, decay=4.0):
    """A struck bell: the fundamental, a fading octave and a faint inharmonic third partial."""
    out = []
    for i in range(int(dur * SR)):
        t = i / SR
        env = math.exp(-t * decay) * (1 - math.exp(-t * 500))
        out.append(env * (math.sin(2 * math.pi * f * t)
                          + 0.3 * math.sin(2 * math.pi * 2 * f * t) * math.exp(-t * 8)
                          + 0.08 * math.sin(2 * math.pi * 3.01 * f * t) * math.exp(-t * 14)))
    return out


def marimba(f, dur):
    """A soft wooden note: the fundamental and a quickly fading fourth partial."""
    out = []
    for i in range(int(dur * SR)):
        t = i / SR
        env = math.exp(-t * 9) * (1 - math.exp(-t * 700))
        out.append(env * (math.sin(2 * math.pi * f * t) + 0.2 * math.sin(2 * math.pi * 4 * f * t) * math.exp(-t * 30)))
    return out


def glide(f0, f1, dur):
    """A gentle falling or rising tone, for the wrong answer: no buzz, nothing that scolds."""
    out = []
    phase = 0.0
    n = int(dur * SR)
    for i in range(n):
        t = i / SR
        f = f0 * (f1 / f0) ** (i / n)
        phase += 2 * math.pi * f / SR
        env = math.sin(math.pi * i / n) ** 1.5
        out.append(env * (math.sin(phase) + 0.15 * math.sin(2 * phase)))
    return out


def mix(length, parts):
    """parts: (start in seconds, samples, gain)."""
    buf = [0.0] * int(length * SR)
    for start, samples, gain in parts:
        s = int(start * SR)
        for i, v in enumerate(samples):
            if s + i < len(buf):
                buf[s + i] += v * gain
    return buf


def finish(buf):
    peak = max(abs(v) for v in buf) or 1.0
    buf = [v / peak * PEAK for v in buf]
    fade = int(0.005 * SR)
    for i in range(fade):
        buf[i] *= i / fade
        buf[-1 - i] *= i / fade
    return buf


def write(path, buf):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(b"".join(struct.pack("<h", int(round(v * 32767))) for v in buf))


def sounds():
    yield "right", mix(0.55, [(0.0, bell(freq("E", 5), 0.4), 1.0), (0.1, bell(freq("C", 6), 0.45), 1.0)])
    yield "wrong", mix(0.4, [(0.0, glide(freq("E", 4), freq("C", 4), 0.38), 1.0)])
    yield "coins", mix(0.45, [(0.0, bell(freq("B", 6), 0.12, 12), 0.8), (0.07, bell(freq("E", 7), 0.38, 7), 1.0)])
    notes = [("C", 5), ("E", 5), ("G", 5), ("C", 6)]
    yield "purchase", mix(0.75, [(0.07 * k, marimba(freq(n, o), 0.45), 1.0) for k, (n, o) in enumerate(notes)])
    # Growing up: a rising run of sparkles, then a ringing chord.
    run = [("C", 5), ("D", 5), ("E", 5), ("G", 5), ("A", 5), ("C", 6), ("D", 6), ("E", 6), ("G", 6)]
    parts = [(0.06 * k, bell(freq(n, o), 0.35, 9), 0.6) for k, (n, o) in enumerate(run)]
    chord = 0.06 * len(run) + 0.05
    parts += [(chord, bell(freq(n, o), 1.1, 3.0), 0.7) for n, o in [("C", 5), ("E", 5), ("G", 5), ("C", 6)]]
    yield "stage", mix(chord + 1.1, parts)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, buf in sounds():
        write(os.path.join(out, name + ".wav"), finish(buf))


if __name__ == "__main__":
    main()
