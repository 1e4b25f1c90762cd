#!/usr/bin/env python3
"""Writes the page view's drawing-tool cursors, 32 x 32, black outline on white:
view_pick.cur (28558, a cross with a small box at its centre, hot spot 15, 15),
view_line.cur (28552, a cross with a slanted stroke to the lower right, hot spot 15, 15)
and view_arrow.cur (28557, a cross with an upward arrow head beside it, hot spot 15, 15)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "art"))
from cur_file import write_cursor  # noqa: E402

C = 15


def cross(x, y):
    return (x == C and 4 <= y <= 26) or (y == C and 4 <= x <= 26)


def pick(x, y):
    return cross(x, y) or (max(abs(x - C), abs(y - C)) == 3)


def line(x, y):
    return cross(x, y) or (x - C == y - C and 18 <= x <= 29)


def arrow(x, y):
    head = 20 <= y <= 26 and abs(x - 25) <= (y - 20) // 2
    shaft = x == 25 and 20 <= y <= 30
    return cross(x, y) or head or shaft


for name, shape in (("view_pick.cur", pick), ("view_line.cur", line), ("view_arrow.cur", arrow)):
    write_cursor(name, shape)
