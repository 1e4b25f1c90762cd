"""Draws find.avi, the find dialog's searching clip: a magnifying glass circling over a page
of text, eight 32 x 32 frames 100 ms apart on the dialog's grey."""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "tools", "art"))
from avi_file import write_avi  # noqa: E402

SIZE, FRAMES = 32, 8
FACE = (212, 208, 200)  # the dialog's face colour
PAGE, LINE, EDGE = (255, 255, 255), (120, 120, 140), (90, 90, 90)
LENS, RIM, HANDLE = (200, 225, 255), (30, 60, 150), (120, 70, 20)


def page(x, y):
    if 6 <= x <= 21 and 3 <= y <= 28:
        if x in (6, 21) or y in (3, 28):
            return EDGE
        if y % 4 == 1 and 8 <= x <= 19 and y < 27:
            return LINE
        return PAGE
    return FACE


def pixel(f, x, y):
    a = 2 * math.pi * f / FRAMES
    cx, cy = 15 + 5 * math.cos(a), 14 + 5 * math.sin(a)
    d = math.hypot(x - cx, y - cy)
    if d <= 4.2:  # the lens tints what lies under it
        r, g, b = page(x, y)
        return ((r + LENS[0]) // 2, (g + LENS[1]) // 2, (b + LENS[2]) // 2)
    if d <= 6.0:
        return RIM
    # the handle, from the rim down to the right
    t = ((x - cx) + (y - cy)) / 2
    off = abs((x - cx) - (y - cy)) / math.sqrt(2)
    if 4.2 < t <= 10 and off <= 1.3:
        return HANDLE
    return page(x, y)


write_avi(os.path.join(HERE, "find.avi"), SIZE, SIZE, FRAMES, 100, pixel)
