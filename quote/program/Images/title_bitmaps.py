#!/usr/bin/env python3
"""Writes the chart title strip's pictures, 24-bit:
title_Chart.bmp (8 x 20, the strip's background: a vertical shade from near white at the
top to a light steel grey at the bottom, every row one colour so that a stretch keeps the
rows; light, so that the chart settings' red title and blue second text read on it),
title_Chart_Max.bmp (14 x 14, the maximise button: one box with a two-pixel top bar) and
title_Chart_Normal.bmp (14 x 14, the restore button: two overlapping boxes), both boxes
black on a light grey face."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "art"))
from bmp_file import write_rgb_of  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
FACE = (200, 200, 200)
INK = (0, 0, 0)


def shade(x, y):
    t = y / 19
    top, bottom = (248, 249, 251), (226, 230, 236)
    return tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))


def box(x, y, l, t, r, b):
    """On the outline of the box (l, t)-(r, b), its top two rows thick."""
    if not (l <= x <= r and t <= y <= b):
        return False
    return x in (l, r) or y in (t, t + 1, b)


def maximise(x, y):
    return INK if box(x, y, 2, 2, 11, 11) else FACE


def restore(x, y):
    front = box(x, y, 2, 5, 8, 11)
    # The front box hides the back one where they overlap.
    back = box(x, y, 5, 2, 11, 8) and not (2 <= x <= 8 and 5 <= y <= 11)
    return INK if front or back else FACE


write_rgb_of(os.path.join(HERE, "title_Chart.bmp"), 8, 20, shade)
write_rgb_of(os.path.join(HERE, "title_Chart_Max.bmp"), 14, 14, maximise)
write_rgb_of(os.path.join(HERE, "title_Chart_Normal.bmp"), 14, 14, restore)
