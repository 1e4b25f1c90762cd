#!/usr/bin/env python3
"""Writes alarm_images.bmp, bitmap 7107 of the alert windows: four 16 x 16 images on white,
the colour their image list masks: 0 an alert switched on (a bell with a green mark), 1 an
alert switched off (a grey bell), 2 a fired alert seen (a grey flag), 3 a fired alert not
seen yet (a red flag).

Run it in this folder; it needs nothing beyond the standard library."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "art"))
from bmp_file import write_rgb_of  # noqa: E402

S = 16
WHITE = (255, 255, 255)


def bell(x, y, body, mark):
    # Dome and flared rim, a clapper below, a mark in the top right corner.
    if mark and 11 <= x <= 14 and 1 <= y <= 4:
        return mark
    if 3 <= y <= 11:
        half = 2 + (y - 3) // 2 if y < 10 else 6
        if abs(x - 7.5) <= half:
            return body
    if y == 12 and 1 <= x <= 14:
        return body
    if y == 13 and 6 <= x <= 9:
        return (64, 64, 64)
    if y == 2 and 7 <= x <= 8:
        return body
    return WHITE


def flag(x, y, cloth):
    if x == 3 and 1 <= y <= 14:
        return (64, 64, 64)
    if 4 <= x <= 13 and 2 <= y <= 8 and x - 4 <= 9 - abs(y - 5):
        return cloth
    return WHITE


def pixel(x, y):
    i, x = divmod(x, S)
    if i == 0:
        return bell(x, y, (224, 176, 32), (0, 160, 0))
    if i == 1:
        return bell(x, y, (150, 150, 150), None)
    if i == 2:
        return flag(x, y, (150, 150, 150))
    return flag(x, y, (220, 30, 30))


if __name__ == "__main__":
    write_rgb_of("alarm_images.bmp", 4 * S, S, pixel)
