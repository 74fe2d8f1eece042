#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Composes the background music: a gentle 40 s loop in C major.

Four voices (bell melody, harp arpeggios, soft bass, a shaker) are rendered
into a circular buffer: a note that rings past the end of the loop continues
at its beginning, so the loop joins without a gap or a click.  The last bar
breathes out so the joint is quiet, and the buffer is turned so that it starts
on a zero crossing.  Peak level -6 dBFS.

Usage: build_music.py OUT.wav
"""
import random
import sys
import wave

import numpy as np

SR = 44100
BPM = 96
BARS = 16
BEAT = 60.0 / BPM
N = int(round(BARS * 4 * BEAT * SR))

A4 = 440.0
NOTE = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def freq(name, octave):
    return A4 * 2 ** ((NOTE[name] + 12 * (octave - 4)) / 12)


CHORDS = [("C", ["C", "E", "G"]), ("A", ["A", "C", "E"]), ("F", ["F", "A", "C"]), ("G", ["G", "B", "D"])] * 3 + \
         [("F", ["F", "A", "C"]), ("G", ["G", "B", "D"]), ("C", ["C", "E", "G"]), ("C", ["C", "E", "G"])]
PENTA = [("C", 5), ("D", 5), ("E", 5), ("G", 5), ("A", 5), ("C", 6), ("D", 6), ("E", 6)]

left = np.zeros(N)
right = np.zeros(N)


def add(sig, start, pan=0.0, gain=1.0):
    """Mixes sig in at sample `start`, wrapping round the end of the loop."""
    idx = (np.arange(len(sig)) + start) % N
    np.add.at(left, idx, sig * gain * (1 - pan) / 2 * 2 ** 0.5)
    np.add.at(right, idx, sig * gain * (1 + pan) / 2 * 2 ** 0.5)


def bell(f, dur):
    t = np.arange(int(dur * SR)) / SR
    env = np.exp(-t * 3.2) * (1 - np.exp(-t * 400))
    return env * (np.sin(2 * np.pi * f * t) + 0.25 * np.sin(2 * np.pi * 2 * f * t) * np.exp(-t * 6)
                  + 0.08 * np.sin(2 * np.pi * 3.01 * f * t) * np.exp(-t * 10))


def pluck(f, dur):
    t = np.arange(int(dur * SR)) / SR
    env = np.exp(-t * 5.5) * (1 - np.exp(-t * 600))
    return env * (np.sin(2 * np.pi * f * t) + 0.3 * np.sin(2 * np.pi * 2 * f * t) + 0.1 * np.sin(2 * np.pi * 3 * f * t))


def bass(f, dur):
    t = np.arange(int(dur * SR)) / SR
    env = np.exp(-t * 2.0) * (1 - np.exp(-t * 200))
    return env * (np.sin(2 * np.pi * f * t) + 0.15 * np.sin(2 * np.pi * 2 * f * t))


def shaker(dur, rnd):
    n = int(dur * SR)
    t = np.arange(n) / SR
    noise = np.array([rnd.uniform(-1, 1) for _ in range(n)])
    noise = np.convolve(noise, [1, -1], mode="same")  # brighter
    return noise * np.exp(-t * 60)


def compose():
    rnd = random.Random(2024)
    shake = shaker(0.08, rnd)
    for bar, (root, chord) in enumerate(CHORDS):
        b0 = bar * 4 * BEAT
        last = bar == BARS - 1
        # bass on beats 1 and 3
        for beat in ((0,) if last else (0, 2)):
            add(bass(freq(root, 2), 2.4), int((b0 + beat * BEAT) * SR), gain=0.55)
        # harp arpeggio in eighths
        pattern = [0, 1, 2, 1, 0, 1, 2, 1] if bar % 2 == 0 else [0, 2, 1, 2, 0, 2, 1, 2]
        steps = 4 if last else 8
        for i in range(steps):
            name = chord[pattern[i]]
            octave = 4 if name >= "C" and NOTE[name] >= NOTE[chord[0]] else 4
            add(pluck(freq(name, octave), 1.2), int((b0 + i * BEAT / 2) * SR), pan=-0.35, gain=0.22)
        # shaker on the off-beats
        if not last:
            for i in range(4):
                add(shake, int((b0 + (i + 0.5) * BEAT) * SR), pan=0.4, gain=0.05)
        # melody: a phrase of chord tones and pentatonic steps
        if last:
            add(bell(freq(chord[0], 5), 2.0), int(b0 * SR), pan=0.2, gain=0.4)
            continue
        t = 0.0
        prev = rnd.randrange(len(PENTA))
        while t < 4 - 1e-6:
            dur = rnd.choice([0.5, 0.5, 1.0, 1.0, 1.5]) if t < 3 else 4 - t
            dur = min(dur, 4 - t)
            if t == 0:
                cands = [i for i, (n, _) in enumerate(PENTA) if n in chord]
                prev = min(cands, key=lambda i: abs(i - prev))
            else:
                prev = max(0, min(len(PENTA) - 1, prev + rnd.choice([-2, -1, -1, 1, 1, 2])))
            if rnd.random() > 0.12 or t == 0:
                n, o = PENTA[prev]
                add(bell(freq(n, o), max(1.2, dur * BEAT * 2)), int((b0 + t * BEAT) * SR), pan=0.2, gain=0.36)
            t += dur


def main(out):
    compose()
    stereo = np.stack([left, right], axis=1)
    # soft low-pass (one-pole, run twice round the loop so it is circular too)
    a = 0.35
    y = np.zeros(2)
    for _ in range(2):
        res = np.empty_like(stereo)
        for i in range(N):
            y = y + a * (stereo[i] - y)
            res[i] = y
    stereo = res
    # start on a quiet zero crossing near the end of the breath in the last bar
    mono = stereo.mean(axis=1)
    lo = N - int(0.25 * SR)
    best = min(range(lo, N - 1), key=lambda i: (np.sign(mono[i]) == np.sign(mono[i + 1]), abs(mono[i]) + abs(mono[i + 1])))
    stereo = np.roll(stereo, -(best + 1), axis=0)
    stereo *= 0.5012 / np.abs(stereo).max()          # -6 dBFS peak
    data = (stereo * 32767).round().astype("<i2")
    with wave.open(out, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(data.tobytes())


if __name__ == "__main__":
    main(sys.argv[1])
