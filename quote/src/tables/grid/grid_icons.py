#!/usr/bin/env python3
"""Writes grid_icons.bmp (10215): the two 16 x 16 buttons of the quote tables' chart column
side by side on the dark table background. Left, the technical-analysis chart: three
candles, red rising and green falling. Right, the intraday chart: a framed yellow price
line over a dotted previous-close line."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "art"))
from bmp_file import write_rgb_of  # noqa: E402

BACK = (0, 0, 0)
RED = (255, 60, 60)
GREEN = (0, 200, 80)
FRAME = (128, 128, 128)
YELLOW = (255, 220, 0)
WHITE = (220, 220, 220)

# Candles: (centre x, wick top, body top, body bottom, wick bottom, colour).
CANDLES = [(3, 4, 6, 11, 13, RED), (8, 2, 4, 8, 10, GREEN), (13, 3, 5, 12, 14, RED)]
# The intraday line: y for each x from 2 to 13.
LINE = [10, 9, 9, 7, 8, 6, 5, 6, 4, 5, 3, 4]


def candles(x, y):
    for cx, wt, bt, bb, wb, colour in CANDLES:
        if abs(x - cx) <= 1 and bt <= y <= bb:
            return colour
        if x == cx and wt <= y <= wb:
            return colour
    return BACK


def intraday(x, y):
    if x in (0, 15) or y in (0, 15):
        return FRAME
    if 2 <= x <= 13 and y == LINE[x - 2]:
        return YELLOW
    if y == 8 and x % 2 == 1:
        return WHITE
    return BACK


def pixel(x, y):
    return candles(x, y) if x < 16 else intraday(x - 16, y)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    write_rgb_of(os.path.join(here, "grid_icons.bmp"), 32, 16, pixel)
