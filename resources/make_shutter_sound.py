#!/usr/bin/env python3
"""Synthesises the camera shutter sound CAMERASOUND: a first click, the curtain's
filtered rush, the mirror's louder slap with its ring, and a short mechanical rattle.
Deterministic: the same file every time (tests check that resources/camera.wav is
exactly this program's output).

    make_shutter_sound.py [OUT]   writes the WAV file (default: camera.wav beside it)
"""
import math
import struct
import sys
from pathlib import Path

RATE = 44100
CHANNELS = 2
BITS = 16
FRAMES = 27257  # about 0.618 s


class Noise:
    """A small linear congruential generator: the same numbers on every Python."""

    def __init__(self, seed):
        self.state = seed

    def __call__(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x3FFFFFFF - 1.0


class Resonator:
    """A two-pole band-pass filter around `frequency`."""

    def __init__(self, frequency, q):
        w = 2 * math.pi * frequency / RATE
        r = 1 - w / (2 * q)
        self.a1, self.a2, self.gain = 2 * r * math.cos(w), -r * r, 1 - r
        self.y1 = self.y2 = 0.0

    def __call__(self, x):
        y = self.gain * x + self.a1 * self.y1 + self.a2 * self.y2
        self.y2, self.y1 = self.y1, y
        return y


def envelope(t, start, attack, decay):
    """0 before start, a quick linear rise, then an exponential decay (seconds)."""
    if t < start:
        return 0.0
    age = t - start
    rise = min(1.0, age / attack) if attack > 0 else 1.0
    return rise * math.exp(-age / decay)


def channel(seed, delay):
    noise = Noise(seed)
    curtain = Resonator(1500, 2.5)
    rattle = Resonator(2600, 6.0)
    body = Resonator(420, 3.0)
    samples = []
    for n in range(FRAMES):
        t = n / RATE - delay
        hiss = noise()
        s = 0.0
        # First click: the release.
        s += 0.9 * hiss * envelope(t, 0.000, 0.0002, 0.0015)
        s += 0.5 * math.sin(2 * math.pi * 3200 * t) * envelope(t, 0.000, 0.0003, 0.004)
        # The curtain's rush.
        s += 3.0 * curtain(hiss) * envelope(t, 0.006, 0.015, 0.020)
        # The mirror's slap: louder, with a ring and a low thump.
        s += 1.0 * hiss * envelope(t, 0.095, 0.0003, 0.0025)
        s += 0.7 * math.sin(2 * math.pi * 1100 * t) * envelope(t, 0.095, 0.0005, 0.012)
        s += 0.6 * math.sin(2 * math.pi * 180 * t) * envelope(t, 0.095, 0.002, 0.025)
        s += 2.0 * body(hiss) * envelope(t, 0.096, 0.001, 0.030)
        # A short rattle as the mechanism settles.
        s += 2.0 * rattle(hiss) * envelope(t, 0.115, 0.005, 0.060)
        samples.append(s)
    return samples


def wav_bytes():
    left, right = channel(12345, 0.0), channel(67890, 0.0003)
    peak = max(max(abs(v) for v in left), max(abs(v) for v in right))
    scale = 0.8 * 32767 / peak
    fade = int(0.05 * RATE)
    frames = bytearray()
    for n in range(FRAMES):
        gain = scale * min(1.0, (FRAMES - 1 - n) / fade)  # ends on silence
        frames += struct.pack("<hh", round(left[n] * gain), round(right[n] * gain))
    block = CHANNELS * BITS // 8
    fmt = struct.pack("<HHIIHH", 1, CHANNELS, RATE, RATE * block, block, BITS)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(frames)) + frames
    return b"RIFF" + struct.pack("<I", len(body)) + body


if __name__ == "__main__":
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).with_name("camera.wav")
    out.write_bytes(wav_bytes())
