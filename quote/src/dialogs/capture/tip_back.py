#!/usr/bin/env python3
"""Writes tip_back.bmp (171 x 141, 24-bit), bitmap 139: the note paper behind the capture
tool's help tip. Pale yellow, a little lighter towards the top, with a one-pixel brown
edge and a soft shadow line inside it, so the tip stands out on any frozen screen."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "art"))
from bmp_file import write_rgb_of  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 171, 141
EDGE = (150, 110, 40)
SHADE = (236, 222, 170)


def paper(x, y):
    if x in (0, W - 1) or y in (0, H - 1):
        return EDGE
    if x == W - 2 or y == H - 2:
        return SHADE
    # From (255, 255, 232) at the top to (255, 246, 200) at the bottom.
    t = y / (H - 1)
    return (255, int(255 - 9 * t), int(232 - 32 * t))


if __name__ == "__main__":
    write_rgb_of(os.path.join(HERE, "tip_back.bmp"), W, H, paper)
