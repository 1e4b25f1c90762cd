#!/usr/bin/env python3
"""Writes keyboard_row.ico, icon 10157: the 16 x 16 mark of a key function's row on the
keyboard page, a key cap seen from above (light top, darker sides) on a clear ground.

Run it after changing the drawing: python3 keyboard_row.py
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "art"))
from bmp_file import write_ico_of  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
CLEAR = (0, 0, 0, 0)
EDGE = (64, 64, 72, 255)
SIDE = (150, 150, 160, 255)
TOP = (236, 236, 240, 255)
LETTER = (30, 60, 150, 255)
# A "K" on the cap's top, as (x, y) of a 16-pixel side.
K = {(6, y) for y in range(5, 10)} | {(7, 7), (8, 6), (9, 5), (8, 8), (9, 9)}


def pixel(x, y, side):
    x, y = x * 16 // side, y * 16 // side
    if not (1 <= x <= 14 and 2 <= y <= 13):
        return CLEAR
    if x in (1, 14) or y in (2, 13):
        return EDGE
    if x in (2, 13) or y in (11, 12):
        return SIDE
    if (x, y) in K:
        return LETTER
    return TOP


if __name__ == "__main__":
    write_ico_of(os.path.join(HERE, "keyboard_row.ico"), [16, 32], pixel)
