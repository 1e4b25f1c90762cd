#!/usr/bin/env python3
"""Writes manage_toolbar.bmp, the maintenance dialog's tool bar (bitmap 10225): three
31 x 16 images in button order, commands 33178, 33179 and 33180: one page crossed out
(delete the selected entries), a stack of pages crossed out (delete them all), a disk
(save the shown text)."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "tools", "art"))
from pixel_canvas import Canvas  # noqa: E402
from pixel_canvas import write_strip  # noqa: E402

FACE = (192, 192, 192)
INK = (0, 0, 0)
RED = (200, 0, 0)
BLUE = (0, 64, 160)
GREY = (96, 96, 96)
WHITE = (255, 255, 255)


def page(c, x, y):
    c.fill(x, y, x + 9, y + 12, WHITE)
    c.box(x, y, x + 9, y + 12, INK)
    for row in (y + 3, y + 6, y + 9):
        c.line(x + 2, row, x + 7, row, GREY)


def cross(c, x, y):
    c.line(x, y, x + 8, y + 8, RED)
    c.line(x + 1, y, x + 9, y + 8, RED)
    c.line(x + 8, y, x, y + 8, RED)
    c.line(x + 9, y, x + 1, y + 8, RED)


def delete_one(c):
    page(c, 10, 1)
    cross(c, 16, 6)


def delete_all(c):
    page(c, 7, 1)
    page(c, 10, 2)
    page(c, 13, 3)
    cross(c, 18, 6)


def save(c):
    c.box(8, 1, 21, 14, INK)
    c.fill(9, 2, 20, 13, BLUE)
    c.fill(11, 2, 18, 6, WHITE)
    c.fill(11, 9, 18, 13, GREY)


def draw(picture):
    c = Canvas(31, 16, FACE)
    picture(c)
    return c


if __name__ == "__main__":
    write_strip(os.path.join(HERE, "manage_toolbar.bmp"), [draw(x) for x in (delete_one, delete_all, save)])
