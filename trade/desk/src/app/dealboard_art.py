#!/usr/bin/env python3
"""Writes the trading client's pictures: Dealboard.ico (128, 16, 32 and 48 pixels: a red
and blue candle pair on a dark blue tile) and notify_icons.bmp (310, four 16 x 16 images on
a black mask: the system-message folder, the announcement folder, an unread notice (a
closed envelope with a red dot) and a read one (an open envelope))."""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "..", "..", "tools", "art"))
from bmp_file import write_ico_of, write_rgb  # noqa: E402


def icon(x, y, s):
    u, v = x / s, y / s
    edge = 1 / s
    if u < edge or v < edge or u > 1 - 2 * edge or v > 1 - 2 * edge:
        return (20, 40, 90, 255)
    # Two candles: red rising at the left, blue falling at the right.
    if 0.22 <= u < 0.42 and 0.30 <= v < 0.78:
        return (230, 40, 40, 255)
    if 0.31 <= u < 0.34 and 0.16 <= v < 0.86:
        return (230, 40, 40, 255)
    if 0.58 <= u < 0.78 and 0.22 <= v < 0.62:
        return (70, 140, 255, 255)
    if 0.67 <= u < 0.70 and 0.12 <= v < 0.74:
        return (70, 140, 255, 255)
    return (30, 60, 130, 255)


write_ico_of(os.path.join(here, "Dealboard.ico"), [16, 32, 48], icon)

BLACK = (0, 0, 0)


def folder(x, y, colour):
    if 3 <= y <= 4 and 1 <= x <= 6:
        return colour
    if 5 <= y <= 13 and 1 <= x <= 14:
        return (120, 90, 20) if y in (5, 13) or x in (1, 14) else colour
    return BLACK


def envelope(x, y, opened, dot):
    if dot and 11 <= x <= 14 and 1 <= y <= 4:
        return (220, 30, 30)
    top = 3 if opened else 5
    if top <= y <= 13 and 1 <= x <= 14:
        if y in (top, 13) or x in (1, 14):
            return (90, 90, 90)
        flap = abs(x - 7.5) + (y - top) * 1.2
        if (not opened and abs(flap - 7) < 0.8) or (opened and abs((y - top) - abs(x - 7.5)) < 0.8):
            return (90, 90, 90)
        return (250, 250, 235)
    return BLACK


def pixel(x, y):
    k, lx = divmod(x, 16)
    if k == 0:
        return folder(lx, y, (250, 200, 60))
    if k == 1:
        return folder(lx, y, (120, 200, 250))
    if k == 2:
        return envelope(lx, y, False, True)
    return envelope(lx, y, True, False)


write_rgb(os.path.join(here, "notify_icons.bmp"), [[pixel(x, y) for x in range(64)] for y in range(16)])
