#!/usr/bin/env python3
"""Writes the formula library's bitmaps:

formula_states.bmp, bitmap 311: the check states of a formula tree, four 16 x 16 images on
red (255, 0, 0), the colour the state list masks: 0 none, 1 not ticked, 2 ticked, 3 partly
ticked.

formula_tabs.bmp, bitmap 264: the manager's four page tabs (indicators, trading systems,
conditions, coloured K-lines), 16 x 16 each on the same red.

formula_images.bmp, bitmap 28601 of the library: the formula images its trees use when the
host gives none, 16 x 16 each on teal (0, 128, 128): 0 category root, 1 indicator, 2 group
or condition, 3 trading system, 4 coloured K-line, 5-8 the same formulas locked, 27 a root
and 28 a group read from a group file.

list_images.bmp, bitmap 133: the list controls' images, twelve 16 x 16 on teal, one per
function type (all, quotes, time, reference, logic, arithmetic, mathematics, statistics,
indicators, market, constants, drawing): a coloured chart mark each.

error_images.bmp, bitmap 134: the compile-error list's two images, 16 x 16 on teal: 0 an
error (a red disc with a white cross), 1 success (a green tick).

Run it in this folder; it needs nothing beyond the standard library."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "art"))
from bmp_file import write_rgb  # noqa: E402

S = 16
RED = (255, 0, 0)
TEAL = (0, 128, 128)
WHITE, BLACK, GREY, DARK = (255, 255, 255), (0, 0, 0), (128, 128, 128), (64, 64, 64)
BLUE, GREEN, ORANGE, PURPLE, YELLOW = (40, 90, 220), (20, 150, 60), (235, 120, 20), (150, 60, 200), (240, 200, 40)


def blank(bg):
    return [[bg] * S for _ in range(S)]


def rect(px, l, t, r, b, c):
    for y in range(t, b + 1):
        for x in range(l, r + 1):
            px[y][x] = c


def frame(px, l, t, r, b, c):
    for x in range(l, r + 1):
        px[t][x] = c
        px[b][x] = c
    for y in range(t, b + 1):
        px[y][l] = c
        px[y][r] = c


def line(px, pts, c):
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            px[round(y0 + (y1 - y0) * i / n)][round(x0 + (x1 - x0) * i / n)] = c


def check_box(state):
    px = blank(RED)
    if state == 0:
        return px
    rect(px, 2, 2, 13, 13, WHITE)
    frame(px, 2, 2, 13, 13, DARK)
    if state == 2:
        line(px, [(4, 7), (6, 10), (11, 4)], BLACK)
        line(px, [(4, 8), (6, 11), (11, 5)], BLACK)
    if state == 3:
        rect(px, 5, 5, 10, 10, GREY)
    return px


def folder(bg, c):
    px = blank(bg)
    rect(px, 1, 4, 6, 5, c)
    rect(px, 1, 5, 14, 13, c)
    frame(px, 1, 5, 14, 13, DARK)
    return px


def chart(bg, c, kind):
    px = blank(bg)
    rect(px, 1, 1, 14, 14, WHITE)
    frame(px, 1, 1, 14, 14, DARK)
    if kind == "line":
        line(px, [(3, 11), (6, 7), (9, 9), (12, 4)], c)
    elif kind == "flag":
        rect(px, 4, 3, 5, 12, DARK)
        rect(px, 6, 3, 11, 7, c)
    elif kind == "arrows":
        line(px, [(3, 12), (7, 4), (7, 12)], GREEN)
        line(px, [(9, 4), (12, 12)], RED)
    else:  # candles
        for x, top, bottom, col in ((4, 4, 11, RED), (8, 6, 12, GREEN), (12, 3, 9, c)):
            rect(px, x - 1, top, x + 1, bottom, col)
    return px


def locked(px):
    rect(px, 9, 9, 14, 14, YELLOW)
    frame(px, 9, 9, 14, 14, DARK)
    frame(px, 10, 6, 13, 9, DARK)
    return px


def strip(images):
    return [sum((img[y] for img in images), []) for y in range(S)]


def error_mark():
    px = blank(TEAL)
    for y in range(S):
        for x in range(S):
            if (x - 7.5) ** 2 + (y - 7.5) ** 2 <= 49:
                px[y][x] = (210, 30, 30)
    line(px, [(4, 4), (11, 11)], WHITE)
    line(px, [(4, 11), (11, 4)], WHITE)
    line(px, [(5, 4), (11, 10)], WHITE)
    line(px, [(4, 10), (10, 4)], WHITE)
    return px


def success_mark():
    px = blank(TEAL)
    for dy in (0, 1):
        line(px, [(2, 8 + dy), (6, 12 + dy), (13, 4 + dy)], GREEN)
    return px


def main():
    write_rgb("formula_states.bmp", strip([check_box(i) for i in range(4)]))
    write_rgb("formula_tabs.bmp", strip([chart(RED, BLUE, "line"), chart(RED, ORANGE, "arrows"),
                                         chart(RED, PURPLE, "flag"), chart(RED, YELLOW, "candles")]))
    formulas = [chart(TEAL, BLUE, "line"), chart(TEAL, PURPLE, "flag"), chart(TEAL, ORANGE, "arrows"),
                chart(TEAL, YELLOW, "candles")]
    images = [folder(TEAL, YELLOW)] + formulas + [locked(chart(TEAL, c, k)) for c, k in
                                                  ((BLUE, "line"), (PURPLE, "flag"), (ORANGE, "arrows"),
                                                   (YELLOW, "candles"))]
    while len(images) < 27:
        images.append(blank(TEAL))
    images.append(folder(TEAL, YELLOW))           # 27: a root from a group file
    images.append(folder(TEAL, (250, 220, 120)))  # 28: a group from a group file
    while len(images) < 32:
        images.append(blank(TEAL))
    write_rgb("formula_images.bmp", strip(images))
    kinds = ["line", "arrows", "flag", "candles"]
    colours = [BLUE, GREEN, ORANGE, PURPLE, YELLOW, (200, 40, 40)]
    write_rgb("list_images.bmp", strip([chart(TEAL, colours[i % 6], kinds[i % 4]) for i in range(12)]))
    write_rgb("error_images.bmp", strip([error_mark(), success_mark()]))


if __name__ == "__main__":
    main()
