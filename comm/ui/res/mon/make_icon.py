#!/usr/bin/env python3
"""Draws the library's icon 128 (comm.ico, 32x32 and 16x16): a light tile with the
monitor's two colours, a red arrow going up (sent) and a blue arrow coming down
(received), over a dark base line."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "art"))
from bmp_file import write_ico_of  # noqa: E402

SEND = (240, 0, 0)
RECV = (0, 0, 213)
TILE_TOP = (236, 242, 250)
TILE_BOTTOM = (196, 210, 232)
EDGE = (70, 90, 130)


def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def in_arrow(x, y, cx, top, bottom, up):
    """A vertical arrow between top and bottom (units of a 32 grid), head at the top
    when up, else at the bottom."""
    head = 7.0
    if not (top <= y < bottom):
        return False
    dy = (y - top) if up else (bottom - 1 - y)
    if dy < head:
        return abs(x - cx) <= dy * 0.75 + 0.5
    return abs(x - cx) <= 1.5


def pixel(x, y, s):
    u = s / 32.0
    gx, gy = (x + 0.5) / u, (y + 0.5) / u
    r = 5.0
    cx, cy = min(max(gx, r), 32 - r), min(max(gy, r), 32 - r)
    d2 = (gx - cx) ** 2 + (gy - cy) ** 2
    if d2 > r * r:
        return (0, 0, 0, 0)
    if d2 > (r - 1.2) ** 2 or gx < 1.2 or gy < 1.2 or gx > 30.8 or gy > 30.8:
        return EDGE + (255,)
    if in_arrow(gx, gy, 11.0, 5.0, 24.0, True):
        return SEND + (255,)
    if in_arrow(gx, gy, 21.0, 5.0, 24.0, False):
        return RECV + (255,)
    if 26.0 <= gy < 28.0 and 6.0 <= gx < 26.0:
        return EDGE + (255,)
    return lerp(TILE_TOP, TILE_BOTTOM, gy / 32.0) + (255,)


if __name__ == '__main__':
    write_ico_of('comm.ico', [32, 16], pixel)
