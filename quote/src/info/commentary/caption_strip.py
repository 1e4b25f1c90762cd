#!/usr/bin/env python3
"""Writes caption_strip.bmp, the commentary window's caption strip (bitmap 313): 8 x 20, a
darker blue than the window's body at the top shading into it, with a light rule at the
bottom; the window stretches it over its width."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "art"))
from bmp_file import write_rgb_of  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
TOP, BODY = (28, 60, 150), (92, 138, 229)  # the body is the window's RGB(92,138,229)


def pixel(_x, y):
    if y == 19:
        return (200, 214, 240)
    t = y / 18.0
    return tuple(int(TOP[i] + (BODY[i] - TOP[i]) * t) for i in range(3))


if __name__ == "__main__":
    write_rgb_of(os.path.join(HERE, "caption_strip.bmp"), 8, 20, pixel)
