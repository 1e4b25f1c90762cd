#!/usr/bin/env python3
"""Writes alarm_images.bmp (64 x 16, 24-bit), bitmap 7107 of the price alarm's lists: four
16 x 16 images on white, the mask colour. 0 a grey bell (a hit already seen), 1 a stock card,
2 a break-price mark, 3 a red bell with a yellow flash (a hit the last refresh brought)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "art"))
from bmp_file import write_rgb_of  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
MASK = (255, 255, 255)
EDGE = (64, 64, 64)
GREY = (150, 150, 150)
RED = (210, 30, 30)
FLASH = (250, 210, 0)
BLUE = (40, 80, 190)


def bell(x, y, body):
    # A bell: a dome narrowing to the top, a rim, a clapper below.
    if y == 2 and 7 <= x <= 8:
        return EDGE
    if 3 <= y <= 10:
        half = 2 + (y - 3) * 4 // 7
        if 8 - half <= x <= 7 + half:
            return EDGE if x in (8 - half, 7 + half) or y == 3 else body
    if y == 11 and 2 <= x <= 13:
        return EDGE
    if y in (12, 13) and 7 <= x <= 8:
        return EDGE
    return MASK


def card(x, y):
    if 2 <= y <= 13 and 1 <= x <= 14:
        if y in (2, 13) or x in (1, 14):
            return EDGE
        line_y = 11 - (x - 3) * 7 // 9
        return RED if 3 <= x <= 12 and y == line_y else (255, 255, 254)
    return MASK


def mark(x, y):
    if y == 4 and 2 <= x <= 13:
        return RED
    if y == 11 and 2 <= x <= 13:
        return BLUE
    if 6 <= y <= 9 and 6 <= x <= 9:
        return EDGE
    return MASK


def new_bell(x, y):
    if (x, y) in ((1, 1), (2, 2), (14, 1), (13, 2), (1, 6), (14, 6)):
        return FLASH
    return bell(x, y, RED)


def pixel(x, y):
    i, x = divmod(x, 16)
    return [lambda: bell(x, y, GREY), lambda: card(x, y), lambda: mark(x, y), lambda: new_bell(x, y)][i]()


if __name__ == "__main__":
    write_rgb_of(os.path.join(HERE, "alarm_images.bmp"), 64, 16, pixel)
