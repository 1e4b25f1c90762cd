#!/usr/bin/env python3
"""Writes draw_tool_buttons.bmp, the line-drawing bar's pictures (bitmap 28605): twenty
16 x 16 images on the button face (192, 192, 192), in button order: speed lines, Gann up and
down, segment, straight line, parallel lines, golden section, wave line, percentage lines,
linear regression, regression band, regression channel, cycle lines, Fibonacci lines, text,
rectangle, arc, half arc, up arrow, down arrow, delete all."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "art"))
from pixel_canvas import Canvas, write_strip  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
FACE = (192, 192, 192)
INK = (20, 20, 80)
RED = (210, 30, 30)
BLUE = (30, 70, 200)
GOLD = (190, 130, 0)
DOT = (20, 120, 40)


def picture():
    return Canvas(16, 16, FACE)


def speed_lines(c):
    for y in (2, 7, 11):
        c.line(1, 14, 14, y, INK)


def gann(c):
    for y in (1, 5, 10, 14):
        c.line(1, 8, 14, y, INK)
    c.disc(1, 8, 1, RED)


def segment(c):
    c.line(3, 12, 12, 3, INK)
    c.fill(2, 11, 4, 13, RED)
    c.fill(11, 2, 13, 4, RED)


def straight(c):
    c.line(0, 14, 15, 1, INK)


def parallel(c):
    c.line(1, 10, 10, 1, INK)
    c.line(5, 14, 14, 5, INK)


def golden(c):
    for y, col in ((2, INK), (6, GOLD), (9, GOLD), (13, INK)):
        c.line(1, y, 14, y, col)
    c.line(2, 13, 13, 2, RED, dash=1)


def wave(c):
    c.poly([(0, 12), (4, 4), (7, 10), (11, 2), (15, 9)], INK)


def percentage(c):
    for y in (2, 5, 8, 11, 14):
        c.line(1, y, 14, y, INK if y in (2, 14) else BLUE, dash=0 if y in (2, 14) else 1)


def regression(c):
    for x, y in ((2, 11), (4, 13), (5, 9), (8, 9), (9, 6), (11, 7), (13, 3)):
        c.fill(x, y, x + 1, y + 1, DOT)
    c.line(1, 13, 14, 3, RED)


def band(c):
    c.line(1, 12, 14, 4, RED)
    c.line(1, 9, 14, 1, BLUE, dash=1)
    c.line(1, 15, 14, 7, BLUE, dash=1)


def channel(c):
    c.line(1, 11, 14, 2, INK)
    c.line(1, 15, 14, 6, INK)
    c.line(1, 13, 14, 4, RED, dash=2)


def cycles(c):
    for x in (2, 6, 10, 14):
        c.line(x, 2, x, 14, INK)
    c.line(0, 8, 15, 8, RED, dash=1)


def fibonacci(c):
    for x in (1, 2, 4, 7, 12):
        c.line(x, 2, x, 14, INK)


def text(c):
    c.shape(3, 2, [
        "....##....",
        "....##....",
        "...####...",
        "...#..#...",
        "..##..##..",
        "..##..##..",
        ".########.",
        ".##....##.",
        "##......##",
        "##......##",
        "##......##",
    ], {"#": INK})


def rectangle(c):
    c.box(2, 3, 13, 12, INK)


def arc(c):
    c.arc(8, 8, 6, 0, 360, INK)


def half_arc(c):
    c.arc(8, 12, 7, 0, 180, INK)
    c.line(1, 12, 15, 12, INK, dash=1)


def up_arrow(c):
    c.shape(3, 2, [
        "....##....",
        "...####...",
        "..######..",
        ".########.",
        "##########",
        "...####...",
        "...####...",
        "...####...",
        "...####...",
        "...####...",
        "...####...",
    ], {"#": RED})


def down_arrow(c):
    c.shape(3, 2, [
        "...####...",
        "...####...",
        "...####...",
        "...####...",
        "...####...",
        "...####...",
        "##########",
        ".########.",
        "..######..",
        "...####...",
        "....##....",
    ], {"#": DOT})


def delete_all(c):
    c.poly([(1, 12), (5, 5), (9, 9), (14, 3)], BLUE)
    for d in (0, 1):
        c.line(3 + d, 3, 12 + d, 12, RED)
        c.line(12 + d, 3, 3 + d, 12, RED)


TOOLS = [speed_lines, gann, segment, straight, parallel, golden, wave, percentage, regression, band, channel,
         cycles, fibonacci, text, rectangle, arc, half_arc, up_arrow, down_arrow, delete_all]


def draw(tool):
    c = picture()
    tool(c)
    return c


if __name__ == "__main__":
    write_strip(os.path.join(HERE, "draw_tool_buttons.bmp"), [draw(t) for t in TOOLS])
