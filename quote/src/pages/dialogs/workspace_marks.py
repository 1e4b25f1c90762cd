#!/usr/bin/env python3
"""Writes workspace_marks.bmp (10195), the workspace manager's two 16-pixel list marks on
the grey its image list takes as clear: a group (a blue window of two panes with a title
bar: one workspace of pages) and a page (a white sheet with its lines of figures)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "art"))
from bmp_file import write_16  # noqa: E402

PALETTE = [
    (192, 192, 192),  # 0 clear
    (0, 0, 0),        # 1 outline
    (0, 0, 128),      # 2 title bar
    (255, 255, 255),  # 3 paper
    (128, 128, 128),  # 4 lines
    (0, 128, 255),    # 5 pane
    (255, 0, 0),      # 6 rise
    (0, 160, 0),      # 7 fall
]


def group(x, y):
    if not (1 <= x <= 14 and 2 <= y <= 13):
        return 0
    if x in (1, 14) or y in (2, 13):
        return 1
    if y <= 4:
        return 2
    if x == 7 or x == 8:
        return 1
    return 5 if (x + y) % 5 else 3


def page(x, y):
    if not (3 <= x <= 12 and 1 <= y <= 14):
        return 0
    if x in (3, 12) or y in (1, 14):
        return 1
    if y in (4, 7, 10) and 5 <= x <= 10:
        return 6 if y == 7 else 7 if y == 10 else 4
    return 3


def main():
    rows = [[group(x, y) for x in range(16)] + [page(x, y) for x in range(16)] for y in range(16)]
    write_16(os.path.join(os.path.dirname(os.path.abspath(__file__)), "workspace_marks.bmp"), rows, PALETTE)


if __name__ == "__main__":
    main()
