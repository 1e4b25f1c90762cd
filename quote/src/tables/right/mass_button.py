#!/usr/bin/env python3
"""Writes mass_button.bmp (10105): the 16 x 16 picture of the big-order panel's settings
button: three bars of rising height (small, middle and big orders) with a red marker line
over the tallest, on the button's grey face."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "art"))
from bmp_file import write_rgb_of  # noqa: E402

FACE = (212, 208, 200)
BAR = (40, 90, 170)
MARK = (220, 30, 30)
EDGE = (90, 90, 90)

# Bars: (left, right, top); all stand on row 13.
BARS = [(2, 4, 10), (6, 8, 7), (10, 13, 4)]


def pixel(x, y):
    if y == 14 and 1 <= x <= 14:
        return EDGE
    if y == 2 and 9 <= x <= 14:
        return MARK
    for left, right, top in BARS:
        if left <= x <= right and top <= y <= 13:
            return BAR
    return FACE


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    write_rgb_of(os.path.join(here, "mass_button.bmp"), 16, 16, pixel)
