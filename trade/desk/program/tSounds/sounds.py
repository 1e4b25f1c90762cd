#!/usr/bin/env python3
"""Writes the trading client's notice sounds, 8000 samples a second: a rising pair of tones
for the successes (success1.wav order accepted, success2.wav traded, success3.wav
cancelled), a falling pair for the refusals (failure1.wav order refused, failure2.wav cancel
refused), and a short three-note chime at start-up (failure0.wav, the start-up code 0).
The build installs them in tSounds under the names the program plays ("成功1.wav" ... in
the program's code page)."""
import math
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "..", "..", "tools", "art"))
from wav_file import write_wav  # noqa: E402

RATE = 8000


def tones(freqs, each):
    n = int(RATE * each)

    def sample(i):
        k = min(i // n, len(freqs) - 1)
        t = (i % n) / RATE
        # Soft edges, so no note clicks.
        env = min(1.0, (i % n) / 80, (n - i % n) / 80)
        return 0.4 * env * math.sin(2 * math.pi * freqs[k] * t)

    return n * len(freqs), sample


def write(name, freqs, each):
    count, sample = tones(freqs, each)
    write_wav(os.path.join(here, name), RATE, count, sample)


write("success1.wav", [660, 880], 0.09)
write("success2.wav", [740, 990], 0.09)
write("success3.wav", [590, 790], 0.09)
write("failure1.wav", [520, 390], 0.12)
write("failure2.wav", [470, 350], 0.12)
write("failure0.wav", [523, 659, 784], 0.08)
