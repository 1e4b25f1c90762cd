#!/usr/bin/env python3
"""Draws the login window's background picture, Firstlogin.bmp (bitmap "Firstlogin").

Run from this folder; the output is committed beside it. Pure Python, no imaging library:
the picture is a function of the pixel position. Its size is the login templates' size in
pixels (398 x 211 dialog units in the templates' font), so the controls sit on the light
form panel of the lower half.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "art"))
from bmp_file import write_rgb_of  # noqa: E402

W, H = 597, 343
if len(sys.argv) == 3:
    W, H = int(sys.argv[1]), int(sys.argv[2])

# The form panel, as fractions of the picture (the controls' area of the templates).
PANEL = (0.215, 0.545, 0.845, 0.955)


def lerp(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


# A rising day of candles across the banner: (open, close, low, high) on a 0..1 scale.
CANDLES = [(.30, .36, .25, .40), (.36, .33, .29, .39), (.33, .43, .31, .46), (.43, .50, .40, .53),
           (.50, .46, .43, .52), (.46, .56, .45, .60), (.56, .63, .53, .66), (.63, .59, .56, .65),
           (.59, .69, .58, .72), (.69, .76, .67, .80), (.76, .72, .69, .78), (.72, .82, .71, .86)]
RED, GREEN = (226, 70, 60), (46, 180, 100)


def pixel(x, y):
    band = H * 0.50
    if y < band:
        # The banner: deep blue, lighter towards the top left, a faint chart grid.
        c = lerp((30, 64, 124), (10, 24, 58), (y / band) * 0.7 + (x / W) * 0.3)
        if (x - 16) % 36 == 0 or (y - 10) % 26 == 0:
            c = lerp(c, (80, 116, 170), 0.30)
        left, right, low, high = W * 0.08, W * 0.92, band * 0.92, band * 0.12
        step = (right - left) / len(CANDLES)
        for i, (o, cl, lo, hi) in enumerate(CANDLES):
            cx = left + step * (i + 0.5)
            body_top = low - (low - high) * max(o, cl)
            body_bot = low - (low - high) * min(o, cl)
            wick_top = low - (low - high) * hi
            wick_bot = low - (low - high) * lo
            colour = RED if cl >= o else GREEN
            if abs(x - cx) <= step * 0.28 and body_top <= y <= body_bot:
                return colour
            if abs(x - cx) < 1.0 and wick_top <= y <= wick_bot:
                return colour
        # A moving-average line over the candles.
        t = (x - left) / (right - left)
        if 0 <= t <= 1:
            avg = 0.30 + 0.48 * t + 0.03 * ((t * 7) % 1 - 0.5)
            ly = low - (low - high) * avg
            if abs(y - ly) < 1.2:
                return (240, 200, 90)
        return c
    # The lower half: a light ground with the form panel raised on it.
    c = lerp((214, 226, 242), (188, 204, 228), (y - band) / (H - band))
    if y < band + 3:
        return lerp((240, 200, 90), (214, 226, 242), (y - band) / 3)
    px0, py0, px1, py1 = PANEL[0] * W, PANEL[1] * H, PANEL[2] * W, PANEL[3] * H
    if px0 <= x < px1 and py0 <= y < py1:
        if x < px0 + 1 or y < py0 + 1:
            return (255, 255, 255)
        if x >= px1 - 1 or y >= py1 - 1:
            return (140, 160, 192)
        return lerp((246, 249, 253), (232, 239, 249), (y - py0) / (py1 - py0))
    return c


if __name__ == "__main__":
    write_rgb_of("Firstlogin.bmp", W, H, pixel)
