#!/usr/bin/env python3
"""Writes AlarmSound.wav: the price alarm's sound, two short rising tones (880 Hz, then
1320 Hz, 0.15 s each with a soft start and end), 8 kHz, 16-bit mono PCM."""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
RATE = 8000


def tone(freq, seconds, volume=0.45):
    n = int(RATE * seconds)
    fade = RATE // 100
    out = []
    for i in range(n):
        edge = min(1.0, i / fade, (n - 1 - i) / fade)
        out.append(int(32767 * volume * edge * math.sin(2 * math.pi * freq * i / RATE)))
    return out


def wave(samples):
    data = b"".join(struct.pack("<h", s) for s in samples)
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


if __name__ == "__main__":
    samples = tone(880, 0.15) + [0] * (RATE // 20) + tone(1320, 0.15)
    with open(os.path.join(HERE, "AlarmSound.wav"), "wb") as f:
        f.write(wave(samples))
