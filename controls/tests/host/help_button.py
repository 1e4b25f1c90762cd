#!/usr/bin/env python3
"""Writes help_button.bmp: the caption help button a host carries for the dialog base, one
16 x 14 image of a question mark on a raised face, teal (0, 128, 128) where it is clear."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "art"))
from bmp_file import write_rgb  # noqa: E402

W, H = 16, 14
CLEAR, FACE, LIGHT, DARK, INK = (0, 128, 128), (192, 192, 192), (255, 255, 255), (128, 128, 128), (0, 0, 0)
MARK = [
    "................",
    "................",
    "......XXXX......",
    ".....XX..XX.....",
    ".........XX.....",
    "........XX......",
    ".......XX.......",
    ".......XX.......",
    "................",
    ".......XX.......",
    ".......XX.......",
    "................",
    "................",
    "................",
]


def pixel(x, y):
    if x == 0 or y == 0 or x == W - 1 or y == H - 1:
        return LIGHT if (x == 0 or y == 0) and x != W - 1 and y != H - 1 else DARK
    return INK if MARK[y][x] == "X" else FACE


def main():
    write_rgb("help_button.bmp", [[pixel(x, y) for x in range(W)] for y in range(H)])


if __name__ == "__main__":
    main()
