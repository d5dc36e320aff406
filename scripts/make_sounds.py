#!/usr/bin/env python3
"""Writes the built-in sounds: resources/sounds/metronome.wav and silence.wav.

The tick is a short wooden-block-like click: two sine partials with a 1 ms rise and a fast
exponential fall, 40 ms in all, so ticks a second apart never run into each other. The silence
is 100 ms of zero samples; playing it wakes the audio output before the first tick.
Run from the repository root: python3 scripts/make_sounds.py
"""
import math
import os
import struct
import wave

RATE = 44100


def write(path, samples):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", s) for s in samples))


def tick():
    length = int(RATE * 0.040)
    rise = int(RATE * 0.001)
    samples = []
    for i in range(length):
        t = i / RATE
        envelope = min(1.0, i / rise) * math.exp(-t / 0.006)
        tone = 0.75 * math.sin(2 * math.pi * 1760 * t) + 0.25 * math.sin(2 * math.pi * 3520 * t)
        samples.append(int(round(26000 * envelope * tone)))
    return samples


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "sounds")
    os.makedirs(folder, exist_ok=True)
    write(os.path.join(folder, "metronome.wav"), tick())
    write(os.path.join(folder, "silence.wav"), [0] * int(RATE * 0.100))


if __name__ == "__main__":
    main()
