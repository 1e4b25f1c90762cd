#!/usr/bin/env python3
"""Writes the cursors of a stock dragged out of a quote table: drag_stock_in.cur (28542, the
arrow carrying a row card, while the pointer is over the table) and drag_stock_out.cur
(28543, the card with a plus, where a release hands the stock to the page below). Both
have their hot spot at the arrow's tip, 0, 0."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "art"))
from cur_file import write_cursor  # noqa: E402

HOT = (1, 1)
CARD = (12, 27, 15, 26)  # left, right, top, bottom


def arrow(x, y):
    # The head: a wedge down from the tip; the tail: a short slanted bar.
    if 1 <= y <= 13 and 1 <= x <= 1 + (y - 1) * 7 // 12:
        return True
    return 10 <= y <= 17 and 4 + (y - 10) // 2 <= x <= 5 + (y - 10) // 2


def card_edge(x, y):
    left, right, top, bottom = CARD
    inside = left <= x <= right and top <= y <= bottom
    return inside and (x in (left, right) or y in (top, bottom))


def carried(x, y):
    """Over the table: the card shows a row's two lines of text."""
    left, right, _, _ = CARD
    lines = y in (19, 22) and left + 3 <= x <= right - 3
    return arrow(x, y) or card_edge(x, y) or lines


def dropping(x, y):
    """Outside: the card with a plus, the stock goes to the page."""
    left, right, top, bottom = CARD
    cx, cy = (left + right) // 2, (top + bottom) // 2
    plus = (cy - 1 <= y <= cy and left + 4 <= x <= right - 4) or (cx - 1 <= x <= cx and top + 3 <= y <= bottom - 3)
    return arrow(x, y) or card_edge(x, y) or plus


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    write_cursor(os.path.join(here, "drag_stock_in.cur"), carried, HOT)
    write_cursor(os.path.join(here, "drag_stock_out.cur"), dropping, HOT)
