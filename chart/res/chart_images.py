#!/usr/bin/env python3
"""Writes the chart library's pictures, which every chart host ships:

chart_icons.bmp, bitmap 28601 of the host: the chart icon strip, 99 icons of 16 x 17 on
teal (0, 128, 128), the colour the icon lists mask. Only the places the charts draw carry a
picture (the operator buttons, the indicator buttons, event and signal marks, the right
title's tools, the star field) and the formula trees of the formula library (places 0-8: a
category root, the four kinds of formula, the locked ones; 27 a root and 28 a group read from
a group file) and the favourites trees (29 a top node, 30 a node below it, 42 a leaf and 65
the selected leaf); the others stay clear. Two places serve both: 6, the locked condition, is also
the title button of a signal figure, and 27, the root folder, the right title's first tool.

icons_express.bmp, in the host's images folder: the 16 icons a formula draws with its
icon output.

Run it in this folder; it needs nothing beyond the standard library."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "art"))
from bmp_file import write_rgb  # noqa: E402

W, H = 16, 17
CLEAR = (0, 128, 128)
RED, GREEN, BLUE = (230, 40, 40), (20, 170, 60), (40, 90, 220)
YELLOW, WHITE, GREY, DARK = (250, 200, 20), (255, 255, 255), (170, 170, 170), (60, 60, 60)
ORANGE, PURPLE = (245, 130, 20), (150, 60, 200)


class Icon:
    def __init__(self):
        self.px = [[CLEAR] * W for _ in range(H)]

    def set(self, x, y, c):
        if 0 <= x < W and 0 <= y < H:
            self.px[y][x] = c

    def rect(self, l, t, r, b, c):  # inclusive corners
        for y in range(t, b + 1):
            for x in range(l, r + 1):
                self.set(x, y, c)

    def frame(self, l, t, r, b, c):
        for x in range(l, r + 1):
            self.set(x, t, c)
            self.set(x, b, c)
        for y in range(t, b + 1):
            self.set(l, y, c)
            self.set(r, y, c)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.set(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def poly(self, pts, c):
        """Fills the pixels whose centres lie inside the polygon."""
        for y in range(H):
            for x in range(W):
                if _inside(x + 0.5, y + 0.5, pts):
                    self.set(x, y, c)

    def disc(self, cx, cy, r, c, ring=None):
        for y in range(H):
            for x in range(W):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if d <= r:
                    self.set(x, y, ring if ring and d > r - 1.2 else c)

    def glyph(self, rows, x0, y0, c):
        for dy, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch == "#":
                    self.set(x0 + dx, y0 + dy, c)


def _inside(x, y, pts):
    hit = False
    for i in range(len(pts)):
        (ax, ay), (bx, by) = pts[i], pts[i - 1]
        if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
            hit = not hit
    return hit


def star(cx, cy, r_out, r_in, points=5):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = -math.pi / 2 + i * math.pi / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


LETTERS = {
    "B": ["###.", "#..#", "###.", "#..#", "###."],
    "S": [".###", "#...", ".##.", "...#", "###."],
    "Q": [".##.", "#..#", "#..#", "#.##", ".###"],
    "C": [".###", "#...", "#...", "#...", ".###"],
    "T": ["#####", "..#..", "..#..", "..#..", "..#.."],
    "i": ["#", ".", "#", "#", "#"],
}


# ---- the chart strip ----------------------------------------------------------------------
def indicator_button(ink):
    """A framed small chart: the indicator button of a figure's title."""
    ic = Icon()
    ic.rect(1, 2, 14, 14, WHITE)
    ic.frame(1, 2, 14, 14, DARK)
    ic.line(3, 11, 6, 7, ink)
    ic.line(6, 7, 9, 10, ink)
    ic.line(9, 10, 12, 4, ink)
    return ic


def coloured_bars():
    ic = Icon()
    ic.frame(1, 2, 14, 14, DARK)
    ic.rect(3, 7, 5, 12, RED)
    ic.rect(7, 4, 9, 12, GREEN)
    ic.rect(11, 9, 12, 12, RED)
    return ic


