#!/usr/bin/env python3
"""Writes the skin pictures beside this script (run it after changing them; the PNG files are
kept in the tree and zipped into DuiRes.res with the XML):
tab_normal.png, tab_hot.png, tab_sel.png - a tab's face at rest, under the mouse and chosen
(a gold line along its foot), 8 x 24, drawn with 3-pixel corners kept;
bar_dark.png - the dark title bars, a soft vertical shade, 4 x 26;
px_hot.png - a clickable price under the mouse: a faint rounded frame, 12 x 12, corners kept."""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "..", "tools", "art"))
from png_file import write_rgba_of  # noqa: E402


def shade(top, bottom, y, h):
    t = y / max(1, h - 1)
    return tuple(int(a + (b - a) * t) for a, b in zip(top, bottom))


def tab(top, bottom, foot=None):
    def px(x, y):
        if y == 0 or x == 0 or x == 7:
            return (58, 58, 58, 255)
        if foot and y >= 21:
            return foot + (255,)
        return shade(top, bottom, y, 24) + (255,)
    return px


def bar(x, y):
    return shade((46, 46, 46), (24, 24, 24), y, 26) + (255,)


def price_hot(x, y):
    edge = x in (0, 11) or y in (0, 11)
    corner = (x in (0, 11)) and (y in (0, 11))
    if corner:
        return (0, 0, 0, 0)
    if edge:
        return (200, 200, 200, 160)
    return (255, 255, 255, 28)


write_rgba_of(os.path.join(here, "tab_normal.png"), 8, 24, tab((44, 44, 44), (32, 32, 32)))
write_rgba_of(os.path.join(here, "tab_hot.png"), 8, 24, tab((70, 70, 70), (50, 50, 50)))
write_rgba_of(os.path.join(here, "tab_sel.png"), 8, 24, tab((64, 64, 64), (48, 48, 48), (255, 192, 0)))
write_rgba_of(os.path.join(here, "bar_dark.png"), 4, 26, bar)
write_rgba_of(os.path.join(here, "px_hot.png"), 12, 12, price_hot)
