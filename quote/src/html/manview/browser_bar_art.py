#!/usr/bin/env python3
"""Writes the browser page's pictures: browser_bar.bmp (tool bar 7111, 16 x 15 on the button
face, by button: 0 page menu, 1 back, 2 forward, 3 stop, 4 refresh, 5 favourites, 6 add to
favourites, 7 go, 8 the address box's slot) and address_icon.bmp (bitmap 10113, one 16 x 16
page picture on the mask colour (128, 128, 0) for the address box)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "art"))
from pixel_canvas import Canvas, write_strip  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
FACE = (192, 192, 192)
MASK = (128, 128, 0)
INK = (0, 0, 0)
GREEN = (0, 140, 40)
RED = (210, 0, 0)
BLUE = (0, 70, 200)
YELLOW = (240, 200, 0)
PAPER = (255, 255, 240)


def pic():
    return Canvas(16, 15, FACE)


def menu(c):
    for y in (3, 7, 11):
        c.fill(3, y, 12, y + 1, INK)


def back(c):
    c.poly([(2, 7), (8, 2), (8, 5), (13, 5), (13, 9), (8, 9), (8, 12)], GREEN)


def forward(c):
    c.poly([(13, 7), (7, 2), (7, 5), (2, 5), (2, 9), (7, 9), (7, 12)], GREEN)


def stop(c):
    c.disc(7, 7, 6, RED)
    c.line(5, 5, 10, 10, PAPER)
    c.line(10, 5, 5, 10, PAPER)


def refresh(c):
    c.arc(7, 7, 5, 30, 330, BLUE)
    c.arc(7, 7, 4, 30, 330, BLUE)
    c.poly([(10, 1), (13, 5), (9, 5)], BLUE)


def favourites(c):
    c.poly([(7, 1), (9, 5), (14, 6), (10, 9), (11, 14), (7, 11), (3, 14), (4, 9), (0, 6), (5, 5)], YELLOW)


def add_favourite(c):
    favourites(c)
    c.fill(11, 9, 15, 10, GREEN)
    c.fill(12, 8, 13, 12, GREEN)


def go(c):
    c.poly([(3, 3), (12, 7), (3, 11)], GREEN)


def slot(c):
    pass  # the address box covers it


def page_icon():
    c = Canvas(16, 16, MASK)
    c.fill(3, 1, 12, 14, PAPER)
    c.box(3, 1, 12, 14, INK)
    for y in (4, 7, 10):
        c.line(5, y, 10, y, BLUE)
    return c


def main():
    pics = []
    for draw in (menu, back, forward, stop, refresh, favourites, add_favourite, go, slot):
        c = pic()
        draw(c)
        pics.append(c)
    write_strip(os.path.join(HERE, "browser_bar.bmp"), pics)
    write_strip(os.path.join(HERE, "address_icon.bmp"), [page_icon()])


if __name__ == "__main__":
    main()
