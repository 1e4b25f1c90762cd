"""Draws the keyboard finder's caption buttons, 13 x 13 on the face grey (which the button
loads as the system's face colour): 28595 the pin lying down (not pinned), 28594 the pin
pushed in (pinned), 140 the close cross."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "tools", "art"))
from bmp_file import write_rgb_of  # noqa: E402

FACE, INK, LIGHT = (192, 192, 192), (0, 0, 0), (255, 255, 255)


def pin_loose(x, y):
    # head on the right (a hollow box), needle pointing left
    if 7 <= x <= 11 and 3 <= y <= 9:
        if x in (7, 11) or y in (3, 9):
            return INK
        return LIGHT if x == 8 else FACE
    if x == 6 and 2 <= y <= 10:
        return INK  # the collar
    if 1 <= x <= 5 and y == 6:
        return INK  # the needle
    return FACE


def pin_pushed(x, y):
    # seen from above the needle stands in the board: head on top, needle pointing down
    if 3 <= x <= 9 and 1 <= y <= 5:
        if x in (3, 9) or y in (1, 5):
            return INK
        return LIGHT if y == 2 else FACE
    if y == 6 and 2 <= x <= 10:
        return INK
    if x == 6 and 7 <= y <= 11:
        return INK
    return FACE


def cross(x, y):
    if 2 <= x <= 10 and 2 <= y <= 10 and (abs(x - y) <= 0 or abs(x + y - 12) <= 0 or
                                           x - y == 1 or x + y - 12 == 1):
        return INK
    return FACE


write_rgb_of(os.path.join(HERE, "pin_loose.bmp"), 13, 13, pin_loose)
write_rgb_of(os.path.join(HERE, "pin_pushed.bmp"), 13, 13, pin_pushed)
write_rgb_of(os.path.join(HERE, "close.bmp"), 13, 13, cross)
