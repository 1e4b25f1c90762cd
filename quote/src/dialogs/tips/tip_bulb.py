#!/usr/bin/env python3
"""Writes tip_bulb.bmp (32 x 40, 24-bit), the tip dialog's picture: a yellow light bulb with a
grey screw base on the button-shadow grey the dialog paints behind it."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "art"))
from bmp_file import write_rgb_of  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
BACK = (128, 128, 128)


def bulb(x, y):
    if (x - 15.5) ** 2 + (y - 13) ** 2 <= 110:
        # Lit from the upper left.
        if (x - 11) ** 2 + (y - 8) ** 2 <= 8:
            return (255, 255, 230)
        return (255, 220, 40)
    if 24 <= y <= 32 and 11 <= x <= 20:
        return (90, 90, 90) if y % 3 == 0 else (190, 190, 190)
    if 33 <= y <= 35 and 13 <= x <= 18:
        return (60, 60, 60)
    return BACK


if __name__ == "__main__":
    write_rgb_of(os.path.join(HERE, "tip_bulb.bmp"), 32, 40, bulb)
