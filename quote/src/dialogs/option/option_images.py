#!/usr/bin/env python3
"""Writes option_images.bmp (102): the option report list's images, 8 x 8 each on the
magenta mask: a red up arrow (price up), a green down arrow (price down), a blue dot
(at the money) and a grey dash (no trade)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "art"))
from bmp_file import write_rgb_of  # noqa: E402

MASK = (255, 0, 255)
RED = (220, 30, 30)
GREEN = (0, 160, 60)
BLUE = (30, 60, 220)
GREY = (128, 128, 128)


def up(x, y):
    return RED if 1 <= y <= 6 and abs(x - 3.5) <= (y - 0.5) / 2 + 0.01 else MASK


def down(x, y):
    return GREEN if 1 <= y <= 6 and abs(x - 3.5) <= (6.5 - y) / 2 + 0.01 else MASK


def dot(x, y):
    return BLUE if (x - 3.5) ** 2 + (y - 3.5) ** 2 <= 6.5 else MASK


def dash(x, y):
    return GREY if 3 <= y <= 4 and 1 <= x <= 6 else MASK


IMAGES = [up, down, dot, dash]


def pixel(x, y):
    return IMAGES[x // 8](x % 8, y)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    write_rgb_of(os.path.join(here, "option_images.bmp"), 8 * len(IMAGES), 8, pixel)
