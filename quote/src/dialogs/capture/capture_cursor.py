#!/usr/bin/env python3
"""Writes capture.cur, cursor 135 of the screen capture: a thin cross with a gap at its
centre, so the pixel under the hot spot stays visible, black with a white edge."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "art"))
from cur_file import write_cursor  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
C = 15


def cross(x, y):
    if not (0 <= x < 32 and 0 <= y < 32):
        return False
    along_x = y == C and 3 <= x <= 27 and abs(x - C) >= 3
    along_y = x == C and 3 <= y <= 27 and abs(y - C) >= 3
    return along_x or along_y


if __name__ == "__main__":
    write_cursor(os.path.join(HERE, "capture.cur"), cross, hot=(C, C))
