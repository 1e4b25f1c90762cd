#!/usr/bin/env python3
"""Writes main_bar_buttons.bmp, the main tool bar's pictures (bitmap 28598): fourteen 24 x 24
images on the button face (192, 192, 192), in button order: choose a stock, intraday chart,
period, indicator, pan the chart, right information pane, stock selection, system signals,
alarms, indicator ranking, formulas; then the page tool window's last three: system signals
again, the analysis report and the formula's stock screening. The main bar shows the first
eleven."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "art"))
from pixel_canvas import Canvas, write_strip  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
FACE = (192, 192, 192)
INK = (20, 20, 60)
RED = (220, 30, 30)
GREEN = (20, 150, 40)
BLUE = (30, 70, 200)
YELLOW = (250, 210, 40)
PAPER = (250, 250, 245)
GREY = (110, 110, 110)


def picture():
    return Canvas(24, 24, FACE)


def choose_stock():
    c = picture()
    c.fill(2, 3, 15, 19, PAPER)
    c.box(2, 3, 15, 19, INK)
    for y in (7, 10, 13, 16):
        c.line(4, y, 12, y, GREY)
    c.disc(15, 13, 4, (200, 230, 250))
    c.arc(15, 13, 5, 0, 360, INK)
    c.line(19, 17, 22, 20, INK)
    c.line(19, 18, 21, 20, INK)
    return c


def intraday():
    c = picture()
    c.fill(2, 3, 21, 20, (10, 10, 10))
    c.line(3, 11, 20, 11, (120, 0, 0), dash=2)
    c.poly([(3, 12), (6, 9), (8, 10), (11, 6), (13, 8), (16, 13), (18, 10), (20, 7)], (240, 240, 240))
    c.poly([(3, 12), (7, 11), (11, 9), (15, 10), (20, 9)], YELLOW)
    for x in range(3, 21, 2):
        c.line(x, 19, x, 19 - (x * 7) % 5, YELLOW)
    return c


def period():
    c = picture()
    c.fill(3, 4, 20, 20, PAPER)
    c.box(3, 4, 20, 20, INK)
    c.fill(3, 4, 20, 7, RED)
    c.line(7, 2, 7, 5, INK)
    c.line(16, 2, 16, 5, INK)
    for y in (10, 13, 16):
        for x in (5, 9, 13, 17):
            c.fill(x, y, x + 1, y + 1, GREY)
    c.fill(13, 13, 14, 14, RED)
    return c


def indicator():
    c = picture()
    c.line(2, 13, 21, 13, GREY)
    for i, h in enumerate([3, 5, 6, 4, 2, -2, -4, -5, -3, -1]):
        x = 3 + i * 2
        c.line(x, 13, x, 13 - h, RED if h > 0 else GREEN)
    c.poly([(2, 8), (6, 4), (10, 6), (14, 12), (18, 16), (21, 14)], BLUE)
    c.poly([(2, 10), (6, 7), (10, 7), (14, 10), (18, 14), (21, 15)], (200, 120, 0))
    return c


def pan():
    c = picture()
    c.fill(4, 11, 19, 12, INK)
    for i in range(5):
        c.line(2 + i, 11 - i, 2 + i, 12 + i, INK)
        c.line(21 - i, 11 - i, 21 - i, 12 + i, INK)
    c.poly([(6, 6), (9, 4), (12, 7), (15, 3), (18, 5)], RED)
    c.poly([(6, 18), (9, 20), (12, 17), (15, 20), (18, 18)], GREEN)
    return c


def right_pane():
    c = picture()
    c.fill(2, 3, 21, 20, PAPER)
    c.box(2, 3, 21, 20, INK)
    c.fill(3, 4, 20, 6, BLUE)
    c.fill(15, 7, 20, 19, (200, 220, 250))
    c.line(14, 7, 14, 19, INK)
    for y in (9, 12, 15, 18):
        c.line(16, y, 19, y, BLUE)
    c.poly([(4, 17), (7, 12), (10, 14), (13, 9)], RED)
    return c


def selection():
    c = picture()
    for y in range(3, 12):
        half = 10 - (y - 3)
        c.line(12 - half, y, 11 + half, y, YELLOW if y > 3 else INK)
    c.poly([(2, 3), (21, 3), (14, 11), (14, 19), (10, 21), (10, 11), (2, 3)], INK)
    c.fill(11, 12, 13, 19, YELLOW)
    c.disc(19, 18, 3, RED)
    return c


def signals():
    c = picture()
    c.fill(2, 2, 21, 21, (10, 10, 10))
    c.poly([(3, 16), (7, 12), (11, 14), (15, 8), (20, 5)], (240, 240, 240))
    c.shape(4, 17, ["..#..", ".###.", "#####"], {"#": RED})
    c.shape(14, 3, ["#####", ".###.", "..#.."], {"#": GREEN})
    return c


def alarm():
    c = picture()
    c.shape(4, 3, [
        ".......##.......",
        ".....######.....",
        "....########....",
        "...##########...",
        "...##########...",
        "...##########...",
        "..############..",
        "..############..",
        "..############..",
        ".##############.",
        "################",
        "################",
        "................",
        "......####......",
        ".......##.......",
    ], {"#": YELLOW})
    c.poly([(11, 3), (7, 5), (6, 9), (5, 13), (4, 16)], (150, 110, 0))
    c.line(4, 16, 19, 16, (150, 110, 0))
    c.line(1, 6, 3, 4, RED)
    c.line(22, 6, 20, 4, RED)
    return c


def ranking():
    c = picture()
    for i, h in enumerate([15, 12, 9, 6]):
        x = 2 + i * 4
        c.fill(x, 20 - h, x + 2, 20, BLUE if i else RED)
    c.line(1, 21, 16, 21, INK)
    c.fill(19, 3, 20, 16, INK)
    for i in range(4):
        c.line(17 + i, 16 + i, 22 - i, 16 + i, INK)
    return c


def formulas():
    c = picture()
    c.fill(2, 2, 21, 21, PAPER)
    c.box(2, 2, 21, 21, INK)
    c.shape(5, 6, [
        "#######.",
        "##.....#",
        ".##.....",
        "..##....",
        "...##...",
        "..##....",
        ".##.....",
        "##.....#",
        "#######.",
    ], {"#": BLUE})
    c.shape(14, 9, ["#...#", ".#.#.", "..#..", ".#.#.", "#...#"], {"#": RED})
    return c


def report():
    c = picture()
    c.fill(2, 3, 21, 20, PAPER)
    c.box(2, 3, 21, 20, INK)
    c.fill(3, 4, 20, 6, BLUE)
    for y in (9, 12, 15, 18):
        c.line(3, y, 20, y, GREY)
    c.line(8, 7, 8, 19, GREY)
    for i, h in enumerate([3, 6, 4, 8]):
        x = 11 + i * 2
        c.fill(x, 18 - h, x, 18, RED if i % 2 else GREEN)
    return c


def screening():
    c = formulas()
    c.fill(13, 13, 21, 21, FACE)
    c.disc(17, 17, 3, YELLOW)
    c.arc(17, 17, 4, 0, 360, INK)
    c.line(20, 20, 22, 22, INK)
    return c


PICTURES = [choose_stock, intraday, period, indicator, pan, right_pane, selection, signals, alarm, ranking,
            formulas, signals, report, screening]

if __name__ == "__main__":
    write_strip(os.path.join(HERE, "main_bar_buttons.bmp"), [draw() for draw in PICTURES])
