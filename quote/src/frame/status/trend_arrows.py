#!/usr/bin/env python3
"""Writes trend_arrows.bmp, the status line's arrow strip (bitmap 10043): six 6 x 6 arrows
side by side on black, by trend code 1..6: 1 up red, 2 down green, 3 level white, 4 down
yellow, 5 up yellow, 6 level grey."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "art"))
from bmp_file import write_rgb_of  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
UP = ["..##..", ".####.", "######", "..##..", "..##..", "..##.."]
DOWN = list(reversed(UP))
LEVEL = ["......", "....#.", "######", "######", "....#.", "......"]
ARROWS = [(UP, (255, 40, 40)), (DOWN, (40, 230, 40)), (LEVEL, (240, 240, 240)),
          (DOWN, (250, 210, 40)), (UP, (250, 210, 40)), (LEVEL, (150, 150, 150))]


def pixel(x, y):
    shape, colour = ARROWS[x // 6]
    return colour if shape[y][x % 6] == "#" else (0, 0, 0)


if __name__ == "__main__":
    write_rgb_of(os.path.join(HERE, "trend_arrows.bmp"), 36, 6, pixel)
