#!/usr/bin/env python3
"""Writes the grid's drag pictures, which the first grid loads with its shared resources:
drag_hand.cur (28541, the hand: a black hand with a white edge, the index finger up and the
hot spot at its tip, 11, 2) and grid_drag.bmp (28597, 16 x 16: a heading cell lifted out
of its row, red as the drag window paints it, with a white arrow left and right for the
column's move).

The hand is the program's one cursor 28541; other windows take it too, so it is named in
app/Quoteboard.rc beside the program's other cursors."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "art"))
from bmp_file import write_rgb_of  # noqa: E402
from cur_file import write_cursor  # noqa: E402

HOT = (11, 2)

# Fingers as (left, right, top, bottom); a free column between them shows as a white line.
FINGERS = [(10, 12, 3, 18), (14, 16, 10, 18), (18, 20, 11, 18), (22, 24, 13, 19)]


def hand(x, y):
    for left, right, top, bottom in FINGERS:
        if left <= x <= right and top <= y <= bottom:
            return True
    # Round finger tips: the top row narrowed to the middle pixel.
    if any(x == (l + r) // 2 and y == t - 1 for l, r, t, _ in FINGERS):
        return True
    # The palm, narrowing towards the wrist.
    if 19 <= y <= 26 and 10 + max(0, y - 24) <= x <= 24 - max(0, y - 23):
        return True
    if 27 <= y <= 29 and 13 <= x <= 21:
        return True
    # The thumb, laid against the palm from the lower left.
    if 15 <= y <= 22 and 5 + (y - 15) // 2 <= x <= 7 + (y - 15) // 2:
        return True
    return False


RED = (192, 0, 0)
EDGE = (255, 128, 128)
WHITE = (255, 255, 255)
BACK = (0, 0, 0)


def drag_cell(x, y):
    if not (1 <= y <= 13 and 0 <= x <= 15):
        return BACK
    shaft = y == 7 and 3 <= x <= 12
    left_head = 2 <= x <= 5 and abs(y - 7) <= x - 2
    right_head = 10 <= x <= 13 and abs(y - 7) <= 13 - x
    if shaft or left_head or right_head:
        return WHITE
    if y in (1, 13) or x in (0, 15):
        return EDGE
    return RED


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    write_cursor(os.path.join(here, "drag_hand.cur"), hand, HOT)
    write_rgb_of(os.path.join(here, "grid_drag.bmp"), 16, 16, drag_cell)
