#!/usr/bin/env python3
"""Writes help_toolbar_hot.bmp (bitmap 101) and help_toolbar.bmp (bitmap 102) of htmlhelp.rc.

Five 20 x 20 images side by side (100 x 20) in the order of the help toolbar's buttons:
Home, Back, Forward, Print, Close. 4 bits per pixel over the standard 16-colour palette,
magenta drawn transparent. The normal strip is in quiet colours, the hot strip in bright
ones; the shapes are drawn below, so edit them here and run this script again.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "art"))
from bmp_file import write_16  # noqa: E402

W = H = 20
PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
           (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
           (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, MAROON, GREEN, OLIVE, NAVY, TEAL, SILVER, GRAY, RED, LIME, YELLOW, BLUE, MAGENTA, WHITE = (
    0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 15)


def blank():
    return [[MAGENTA] * W for _ in range(H)]


def fill(img, x0, y0, x1, y1, c):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            img[y][x] = c


def home(body, roof):
    img = blank()
    for i in range(9):  # the roof: a triangle over the house
        fill(img, 9 - i, 2 + i, 10 + i, 2 + i, roof)
    fill(img, 4, 11, 15, 17, body)
    fill(img, 8, 13, 11, 17, BLACK)  # the door
    fill(img, 4, 18, 15, 18, BLACK)
    return img


def arrow(c, left):
    img = blank()
    for i in range(7):  # the head
        x = 3 + i if left else 16 - i
        fill(img, x, 10 - i, x, 9 + i, c)
    x0, x1 = (10, 16) if left else (3, 9)
    fill(img, x0, 7, x1, 12, c)
    return img


def printer(body, paper):
    img = blank()
    fill(img, 6, 2, 13, 8, paper)
    fill(img, 2, 8, 17, 14, body)
    fill(img, 2, 14, 17, 14, BLACK)
    fill(img, 6, 12, 13, 17, paper)
    fill(img, 7, 14, 12, 14, GRAY)
    fill(img, 15, 10, 16, 10, LIME)
    return img


def close(c):
    img = blank()
    for i in range(12):
        for d in (0, 1):
            img[4 + i][4 + i + d - (1 if i + d > 11 else 0)] = c
            img[4 + i][15 - i - d + (1 if i + d > 11 else 0)] = c
    return img


def strip(images):
    rows = []
    for y in range(H):
        rows.append([p for img in images for p in img[y]])
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    normal = [home(SILVER, MAROON), arrow(TEAL, True), arrow(TEAL, False), printer(SILVER, WHITE), close(MAROON)]
    hot = [home(YELLOW, RED), arrow(GREEN, True), arrow(GREEN, False), printer(WHITE, WHITE), close(RED)]
    write_16(os.path.join(here, "help_toolbar.bmp"), strip(normal), PALETTE)
    write_16(os.path.join(here, "help_toolbar_hot.bmp"), strip(hot), PALETTE)


if __name__ == "__main__":
    main()
