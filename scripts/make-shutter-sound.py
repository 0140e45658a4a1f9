#!/usr/bin/python3
"""Writes resources/shutter.wav, the snapshot's shutter click (reproducible).

Two short clicks of filtered noise, 60 ms apart, as a camera's mirror and
shutter sound: 16-bit mono PCM at 22,050 Hz, about a quarter of a second.
"""
import math
import os
import struct
import wave

RATE = 22050
LENGTH = int(RATE * 0.25)


def noise():
    # A fixed linear congruential generator, so every run writes the same file.
    state = 12345
    while True:
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        yield state / 0x3FFFFFFF - 1.0


def click(samples, start, level, decay):
    gen = noise()
    low = 0.0
    for i in range(start, len(samples)):
        t = (i - start) / RATE
        low += 0.35 * (next(gen) - low)  # a gentle low-pass: a click, not a hiss
        samples[i] += level * math.exp(-t / decay) * low


samples = [0.0] * LENGTH
click(samples, 0, 0.9, 0.012)
click(samples, int(RATE * 0.06), 0.7, 0.02)
peak = max(abs(s) for s in samples) or 1.0
frames = b"".join(struct.pack("<h", int(32000 * s / peak)) for s in samples)

out = os.path.join(os.path.dirname(__file__), "..", "resources", "shutter.wav")
with wave.open(out, "wb") as w:
    w.setnchannels(1)
    w.setsampwidth(2)
    w.setframerate(RATE)
    w.writeframes(frames)
