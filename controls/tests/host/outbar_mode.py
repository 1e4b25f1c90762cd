#!/usr/bin/env python3
"""Writes the outlook bar's mode buttons a host carries: outbar_maximize.bmp (28619, shown
while every folder header is up) and outbar_restore.bmp (28618, while only the selected
folder's header is). 21 x 21 each, drawn at a header's right edge; the 14 x 14 button sits
at x 0-13, y 5-18, and the rest is the clear colour (214, 211, 206)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "art"))
from bmp_file import write_rgb  # noqa: E402

W, H = 21, 21
CLEAR, FACE, LIGHT, DARK, INK = (214, 211, 206), (236, 233, 216), (255, 255, 255), (128, 128, 128), (0, 0, 0)
BX, BY, BS = 0, 5, 14

MAXIMIZE = [
    "..........",
    "XXXXXXXXXX",
    "XXXXXXXXXX",
    "X........X",
    "X........X",
    "X........X",
    "X........X",
    "X........X",
    "XXXXXXXXXX",
    "..........",
]
RESTORE = [
    "...XXXXXXX",
    "...XXXXXXX",
    "...X.....X",
    "XXXXXXX..X",
    "XXXXXXX..X",
    "X.....XXXX",
    "X.....X...",
    "X.....X...",
    "XXXXXXX...",
    "..........",
]


def pixel(mark, x, y):
    if not (BX <= x < BX + BS and BY <= y < BY + BS):
        return CLEAR
    u, v = x - BX, y - BY
    if u == 0 or v == 0:
        return LIGHT if u != BS - 1 and v != BS - 1 else DARK
    if u == BS - 1 or v == BS - 1:
        return DARK
    gx, gy = u - 2, v - 2
    if 0 <= gx < 10 and 0 <= gy < 10 and mark[gy][gx] == "X":
        return INK
    return FACE


def write(name, mark):
    write_rgb(name, [[pixel(mark, x, y) for x in range(W)] for y in range(H)])


write("outbar_maximize.bmp", MAXIMIZE)
write("outbar_restore.bmp", RESTORE)
