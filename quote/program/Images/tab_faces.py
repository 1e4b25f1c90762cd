#!/usr/bin/env python3
"""Writes the button tab strip's faces, 24-bit, which the build copies beside the program:
tab_bk.bmp (8 x 24, the strip's background: a shade from a dark slate at the top to near
black, every row one colour so that a stretch keeps it),
tab_normal.bmp and tab_act.bmp (12 x 22, an item and the selected item: a body with a light
top-left edge and a dark right edge; the three columns at each side hold the rounded top
corners, so the strip's three-slice paint keeps them while the middle stretches; the
selected body is lighter and carries a red line along its top),
exp_tab_act.bmp (12 x 22, the marked item: a gold shade, stretched whole),
tab_exp_normal.bmp and tab_exp_act.bmp (16 x 16, the expander: a downward double chevron,
grey on the dark face, white on a blue one while the mouse is over it)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "art"))
from bmp_file import write_rgb_of  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def background(x, y):
    return mix((52, 56, 70), (14, 14, 18), y / 23)


def face(body_top, body_bottom, light, dark, red_top):
    def pixel(x, y):
        w, h = 12, 22
        # Rounded top corners: the outermost pixel of the first two rows is the strip's dark.
        if (y == 0 and x in (0, w - 1)) or (y == 0 and x in (1, w - 2)):
            return (14, 14, 18)
        if y == 1 and x in (0, w - 1):
            return (14, 14, 18)
        if red_top and y in (0, 1):
            return (220, 30, 30)
        if x == 0 or y == 0 or (y == 1 and x == 1) or (x == 1 and y == 1):
            return light
        if x == w - 1:
            return dark
        if y == h - 1:
            return dark
        return mix(body_top, body_bottom, y / (h - 1))
    return pixel


def gold(x, y):
    if x in (0, 11) or y in (0, 21):
        return (120, 80, 10)
    return mix((255, 214, 90), (205, 145, 25), y / 21)


def expander(ink, paper, rim):
    def pixel(x, y):
        if x in (0, 15) or y in (0, 15):
            return rim
        # Two chevrons pointing down, rows 4-6 and 9-11, each three pixels deep.
        for top in (4, 9):
            d = y - top
            if 0 <= d <= 2 and (x - 3 == d or 12 - x == d):
                return ink
            if 0 <= d <= 2 and (x - 4 == d or 11 - x == d):
                return ink
        return paper
    return pixel


write_rgb_of(os.path.join(HERE, "tab_bk.bmp"), 8, 24, background)
write_rgb_of(os.path.join(HERE, "tab_normal.bmp"), 12, 22,
             face((58, 64, 86), (34, 38, 52), (110, 118, 146), (8, 8, 12), False))
write_rgb_of(os.path.join(HERE, "tab_act.bmp"), 12, 22,
             face((96, 104, 136), (62, 68, 92), (190, 196, 214), (8, 8, 12), True))
write_rgb_of(os.path.join(HERE, "exp_tab_act.bmp"), 12, 22, gold)
write_rgb_of(os.path.join(HERE, "tab_exp_normal.bmp"), 16, 16,
             expander((200, 200, 210), (40, 44, 60), (90, 96, 120)))
write_rgb_of(os.path.join(HERE, "tab_exp_act.bmp"), 16, 16,
             expander((255, 255, 255), (40, 90, 200), (150, 180, 240)))
