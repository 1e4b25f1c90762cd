#!/usr/bin/env python3
"""Writes drag_formula_out.cur (28548): the arrow carrying a formula sheet, shown while a
formula dragged out of a formula tree is outside it, where a release hands it to the window
below. The sheet shows a curve over two text lines; the hot spot is the arrow's tip, 1, 1."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "art"))
from cur_file import write_cursor  # noqa: E402

SHEET = (11, 28, 13, 28)  # left, right, top, bottom


def arrow(x, y):
    if 1 <= y <= 13 and 1 <= x <= 1 + (y - 1) * 7 // 12:
        return True
    return 10 <= y <= 17 and 4 + (y - 10) // 2 <= x <= 5 + (y - 10) // 2


def sheet(x, y):
    left, right, top, bottom = SHEET
    if not (left <= x <= right and top <= y <= bottom):
        return False
    if x in (left, right) or y in (top, bottom):
        return True
    # A rising curve, one pixel a column, then the text lines below it.
    curve = {14: 21, 15: 20, 16: 19, 17: 19, 18: 18, 19: 17, 20: 17, 21: 16, 22: 16, 23: 17, 24: 18, 25: 18}
    if curve.get(x) == y:
        return True
    return y in (24, 26) and left + 3 <= x <= right - 3 - (3 if y == 26 else 0)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    write_cursor(os.path.join(here, "..", "drag_formula_out.cur"), lambda x, y: arrow(x, y) or sheet(x, y), (1, 1))
