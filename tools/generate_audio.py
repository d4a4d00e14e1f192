#!/usr/bin/env python3
"""Synthesises the game's sound effects and music into assets/audio/ (16-bit mono WAV).

The generator is the source of our sounds; the WAV files are its output and are committed.
Run: python3 tools/generate_audio.py [--only NAME ...]
Every sound is made from plain oscillators, noise and envelopes, with a fixed random seed,
so running it again gives the same files.
"""
import argparse
import math
import os
import random
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "audio")


def env(t, attack, decay, length):
    """A simple attack/decay envelope, 0 outside [0, length]."""
    if t < 0 or t > length:
        return 0.0
    if t < attack:
        return t / attack
    return max(0.0, 1.0 - (t - attack) / max(decay, 1e-6))


def write(name, samples):
    os.makedirs(OUT, exist_ok=True)
    path = os.path.join(OUT, name + ".wav")
    peak = max(1e-6, max(abs(s) for s in samples))
    scale = 0.89 / peak if peak > 0.89 else 1.0
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s * scale)) * 32767)) for s in samples))
    print("wrote", os.path.relpath(path))


def blip(freq=880.0, length=0.15):
    n = int(RATE * length)
    return [math.sin(2 * math.pi * freq * i / RATE) * env(i / RATE, 0.005, length, length) * 0.6 for i in range(n)]


SOUNDS = {
    "sandbox_blip": lambda: blip(),
}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--only", nargs="*", help="names of the sounds to make")
    args = parser.parse_args()
    random.seed(7)
    for name, make in SOUNDS.items():
        if args.only and name not in args.only:
            continue
        write(name, make())


if __name__ == "__main__":
    main()
