#!/usr/bin/env python3
"""Draws the launcher's pictures: splash.bmp (bitmap 131) and launcher.ico (icon 128).

Run from this folder; the outputs are committed beside it. Pure Python, no imaging library:
each picture is a function of the pixel position.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "art"))
from bmp_file import write_ico_of, write_rgb_of  # noqa: E402


def lerp(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


# Candles of a rising day: (open, close, low, high) on a 0..1 scale.
CANDLES = [(.30, .38, .26, .42), (.38, .34, .30, .41), (.34, .45, .33, .48), (.45, .52, .42, .55),
           (.52, .47, .44, .54), (.47, .58, .46, .62), (.58, .66, .55, .69), (.66, .61, .58, .68),
           (.61, .72, .60, .75), (.72, .80, .70, .84)]
RED, GREEN = (224, 64, 56), (40, 176, 96)


def splash_pixel(x, y, w, h):
    top, bottom = (18, 42, 86), (6, 14, 32)
    c = lerp(top, bottom, y / (h - 1))
    # Faint grid of a chart.
    if (x - 20) % 32 == 0 or (y - 12) % 24 == 0:
        c = lerp(c, (70, 100, 150), 0.35)
    # Candles across the middle of the picture.
    left, right, low, high = 28, w - 28, h * 0.80, h * 0.18
    step = (right - left) / len(CANDLES)
    for i, (o, cl, lo, hi) in enumerate(CANDLES):
        cx = left + step * (i + 0.5)
        colour = RED if cl >= o else GREEN
        ys = lambda v: low + (high - low) * v
        body_top, body_bottom = ys(max(o, cl)), ys(min(o, cl))
        if abs(x - cx) <= step * 0.28 and body_top <= y <= body_bottom:
            return colour
        if abs(x - cx) <= 0.6 and ys(hi) <= y <= ys(lo):
            return colour
    # A moving-average line over them.
    t = (x - left) / (right - left)
    if 0 <= t <= 1:
        avg = low + (high - low) * (0.30 + 0.48 * t ** 1.2)
        if abs(y - avg) < 1.2:
            return (250, 210, 80)
    # A band at the bottom where the progress of loading would sit.
    if h - 18 <= y <= h - 14 and 28 <= x <= w - 28:
        return lerp((250, 210, 80), (224, 64, 56), (x - 28) / (w - 56))
    return c


def icon_pixel(x, y, s):
    """RGBA: a rounded dark tile with two candles and an up arrow."""
    r = s * 0.2
    cx, cy = min(max(x + 0.5, r), s - r), min(max(y + 0.5, r), s - r)
    if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 > r * r:
        return (0, 0, 0, 0)
    c = lerp((24, 56, 112), (8, 20, 48), y / (s - 1))
    u = s / 32.0
    if 7 * u <= x < 13 * u and 14 * u <= y < 26 * u or 9.5 * u <= x < 10.5 * u and 11 * u <= y < 29 * u:
        c = GREEN
    if 18 * u <= x < 24 * u and 8 * u <= y < 20 * u or 20.5 * u <= x < 21.5 * u and 4 * u <= y < 23 * u:
        c = RED
    return c + (255,)


if __name__ == '__main__':
    write_rgb_of('splash.bmp', 344, 215, lambda x, y: splash_pixel(x, y, 344, 215))
    write_ico_of('launcher.ico', [32, 16], icon_pixel)
