#!/usr/bin/env python3
"""Writes exch_images.bmp, bitmap 7121: the back-test result lists' images, 16 x 16 each on
white (the colour the list masks): 0 a whole run (a blue bar chart), 1 a stock with a gain
(a red rising arrow), 2 a stock with a loss (a green falling arrow).

Run it in this folder; it needs nothing beyond the standard library."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "art"))
from bmp_file import write_rgb_of  # noqa: E402

S = 16
WHITE = (255, 255, 255)
BLUE = (0, 0, 200)
RED = (220, 0, 0)
GREEN = (0, 150, 0)


def pixel(x, y):
    image, x = divmod(x, S)
    if image == 0:
        for left, height in ((2, 6), (7, 11), (12, 8)):
            if left <= x < left + 3 and S - 2 - height <= y < S - 2:
                return BLUE
        return WHITE
    colour = RED if image == 1 else GREEN
    # a diagonal shaft with a head at its far end
    d = x - (S - 1 - y) if image == 1 else x - y
    if abs(d) <= 1 and 2 <= x <= 13:
        return colour
    tip = (13, 2) if image == 1 else (13, 13)
    if abs(x - tip[0]) + abs(y - tip[1]) <= 3 and (x >= tip[0] - 3):
        return colour
    return WHITE


if __name__ == "__main__":
    write_rgb_of("exch_images.bmp", 3 * S, S, pixel)
