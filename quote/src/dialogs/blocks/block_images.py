#!/usr/bin/env python3
"""Writes block_images.bmp (80 x 16, 24-bit), bitmap 30998 of the block dialogs: five 16 x 16
images on the mask colour (0, 128, 128). 0 a closed folder, 1 an open folder, 2 a page,
3 an instrument (a rising line on a chart card), 4 a block (a folder holding three cards)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "art"))
from bmp_file import write_rgb_of  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
MASK = (0, 128, 128)
EDGE = (64, 64, 64)
FOLDER = (240, 200, 80)
PAPER = (255, 255, 255)
RED = (200, 30, 30)
BLUE = (40, 80, 190)


def folder(x, y, open_):
    if 3 <= y <= 4 and 1 <= x <= 6:
        return EDGE if y == 3 or x in (1, 6) else FOLDER
    if 5 <= y <= 13 and 1 <= x <= 14:
        if y in (5, 13) or x in (1, 14):
            return EDGE
        if open_ and y >= 8:
            return (255, 230, 140)
        return FOLDER
    return MASK


def page(x, y):
    if 1 <= y <= 14 and 3 <= x <= 12:
        if y in (1, 14) or x in (3, 12):
            return EDGE
        if y in (4, 7, 10) and 5 <= x <= 10:
            return (150, 150, 150)
        return PAPER
    return MASK


def instrument(x, y):
    if 2 <= y <= 13 and 1 <= x <= 14:
        if y in (2, 13) or x in (1, 14):
            return EDGE
        # A rising line from the lower left to the upper right.
        line_y = 11 - (x - 3) * 7 // 9
        if 3 <= x <= 12 and abs(y - line_y) == 0:
            return RED
        return PAPER
    return MASK


def block(x, y):
    p = folder(x, y, False)
    for left in (3, 7, 11):
        if 7 <= y <= 11 and left <= x <= left + 2:
            return BLUE if y == 7 or x in (left, left + 2) or y == 11 else PAPER
    return p


def pixel(x, y):
    i, x = divmod(x, 16)
    return [lambda: folder(x, y, False), lambda: folder(x, y, True), lambda: page(x, y),
            lambda: instrument(x, y), lambda: block(x, y)][i]()


if __name__ == "__main__":
    write_rgb_of(os.path.join(HERE, "block_images.bmp"), 80, 16, pixel)
