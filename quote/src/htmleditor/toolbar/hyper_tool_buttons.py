#!/usr/bin/env python3
"""Writes hyper_tool_buttons.bmp, the HTML editor bar's pictures (tool bar 468): 31 images
of 16 x 15 on the button face (192, 192, 192), by image number: 0 font name, 1 font size,
2 paragraph, 3 bold, 4 italic, 5 underline, 6 strike-through, 7 text colour, 8 text
background, 9 page background, 10 remove formatting, 11 link, 12 picture, 13 table,
14 form field, 15 align left, 16 centre, 17 align right, 18 numbered list, 19 bulleted list,
20 horizontal rule, 21 edit mode, 22 source view, 23 document menu, 24 undo, 25 redo,
26 open, 27 save, 28 cut, 29 copy, 30 paste."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "art"))
from pixel_canvas import Canvas, write_strip  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
FACE = (192, 192, 192)
INK = (0, 0, 0)
DARK = (64, 64, 64)
WHITE = (255, 255, 255)
RED = (220, 0, 0)
BLUE = (0, 60, 200)
YELLOW = (255, 230, 0)
GREEN = (0, 140, 40)
PAPER = (255, 255, 240)
GREY = (128, 128, 128)


def picture():
    return Canvas(16, 15, FACE)


def letter(c, rows, colour=INK, x=3, y=2):
    c.shape(x, y, rows, {"#": colour})


def font_name(c):
    letter(c, ["..#..", ".#.#.", "#...#", "#####", "#...#", "#...#", "#...#"], INK, 1, 3)
    letter(c, ["####", "#...", "###.", "#...", "#..."], BLUE, 9, 5)


def font_size(c):
    letter(c, ["..#..", ".#.#.", "#...#", "#####", "#...#"], INK, 1, 6)
    letter(c, ["...#...", "..#.#..", ".#...#.", "#######", "#.....#", "#.....#", "#.....#", "#.....#"], INK, 8, 3)


def paragraph(c):
    letter(c, [".######", "####.#.", "####.#.", ".###.#.", "...#.#.", "...#.#.", "...#.#.", "...#.#.",
               "...#.#.", "...#.#."], INK, 5, 2)


def bold(c):
    letter(c, ["######.", ".##..##", ".##..##", ".#####.", ".##..##", ".##..##", ".##..##", "######."], INK, 4, 3)


def italic(c):
    letter(c, ["..####", "...##.", "...##.", "..##..", "..##..", ".##...", ".##...", "####.."], INK, 4, 3)


def underline(c):
    letter(c, ["##..##", ".#..#.", ".#..#.", ".#..#.", ".#..#.", ".#..#.", "..##.."], INK, 5, 2)
    c.line(3, 12, 12, 12, INK)


def strike(c):
    letter(c, [".####.", "#....#", "#.....", ".####.", ".....#", "#....#", ".####."], INK, 5, 3)
    c.line(3, 6, 12, 6, RED)


def text_colour(c):
    letter(c, ["..##..", ".#..#.", "#....#", "######", "#....#", "#....#"], INK, 5, 2)
    c.fill(2, 10, 13, 13, RED)


def text_background(c):
    c.fill(2, 1, 13, 9, YELLOW)
    letter(c, ["..##..", ".#..#.", "#....#", "######", "#....#", "#....#"], INK, 5, 2)
    c.fill(2, 11, 13, 13, YELLOW)


def page_background(c):
    c.fill(3, 1, 12, 13, (170, 255, 187))
    c.box(3, 1, 12, 13, DARK)
    for y in (4, 7, 10):
        c.line(5, y, 10, y, GREY)


def remove_format(c):
    letter(c, ["..##..", ".#..#.", "#....#", "######", "#....#", "#....#"], INK, 2, 2)
    c.line(8, 7, 14, 13, RED)
    c.line(14, 7, 8, 13, RED)


def link(c):
    c.box(1, 5, 7, 9, BLUE)
    c.box(8, 5, 14, 9, BLUE)
    c.line(5, 7, 10, 7, BLUE)


def image(c):
    c.fill(1, 2, 14, 12, (150, 200, 255))
    c.box(1, 2, 14, 12, DARK)
    c.disc(11, 5, 1, YELLOW)
    c.poly([(2, 11), (6, 6), (9, 9), (11, 7), (13, 11)], GREEN)


def table(c):
    c.fill(1, 2, 14, 12, WHITE)
    c.box(1, 2, 14, 12, INK)
    c.fill(2, 3, 13, 4, BLUE)
    c.line(1, 5, 14, 5, INK)
    c.line(1, 9, 14, 9, INK)
    c.line(6, 2, 6, 12, INK)
    c.line(10, 2, 10, 12, INK)


def form_field(c):
    c.fill(1, 4, 14, 10, WHITE)
    c.box(1, 4, 14, 10, DARK)
    c.line(3, 6, 3, 8, INK)


def lines(c, spans):
    for y, (x0, x1) in zip(range(2, 14, 2), spans):
        c.line(x0, y, x1, y, INK)


def align_left(c):
    lines(c, [(1, 14), (1, 9), (1, 14), (1, 9), (1, 14), (1, 9)])


def align_centre(c):
    lines(c, [(1, 14), (4, 11), (1, 14), (4, 11), (1, 14), (4, 11)])


def align_right(c):
    lines(c, [(1, 14), (6, 14), (1, 14), (6, 14), (1, 14), (6, 14)])


def numbered(c):
    for n, y in enumerate((2, 7, 12)):
        c.line(2, y - 1, 2, y + 1, BLUE)
        if n:
            c.dot(1, y - 1, BLUE)
        c.line(6, y, 14, y, INK)


def bulleted(c):
    for y in (2, 7, 12):
        c.fill(1, y - 1, 3, y + 1, BLUE)
        c.line(6, y, 14, y, INK)


def rule(c):
    c.line(1, 6, 14, 6, GREY)
    c.line(1, 7, 14, 7, DARK)
    c.line(1, 8, 14, 8, WHITE)


def edit_mode(c):
    c.fill(2, 1, 11, 13, PAPER)
    c.box(2, 1, 11, 13, DARK)
    c.line(13, 3, 6, 10, BLUE)
    c.line(14, 4, 7, 11, BLUE)
    c.dot(5, 12, INK)


def source_view(c):
    c.line(5, 3, 1, 7, INK)
    c.line(1, 7, 5, 11, INK)
    c.line(10, 3, 14, 7, INK)
    c.line(14, 7, 10, 11, INK)
    c.line(9, 2, 6, 12, RED)


def document(c):
    c.fill(3, 1, 12, 13, WHITE)
    c.box(3, 1, 12, 13, DARK)
    for y in (4, 6, 8, 10):
        c.line(5, y, 10, y, GREY)


def undo(c):
    c.arc(8, 9, 5, 0, 160, BLUE)
    c.poly([(1, 5), (3, 9), (6, 7)], BLUE)


def redo(c):
    c.arc(7, 9, 5, 20, 180, BLUE)
    c.poly([(14, 5), (12, 9), (9, 7)], BLUE)


def open_file(c):
    c.fill(1, 4, 11, 12, YELLOW)
    c.box(1, 4, 11, 12, DARK)
    c.poly([(1, 12), (4, 7), (14, 7), (11, 12)], DARK)
    c.line(2, 3, 5, 3, DARK)


def save(c):
    c.fill(1, 1, 14, 13, BLUE)
    c.fill(4, 1, 11, 5, WHITE)
    c.fill(4, 9, 11, 13, GREY)
    c.box(1, 1, 14, 13, INK)


def cut(c):
    c.line(5, 1, 9, 8, INK)
    c.line(10, 1, 6, 8, INK)
    c.box(3, 9, 6, 12, BLUE)
    c.box(9, 9, 12, 12, BLUE)


def copy(c):
    c.fill(1, 1, 8, 9, WHITE)
    c.box(1, 1, 8, 9, DARK)
    c.fill(6, 5, 13, 13, WHITE)
    c.box(6, 5, 13, 13, DARK)


def paste(c):
    c.fill(2, 2, 11, 13, (170, 120, 60))
    c.box(2, 2, 11, 13, DARK)
    c.fill(5, 1, 8, 3, GREY)
    c.fill(7, 6, 14, 13, WHITE)
    c.box(7, 6, 14, 13, DARK)


DRAWERS = [font_name, font_size, paragraph, bold, italic, underline, strike, text_colour, text_background,
           page_background, remove_format, link, image, table, form_field, align_left, align_centre, align_right,
           numbered, bulleted, rule, edit_mode, source_view, document, undo, redo, open_file, save, cut, copy, paste]


def main():
    assert len(DRAWERS) == 31
    pictures = []
    for draw in DRAWERS:
        c = picture()
        draw(c)
        pictures.append(c)
    write_strip(os.path.join(HERE, "hyper_tool_buttons.bmp"), pictures)


if __name__ == "__main__":
    main()