def lettered(letter, fill, ink=WHITE):
    ic = Icon()
    ic.disc(8, 8.5, 7, fill)
    rows = LETTERS[letter]
    ic.glyph(rows, 8 - len(rows[0]) // 2, 6, ink)
    return ic


def arrow_mark(up, fill):
    ic = Icon()
    if up:
        ic.poly([(8, 1), (15, 8), (11, 8), (11, 16), (5, 16), (5, 8), (1, 8)], fill)
    else:
        ic.poly([(8, 16), (15, 9), (11, 9), (11, 1), (5, 1), (5, 9), (1, 9)], fill)
    return ic


def window_box(restore):
    ic = Icon()
    if restore:
        ic.frame(5, 2, 14, 10, DARK)
        ic.rect(5, 2, 14, 3, BLUE)
        ic.rect(1, 6, 10, 14, WHITE)
        ic.frame(1, 6, 10, 14, DARK)
        ic.rect(1, 6, 10, 7, BLUE)
    else:
        ic.rect(2, 3, 13, 14, WHITE)
        ic.frame(2, 3, 13, 14, DARK)
        ic.rect(2, 3, 13, 5, BLUE)
    return ic


def toggle(on):
    ic = Icon()
    ic.rect(2, 3, 13, 14, WHITE)
    ic.frame(2, 3, 13, 14, DARK)
    if on:
        ic.line(4, 8, 7, 11, GREEN)
        ic.line(4, 9, 7, 12, GREEN)
        ic.line(7, 11, 12, 5, GREEN)
        ic.line(7, 12, 12, 6, GREEN)
    return ic


def gear():
    ic = Icon()
    ic.poly(star(8, 8.5, 7.5, 5.5, 8), GREY)
    ic.disc(8, 8.5, 2.5, CLEAR)
    return ic


def flag(colour):
    ic = Icon()
    ic.line(3, 2, 3, 15, DARK)
    ic.poly([(4, 2), (13, 5), (4, 9)], colour)
    return ic


def info_mark():
    ic = Icon()
    ic.disc(8, 8.5, 7, BLUE)
    ic.glyph(LETTERS["i"], 7, 5, WHITE)
    ic.glyph(LETTERS["i"], 8, 5, WHITE)
    return ic


def chosen_mark():
    """The leaf picture of a chosen tree row: the information mark, lit."""
    ic = Icon()
    ic.disc(8, 8.5, 7, ORANGE, ring=DARK)
    ic.glyph(LETTERS["i"], 7, 5, WHITE)
    ic.glyph(LETTERS["i"], 8, 5, WHITE)
    return ic


def ex_rights(backward):
    ic = Icon()
    ic.disc(8, 8.5, 7, ORANGE)
    ic.glyph(LETTERS["Q"], 6, 4, WHITE)
    if backward:
        ic.line(4, 12, 11, 12, WHITE)
        ic.line(4, 12, 6, 10, WHITE)
    else:
        ic.line(4, 12, 11, 12, WHITE)
        ic.line(11, 12, 9, 10, WHITE)
    return ic


def dividend_mark():
    ic = Icon()
    ic.disc(8, 8.5, 5, RED, ring=YELLOW)
    return ic


def tool(kind):
    """The right title's four tools."""
    ic = Icon()
    if kind == "left":
        ic.poly([(3, 8.5), (11, 3), (11, 14)], DARK)
    elif kind == "right":
        ic.poly([(13, 8.5), (5, 3), (5, 14)], DARK)
    elif kind == "close":
        ic.line(3, 4, 12, 13, RED)
        ic.line(4, 4, 13, 13, RED)
        ic.line(12, 4, 3, 13, RED)
        ic.line(13, 4, 4, 13, RED)
    else:
        return gear()
    return ic


def star_icon(colour, hollow):
    ic = Icon()
    ic.poly(star(8, 9, 7.5, 3.2), colour)
    if hollow:
        ic.poly(star(8, 9, 4.5, 1.9), CLEAR)
    return ic


# ---- the formula trees' pictures ------------------------------------------------------------
def tree_folder(fill):
    ic = Icon()
    ic.rect(1, 4, 6, 5, fill)
    ic.rect(1, 5, 14, 13, fill)
    ic.frame(1, 5, 14, 13, DARK)
    return ic


def tree_formula(kind, ink, locked=False):
    """A framed small chart of the formula's kind; the locked form carries a padlock."""
    ic = Icon()
    ic.rect(1, 1, 14, 14, WHITE)
    ic.frame(1, 1, 14, 14, DARK)
    if kind == "line":
        ic.line(3, 11, 6, 7, ink)
        ic.line(6, 7, 9, 9, ink)
        ic.line(9, 9, 12, 4, ink)
    elif kind == "flag":
        ic.rect(4, 3, 5, 12, DARK)
        ic.rect(6, 3, 11, 7, ink)
    elif kind == "arrows":
        ic.line(3, 12, 7, 4, GREEN)
        ic.line(7, 4, 7, 12, GREEN)
        ic.line(9, 4, 12, 12, RED)
    else:  # candles
        for x, top, bottom, col in ((4, 4, 11, RED), (8, 6, 12, GREEN), (12, 3, 9, ink)):
            ic.rect(x - 1, top, x + 1, bottom, col)
    if locked:
        ic.rect(9, 9, 14, 14, YELLOW)
        ic.frame(9, 9, 14, 14, DARK)
        ic.frame(10, 6, 13, 9, DARK)
    return ic


def chart_strip():
    icons = {
        0: tree_folder(YELLOW),
        1: tree_formula("line", BLUE),
        2: tree_formula("flag", PURPLE),
        3: tree_formula("arrows", ORANGE),
        4: tree_formula("candles", YELLOW),
        5: tree_formula("line", BLUE, True),
        7: tree_formula("arrows", ORANGE, True),
        8: tree_formula("candles", YELLOW, True),
        27: tree_folder(YELLOW),
        28: tree_folder((250, 220, 120)),
        29: tree_folder(ORANGE),
        30: tree_folder((250, 220, 120)),
        6: tree_formula("flag", PURPLE, True),
        9: window_box(False),
        11: dividend_mark(),
        12: indicator_button(BLUE),
        21: coloured_bars(),
        22: lettered("C", ORANGE),
        24: lettered("B", RED),
        42: info_mark(),
        49: gear(),
        56: flag(RED),
        57: tool("close"),
        58: tool("left"),
        59: tool("right"),
        65: chosen_mark(),
        66: toggle(True),
        67: toggle(False),
        70: window_box(True),
        84: lettered("S", GREEN),
        # The star field's stars: rising red, falling green, unchanged white, as the
        # market's quotes are coloured; the selected one hollow.
        91: star_icon(RED, False),
        92: star_icon(GREEN, False),
        93: star_icon(WHITE, False),
        94: star_icon(RED, True),
        95: star_icon(GREEN, True),
        96: star_icon(WHITE, True),
        97: ex_rights(True),
        98: ex_rights(False),
    }
    return [icons.get(i, Icon()) for i in range(99)]


# ---- the formula icons ----------------------------------------------------------------------
def formula_icons():
    out = [
        arrow_mark(True, RED),
        arrow_mark(False, GREEN),
        lettered("B", RED),
        lettered("S", GREEN),
        star_icon(YELLOW, False),
        star_icon(RED, False),
        flag(RED),
        flag(GREEN),
    ]
    for colour in (RED, GREEN, YELLOW, BLUE):
        ic = Icon()
        ic.disc(8, 8.5, 6, colour, ring=DARK)
        out.append(ic)
    for colour in (RED, GREEN):
        ic = Icon()
        ic.poly([(8, 1.5), (15, 8.5), (8, 15.5), (1, 8.5)], colour)
        out.append(ic)
    out.append(toggle(True))
    out.append(info_mark())
    return out


def strip_rows(icons):
    return [sum((ic.px[y] for ic in icons), []) for y in range(H)]


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    write_rgb(os.path.join(here, "chart_icons.bmp"), strip_rows(chart_strip()))
    write_rgb(os.path.join(here, "icons_express.bmp"), strip_rows(formula_icons()))
