#!/usr/bin/env python3
"""Writes the information prompt's pictures: prompt_back.bmp (bitmap 154, 304 x 114: a blue
band of 30 pixels over a pale body, a dark frame round it), prompt_close.bmp (158, 16 x 16: a
white cross on the band's blue) and prompt_pin.bmp / prompt_pinned.bmp (160 and 159, 16 x 16:
the toggle's two faces, loaded but not drawn)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "art"))
from bmp_file import write_rgb_of  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
W, H, BAND = 304, 114, 30
FRAME = (40, 70, 130)
BAND_TOP, BAND_BOTTOM = (70, 120, 200), (120, 165, 230)
BODY_TOP, BODY_BOTTOM = (255, 252, 235), (240, 236, 210)


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def back(x, y):
    if x == 0 or y == 0 or x == W - 1 or y == H - 1:
        return FRAME
    if y < BAND:
        return mix(BAND_TOP, BAND_BOTTOM, y / (BAND - 1))
    if y == BAND:
        return (200, 214, 240)
    return mix(BODY_TOP, BODY_BOTTOM, (y - BAND) / (H - BAND))


def close(x, y):
    edge = x in (0, 15) or y in (0, 15)
    if edge:
        return (230, 236, 248)
    if 3 <= x <= 12 and 3 <= y <= 12 and (abs(x - y) <= 1 or abs(x + y - 15) <= 1):
        return (255, 255, 255)
    return (200, 60, 50)


def pin(down):
    def pixel(x, y):
        if x in (0, 15) or y in (0, 15):
            return (230, 236, 248)
        if down and 4 <= x <= 11 and 7 <= y <= 8:
            return (255, 255, 255)
        if not down and 4 <= x <= 11 and 4 <= y <= 11 and (x in (4, 11) or y in (4, 11)):
            return (255, 255, 255)
        return BAND_BOTTOM
    return pixel


if __name__ == "__main__":
    write_rgb_of(os.path.join(HERE, "prompt_back.bmp"), W, H, back)
    write_rgb_of(os.path.join(HERE, "prompt_close.bmp"), 16, 16, close)
    write_rgb_of(os.path.join(HERE, "prompt_pin.bmp"), 16, 16, pin(False))
    write_rgb_of(os.path.join(HERE, "prompt_pinned.bmp"), 16, 16, pin(True))
