#!/usr/bin/env python3
"""Writes the splitter bar cursors, 32 x 32, black outline on white, hot spot 15, 15:
split_we.cur (28549, two upright strokes with arrows left and right, for a bar that moves
sideways) and split_ns.cur (28551, the same turned a quarter, for a bar that moves up and down)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "art"))
from cur_file import write_cursor  # noqa: E402

C = 15


def we(x, y):
    bars = x in (C - 1, C + 1) and 6 <= y <= 24
    shaft = y == C and (4 <= x <= C - 3 or C + 3 <= x <= 26)
    left = 4 <= x <= 8 and abs(y - C) <= x - 4
    right = 22 <= x <= 26 and abs(y - C) <= 26 - x
    return bars or shaft or left or right


def ns(x, y):
    return we(y, x)


for name, shape in (("split_we.cur", we), ("split_ns.cur", ns)):
    write_cursor(name, shape)
