#!/usr/bin/env python3
"""Writes favorite_close.bmp, the favourites bar's close box (bitmap 30999): 23 x 25, 256
colours, on (214, 211, 206), the colour the bar draws it transparent with. The box lies
where the bar takes presses: 2 to 15 across, 1 to 14 down (the bar draws it one pixel low)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "art"))
from bmp_file import write_256  # noqa: E402
from pixel_canvas import Canvas  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
BACK = (214, 211, 206)
FACE = (236, 233, 226)
EDGE = (96, 96, 104)
LIGHT = (255, 255, 255)
INK = (40, 40, 48)


def close_box():
    c = Canvas(23, 25, BACK)
    c.fill(3, 2, 15, 14, FACE)
    c.box(2, 1, 16, 15, EDGE)
    c.line(3, 2, 15, 2, LIGHT)
    c.line(3, 2, 3, 14, LIGHT)
    for d in range(0, 7):
        for w in (0, 1):
            c.dot(6 + d + w, 5 + d, INK)
            c.dot(12 - d + w, 5 + d, INK)
    return c


if __name__ == "__main__":
    write_256(os.path.join(HERE, "favorite_close.bmp"), close_box().rows)
