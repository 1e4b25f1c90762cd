#!/usr/bin/env python3
"""Writes the skin pictures beside this script (run it after changing them; the PNG files are
kept in the tree and zipped into NewRes.res with the XML):
cap_bk.png - the caption's face, a blue shade from top to foot, 4 x 30;
cap_hot.png, cap_pushed.png - a caption or menu button under the mouse and held down, 6 x 30,
  2-pixel corners kept (drawn with corner='2,2,2,2');
cap_close_hot.png - the close button under the mouse, red, 6 x 30;
cap_sel.png - the chosen page option: the pushed face with a gold line along its foot;
tab_normal.png, tab_hot.png, tab_sel.png - the tab bar's items at rest, under the mouse and
  chosen, 8 x 22, 3-pixel corners kept;
tb_bk.png - the inner tool bar's dark face, 4 x 26;
tb_hot.png - a tool bar button under the mouse: a faint rounded frame, 12 x 12, corners kept."""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tools", "art"))
from png_file import write_rgba_of  # noqa: E402


def shade(top, bottom, y, h):
    t = y / max(1, h - 1)
    return tuple(int(a + (b - a) * t) for a, b in zip(top, bottom))


def rounded(w, h, r, x, y):
    """False for the pixels cut off by corners of radius r."""
    cx = r - 1 - x if x < r else (x - (w - r) if x >= w - r else -1)
    cy = r - 1 - y if y < r else (y - (h - r) if y >= h - r else -1)
    if cx < 0 or cy < 0:
        return True
    return cx * cx + cy * cy < r * r


def face(w, h, top, bottom, edge=None, foot=None, r=2):
    def px(x, y):
        if not rounded(w, h, r, x, y):
            return (0, 0, 0, 0)
        if foot and y >= h - 2:
            return foot + (255,)
        if edge and (x in (0, w - 1) or y in (0, h - 1)):
            return edge + (255,)
        return shade(top, bottom, y, h) + (255,)
    return px


def tab(top, bottom, edge, foot=None):
    def px(x, y):
        if not rounded(8, 22, 3, x, y) and y < 3:
            return (0, 0, 0, 0)
        if y == 21:
            return edge + (255,)
        if x in (0, 7) or y == 0:
            return edge + (255,)
        if foot and y <= 2:
            return foot + (255,)
        return shade(top, bottom, y, 22) + (255,)
    return px


def frame_hot(x, y):
    corner = (x in (0, 11)) and (y in (0, 11))
    if corner:
        return (0, 0, 0, 0)
    if x in (0, 11) or y in (0, 11):
        return (150, 150, 150, 200)
    return (255, 255, 255, 30)


def out(name, w, h, px):
    write_rgba_of(os.path.join(here, name), w, h, px)


out("cap_bk.png", 4, 30, lambda x, y: shade((40, 78, 132), (24, 50, 92), y, 30) + (255,))
out("cap_hot.png", 6, 30, face(6, 30, (76, 124, 196), (50, 96, 164), (104, 150, 214)))
out("cap_pushed.png", 6, 30, face(6, 30, (22, 60, 112), (30, 72, 130), (16, 44, 86)))
out("cap_close_hot.png", 6, 30, face(6, 30, (226, 84, 72), (196, 52, 48), None, None, 0))
out("cap_sel.png", 6, 30, face(6, 30, (24, 62, 114), (30, 72, 130), None, (255, 192, 0)))
out("tab_normal.png", 8, 22, tab((246, 248, 251), (222, 227, 235), (176, 186, 200)))
out("tab_hot.png", 8, 22, tab((236, 243, 252), (206, 222, 244), (140, 168, 210)))
out("tab_sel.png", 8, 22, tab((64, 128, 210), (40, 96, 180), (30, 76, 150), (255, 192, 0)))
out("tb_bk.png", 4, 26, lambda x, y: shade((44, 44, 44), (24, 24, 24), y, 26) + (255,))
out("tb_hot.png", 12, 12, frame_hot)
