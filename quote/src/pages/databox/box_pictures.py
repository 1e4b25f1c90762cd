#!/usr/bin/env python3
"""Writes the floating data box's pictures:
pin_locked.bmp (28594, a closed padlock: the box is pinned) and pin_open.bmp (28595, the
padlock with its shackle lifted), 11 x 11 on the chart black, which the data tip's lock
button shows too."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "art"))
from bmp_file import write_rgb_of  # noqa: E402

BLACK, GOLD, DARK = (0, 0, 0), (230, 190, 60), (120, 90, 20)


def lock(lifted):
    def pixel(x, y):
        # The body: rows 5 to 10, columns 1 to 9, with a keyhole.
        if 5 <= y <= 10 and 1 <= x <= 9:
            if x == 5 and 7 <= y <= 8:
                return DARK
            return GOLD
        # The shackle: an arch over the body, lifted by two rows and swung right when open.
        top = 0 if lifted else 1
        left, right = (4, 9) if lifted else (2, 8)
        bottom = 3 if lifted else 4
        on_arch = (y == top and left + 1 <= x <= right - 1) or \
            (top < y <= bottom and x in (left, right))
        if lifted and x == left and y > 2:
            on_arch = False
        return GOLD if on_arch else BLACK
    return pixel


write_rgb_of("pin_locked.bmp", 11, 11, lock(False))
write_rgb_of("pin_open.bmp", 11, 11, lock(True))
