#!/usr/bin/env python3
"""Writes list_cursor.ico (icon 28603, 32 and 16 pixels a side): the mark a drawn list puts
left of its current item, a yellow arrow head pointing right at the text with a dark
outline, on a clear ground. Run it in this folder: python3 list_cursor_icon.py"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "art"))
from bmp_file import write_ico_of  # noqa: E402

CLEAR = (0, 0, 0, 0)
OUTLINE = (90, 60, 0, 255)
FILL = (255, 210, 40, 255)
SHINE = (255, 245, 170, 255)


def arrow(x, y, s):
    """A triangle from the left edge to a point at the right, centred in height, with a
    short shaft behind it."""
    u = s / 32
    cy = (s - 1) / 2
    tip, base = 27 * u, 12 * u
    half = 9 * u
    dy = abs(y + 0.5 - (cy + 0.5))
    # The head: its half height shrinks to 0 at the tip.
    if base <= x <= tip:
        reach = half * (tip - x) / (tip - base)
        if dy <= reach:
            edge = dy > reach - 1.6 * max(1, u) or x < base + max(1, u)
            if edge:
                return OUTLINE
            return SHINE if y + 0.5 < cy - reach / 3 else FILL
    # The shaft.
    if 4 * u <= x < base and dy <= 3.5 * u:
        edge = dy > 3.5 * u - max(1, u) or x < 4 * u + max(1, u)
        return OUTLINE if edge else FILL
    return CLEAR


write_ico_of("list_cursor.ico", (32, 16), arrow)
