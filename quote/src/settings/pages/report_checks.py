#!/usr/bin/env python3
"""Writes report_checks.bmp (32 x 16, 24-bit), bitmap 28604: the check images of the report
lists that let a row be switched (0 an empty box, 1 a ticked box) on the white mask colour,
so the box's inside shows the list's own background.

Run it after changing the drawing: python3 report_checks.py
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "art"))
from bmp_file import write_rgb_of  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
MASK = (255, 255, 255)
FRAME = (96, 96, 96)
TICK_COLOUR = (0, 0, 0)
TICK = [(4, 7), (5, 8), (6, 9), (7, 8), (8, 7), (9, 6), (10, 5), (11, 4)]


def pixel(x, y):
    image, x = divmod(x, 16)
    if not (2 <= x <= 13 and 2 <= y <= 13):
        return MASK
    if x in (2, 13) or y in (2, 13):
        return FRAME
    if image == 1 and any(x == tx and ty <= y <= ty + 2 for tx, ty in TICK):
        return TICK_COLOUR
    return MASK


if __name__ == "__main__":
    write_rgb_of(os.path.join(HERE, "report_checks.bmp"), 32, 16, pixel)
