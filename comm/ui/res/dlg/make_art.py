#!/usr/bin/env python3
"""Draws the pictures of the proxy list and the dial-up dialogs.

dial.ico (icon 104): a telephone before a globe. dial0.ico .. dial3.ico (icons 100-103): the
dialling animation, a computer and a telephone with the signal running between them.
proxy_marks.bmp (bitmap 11003): the 16x16 mark of the default proxy on white, the list's
transparent colour. Run from this folder; the outputs are committed beside it. Pure
Python: each picture is a function of the pixel position.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "art"))
from bmp_file import write_ico_of, write_rgb_of  # noqa: E402

CLEAR = (0, 0, 0, 0)


def blend(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def in_box(x, y, l, t, r, b):
    return l <= x < r and t <= y < b


def phone(x, y, u, ox, oy):
    """A desk telephone, its body from (ox, oy) in units of u; None outside it."""
    px, py = (x + 0.5 - ox) / u, (y + 0.5 - oy) / u
    # Handset: a bar with two ear pieces on top.
    if in_box(px, py, 1, 0, 13, 2.2) or in_box(px, py, 0, 0.5, 3, 4) or in_box(px, py, 11, 0.5, 14, 4):
        return (30, 30, 34)
    # Body: a trapezoid.
    if 4 <= py < 12:
        half = 4 + (py - 4) * 0.4
        if abs(px - 7) <= half:
            # Keypad: a 3x3 grid of light keys.
            kx, ky = px - 4.6, py - 6.2
            if 0 <= kx < 5 and 0 <= ky < 4.8 and (kx % 1.7) < 1.1 and (ky % 1.6) < 1.0:
                return (235, 235, 225)
            return (200, 40, 36) if py > 4.6 else (140, 24, 20)
    return None


def globe(x, y, cx, cy, r):
    d = math.hypot(x - cx, y - cy)
    if d > r:
        return None
    # Meridians and parallels over a blue sphere, lighter to the upper left.
    light = max(0.0, 1 - math.hypot(x - (cx - r * 0.4), y - (cy - r * 0.4)) / (r * 1.6))
    c = blend((20, 70, 160), (120, 180, 240), light)
    lat = (y - cy) / r
    lon = (x - cx) / max(1e-6, math.sqrt(max(1e-6, r * r - (y - cy) ** 2)))
    if abs((lat * 3) - round(lat * 3)) < 0.12 or abs((lon * 2) - round(lon * 2)) < 0.1:
        c = blend(c, (230, 240, 255), 0.6)
    if d > r - 1:
        c = (10, 40, 100)
    return c


def dial_icon(x, y, s):
    u = s / 32.0
    c = phone(x, y, 1.5 * u, 2 * u, 11 * u)
    if c:
        return c + (255,)
    c = globe(x + 0.5, y + 0.5, 21 * u, 11 * u, 10 * u)
    if c:
        return c + (255,)
    return CLEAR


def computer(x, y, u, ox, oy):
    px, py = (x + 0.5 - ox) / u, (y + 0.5 - oy) / u
    if in_box(px, py, 0, 0, 12, 9):
        if not in_box(px, py, 0.8, 0.8, 11.2, 8.2):
            return (70, 70, 80)
        if in_box(px, py, 1.8, 1.8, 10.2, 7.2):
            return blend((60, 140, 230), (10, 40, 110), py / 9)
        return (215, 215, 220)
    if in_box(px, py, 4.5, 9, 7.5, 10.5):
        return (110, 110, 118)
    if in_box(px, py, 2, 10.5, 10, 12):
        return (70, 70, 80)
    return None


def frame_icon(n):
    def pixel(x, y, s):
        u = s / 32.0
        c = computer(x, y, u, 1 * u, 2 * u)
        if c:
            return c + (255,)
        c = phone(x, y, 0.9 * u, 19 * u, 19.5 * u)
        if c:
            return c + (255,)
        # Four signal dots from the computer down to the telephone; frame n lights the
        # dots up to n, so the signal runs across as the frames go 0..3..0.
        for i in range(4):
            cx, cy = (8.6 + 2.9 * i) * u, (16.6 + 1.3 * i) * u
            if math.hypot(x + 0.5 - cx, y + 0.5 - cy) <= 1.45 * u:
                lit = i <= n
                return ((30, 190, 70) if lit else (110, 110, 110)) + (255,)
        return CLEAR
    return pixel


def mark_pixel(x, y, w, h):
    """A green tick in a round badge: the row of the default proxy."""
    cx, cy = 7.5, 7.5
    d = math.hypot(x - cx, y - cy)
    if d > 7.2:
        return (255, 255, 255)
    c = blend((60, 180, 70), (20, 110, 40), y / 15)
    # The tick: two strokes, (3.5, 8) to (6.5, 11) and (6.5, 11) to (12, 4.5).
    def near(ax, ay, bx, by):
        vx, vy = bx - ax, by - ay
        t = max(0, min(1, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
        return math.hypot(x - (ax + t * vx), y - (ay + t * vy)) < 1.2
    if near(3.5, 8, 6.5, 11) or near(6.5, 11, 12, 4.5):
        return (250, 250, 250)
    if d > 6.4:
        return (16, 90, 30)
    return c


if __name__ == '__main__':
    write_ico_of('dial.ico', [32, 16], dial_icon)
    for n in range(4):
        write_ico_of('dial%d.ico' % n, [32], frame_icon(n))
    write_rgb_of('proxy_marks.bmp', 16, 16, lambda x, y: mark_pixel(x, y, 16, 16))
