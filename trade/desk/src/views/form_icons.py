#!/usr/bin/env python3
"""Writes the order forms' 16 x 16 button icons into icons/ (run after changing them; the
files are kept in the tree): order_max.ico (311, the largest quantity: an arrow up to a
bar), limit_down.ico (312, a green arrow down to a bar), limit_up.ico (313, a red arrow up
to a bar), order_half.ico (314), order_third.ico (315) and order_quarter.ico (316) (a
round pie with that share filled), price_lock.ico (317, a padlock)."""
import math
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "..", "..", "tools", "art"))
from bmp_file import write_ico_of  # noqa: E402

CLEAR = (0, 0, 0, 0)


def arrow(colour, up):
    def px(x, y, s):
        # A bar across the far end and an arrow pointing at it.
        bar_y = 2 if up else 13
        if abs(y - bar_y) <= 0 and 3 <= x <= 12:
            return colour + (255,)
        head_top, head_bottom = (4, 8) if up else (7, 11)
        if head_top <= y <= head_bottom:
            depth = (y - head_top) if up else (head_bottom - y)
            if abs(x - 7.5) <= depth + 0.5:
                return colour + (255,)
        stem = (9, 13) if up else (2, 6)
        if stem[0] <= y <= stem[1] and 6 <= x <= 9:
            return colour + (255,)
        return CLEAR
    return px


def pie(share):
    def px(x, y, s):
        dx, dy = x + 0.5 - 8, y + 0.5 - 8
        r = math.hypot(dx, dy)
        if r > 7:
            return CLEAR
        if r > 6:
            return (70, 70, 70, 255)
        # Filled clockwise from twelve o'clock.
        angle = (math.atan2(dx, -dy) / (2 * math.pi)) % 1.0
        return (220, 60, 40, 255) if angle < share else (250, 250, 250, 255)
    return px


def lock(x, y, s):
    # Shackle: a ring over the body.
    if 2 <= y <= 7:
        dx = x + 0.5 - 8
        dy = y + 0.5 - 6
        r = math.hypot(dx, dy if y < 6 else 0)
        if 3 <= abs(dx) <= 4.5 and y >= 5:
            return (110, 110, 110, 255)
        if y < 6 and 3 <= r <= 4.5:
            return (110, 110, 110, 255)
    if 7 <= y <= 14 and 2 <= x <= 13:
        if y in (7, 14) or x in (2, 13):
            return (150, 110, 20, 255)
        if 7 <= x <= 8 and 9 <= y <= 12:
            return (60, 40, 10, 255)
        return (235, 190, 60, 255)
    return CLEAR


def out(name):
    return os.path.join(here, "icons", name)


write_ico_of(out("order_max.ico"), [16], arrow((30, 90, 200), True))
write_ico_of(out("limit_down.ico"), [16], arrow((0, 150, 0), False))
write_ico_of(out("limit_up.ico"), [16], arrow((220, 30, 30), True))
write_ico_of(out("order_half.ico"), [16], pie(1 / 2))
write_ico_of(out("order_third.ico"), [16], pie(1 / 3))
write_ico_of(out("order_quarter.ico"), [16], pie(1 / 4))
write_ico_of(out("price_lock.ico"), [16], lock)
