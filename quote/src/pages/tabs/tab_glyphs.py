#!/usr/bin/env python3
"""Writes tab_glyphs.bmp (resource 10191): the button tab strip's button glyphs, twelve of
9 x 9 pixels side by side on magenta (the transparent colour). The strip uses glyph 2
(scroll right: a triangle pointing right), 4 (scroll left: pointing left) and 10 (the tab
list: three lines); the others are the arrows up and down and their hollow forms."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "art"))
from bmp_file import write_rgb_of  # noqa: E402

MAGENTA, INK = (255, 0, 255), (0, 0, 0)


def right(x, y, hollow=False):
    """A triangle pointing right: its base on column 3 (rows 1 to 7), its point at (6, 4)."""
    d = abs(y - 4)
    inside = 3 <= x <= 6 and d <= 6 - x + 0 and d <= 3
    if not inside:
        return False
    return not hollow or x == 3 or d == min(3, 6 - x)


def glyph(n, x, y):
    if n in (2, 3):
        return right(x, y, n == 3)
    if n in (4, 5):
        return right(8 - x, y, n == 5)
    if n in (0, 1, 6, 7):  # up, down and their hollow forms
        up = n in (0, 6)
        yy = y if not up else 8 - y
        return right(yy, x, n in (6, 7))
    if n == 10:
        return 1 <= x <= 7 and y in (2, 4, 6)
    if n == 11:
        return 2 <= x <= 6 and 2 <= y <= 6
    if n in (8, 9):  # plus and minus
        return (y == 4 and 1 <= x <= 7) or (n == 8 and x == 4 and 1 <= y <= 7)
    return False


def pixel(x, y):
    return INK if glyph(x // 9, x % 9, y) else MAGENTA


write_rgb_of(os.path.join(os.path.dirname(os.path.abspath(__file__)), "tab_glyphs.bmp"), 12 * 9, 9, pixel)
