#!/usr/bin/env python3
"""Writes the side-panel tables' cursor, table_cell.cur (28550), 32 x 32, black outline on
white: an upward arrow whose tip is the hot spot (0, 0), with a small two-by-two grid of
cells below and to the right of it."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "art"))
from cur_file import write_cursor  # noqa: E402


def cell(x, y):
    arrow = x <= 10 and y <= 16 and x <= y and (y <= 12 or x <= 16 - y)
    stem = 3 <= x <= 5 and 12 <= y <= 18
    grid = 14 <= x <= 28 and 16 <= y <= 30 and (x in (14, 21, 28) or y in (16, 23, 30))
    return arrow or stem or grid


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "table_cell.cur"
    write_cursor(out, cell, hot=(0, 0))
