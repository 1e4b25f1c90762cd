#!/usr/bin/env python3
"""Writes browser_toolbar.bmp, the information browser's tool bar (bitmap 10125): four
16 x 16 images in button order, commands 32881, 32882, 32884 and 32885: a star added to
the favourites, a disk to save the shown text, a bin to clear the favourites, a lens to
search the information."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "tools", "art"))
from pixel_canvas import Canvas  # noqa: E402
from pixel_canvas import write_strip  # noqa: E402

FACE = (192, 192, 192)
INK = (0, 0, 0)
GOLD = (230, 170, 0)
BLUE = (0, 64, 160)
GREY = (96, 96, 96)
WHITE = (255, 255, 255)
RED = (200, 0, 0)


def favourite(c):
    c.poly([(8, 1), (10, 6), (15, 6), (11, 9), (13, 14), (8, 11), (3, 14), (5, 9), (1, 6), (6, 6), (8, 1)], GOLD)
    c.fill(7, 5, 9, 10, GOLD)
    c.fill(5, 7, 11, 8, GOLD)
    c.line(12, 11, 12, 15, RED)
    c.line(10, 13, 14, 13, RED)


def save(c):
    c.box(1, 1, 14, 14, INK)
    c.fill(2, 2, 13, 13, BLUE)
    c.fill(4, 2, 11, 6, WHITE)
    c.fill(4, 9, 11, 13, GREY)
    c.dot(9, 3, INK)


def clear(c):
    c.line(3, 3, 12, 3, INK)
    c.line(6, 1, 9, 1, INK)
    c.box(4, 4, 11, 14, INK)
    for x in (6, 8, 10):
        c.line(x, 6, x, 12, GREY)


def find(c):
    c.arc(6, 6, 4, 0, 360, INK)
    c.disc(6, 6, 3, WHITE)
    c.line(9, 9, 14, 14, INK)
    c.line(10, 9, 14, 13, INK)


def draw(picture):
    c = Canvas(16, 16, FACE)
    picture(c)
    return c


if __name__ == "__main__":
    write_strip(os.path.join(HERE, "browser_toolbar.bmp"), [draw(x) for x in (favourite, save, clear, find)])
