#!/usr/bin/env python3
"""Writes check_boxes.bmp (64 x 16, 24-bit), the settings list's switch images, 16 pixels
each on the red mask colour: an empty box, a ticked box, a ticked greyed box and a blank."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "art"))
from bmp_file import write_rgb_of  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
MASK = (255, 0, 0)
TICK = [(4, 7), (5, 8), (6, 9), (7, 8), (8, 7), (9, 6), (10, 5), (11, 4)]


def ticked(x, y):
    return any(x == tx and ty <= y <= ty + 2 for tx, ty in TICK)


def pixel(x, y):
    image, x = divmod(x, 16)
    if image == 3 or not (1 <= x <= 13 and 1 <= y <= 13):
        return MASK
    if x in (1, 13) or y in (1, 13):
        return (128, 128, 128)
    back = (255, 255, 255) if image != 2 else (212, 208, 200)
    if image in (1, 2) and ticked(x, y):
        return (0, 0, 0) if image == 1 else (128, 128, 128)
    return back


if __name__ == "__main__":
    write_rgb_of(os.path.join(HERE, "check_boxes.bmp"), 64, 16, pixel)
