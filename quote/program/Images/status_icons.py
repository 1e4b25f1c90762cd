#!/usr/bin/env python3
"""Writes the status line's pictures, 24-bit, on black (the colour the line leaves out):
icon_logo.bmp (60 x 14, "QB" in two gold blocks of strokes beside a small rising bar chart),
icon_onlineflag.bmp (14 x 12, two plugs meeting: the connection icon), icon_help.bmp
(14 x 12, a white question mark in a blue disc), icon_alarm.bmp (14 x 12, a yellow bell),
and version.bmp (300 x 90, the about box's banner: a deep red band with a light rule,
the product's bars in white)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "art"))
from bmp_file import write_rgb_of  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
BLACK = (0, 0, 0)
GOLD = (236, 190, 60)
RED = (230, 40, 40)
GREEN = (40, 200, 70)

# 5 x 7 strokes of the two letters.
Q = ["01110", "10001", "10001", "10001", "10101", "10010", "01101"]
B = ["11110", "10001", "10001", "11110", "10001", "10001", "11110"]


def glyph(rows, x, y):
    return 0 <= y < 7 and 0 <= x < 5 and rows[y][x] == "1"


def logo(x, y):
    # Letters doubled to 10 x 14.
    for i, rows in enumerate((Q, B)):
        gx = (x - 2 - i * 12) // 2
        if 0 <= x - 2 - i * 12 < 10 and glyph(rows, gx, y // 2):
            return GOLD
    # Bars rising left to right, red and green by turns.
    heights = [4, 7, 5, 10, 8, 13]
    for i, h in enumerate(heights):
        left = 30 + 5 * i
        if left <= x < left + 3 and y >= 14 - h:
            return RED if i % 2 else GREEN
    return BLACK


def online(x, y):
    # Left plug: body and two prongs; right socket: body; a cable each side.
    if 5 <= y <= 7 and (0 <= x <= 1 or 12 <= x <= 13):
        return (160, 160, 160)
    if 3 <= y <= 9 and 2 <= x <= 5:
        return (60, 200, 90)
    if (y == 4 or y == 8) and 6 <= x <= 7:
        return (220, 220, 220)
    if 2 <= y <= 10 and 8 <= x <= 11:
        return (60, 200, 90)
    return BLACK


def help_icon(x, y):
    cx, cy = 6.5, 5.5
    if (x - cx) ** 2 + (y - cy) ** 2 > 36:
        return BLACK
    mark = {(5, 2), (6, 2), (7, 2), (8, 3), (8, 4), (7, 5), (6, 6), (6, 7), (6, 9)}
    return (255, 255, 255) if (x, y) in mark else (40, 110, 220)


def alarm(x, y):
    yellow = (250, 210, 40)
    if y == 0 and 6 <= x <= 7:
        return yellow
    if 1 <= y <= 8:
        half = 2 + (y - 1) * 3 // 7 + 1
        if 7 - half <= x <= 6 + half:
            return yellow
    if y == 9 and 1 <= x <= 12:
        return yellow
    if y == 11 and 6 <= x <= 7:
        return yellow
    return BLACK


def version(x, y):
    w, h = 300, 90
    if y >= 70:
        return (119, 16, 23)
    if y == 68 and 10 <= x < w - 10:
        return (200, 160, 160)
    # The banner: red fading to deep red from top to bottom.
    t = y / 70
    base = tuple(round(a + (b - a) * t) for a, b in zip((196, 40, 48), (119, 16, 23)))
    heights = [14, 22, 18, 30, 26, 38, 34, 46]
    for i, bar in enumerate(heights):
        left = 110 + 10 * i
        if left <= x < left + 6 and 60 - bar <= y < 60:
            return (250, 250, 250)
    return base


def main():
    write_rgb_of(os.path.join(HERE, "icon_logo.bmp"), 60, 14, logo)
    write_rgb_of(os.path.join(HERE, "icon_onlineflag.bmp"), 14, 12, online)
    write_rgb_of(os.path.join(HERE, "icon_help.bmp"), 14, 12, help_icon)
    write_rgb_of(os.path.join(HERE, "icon_alarm.bmp"), 14, 12, alarm)
    write_rgb_of(os.path.join(HERE, "version.bmp"), 300, 90, version)


if __name__ == "__main__":
    main()
