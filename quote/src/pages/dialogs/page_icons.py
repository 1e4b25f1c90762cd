#!/usr/bin/env python3
"""Writes the page dialog's three mode icons, 32 and 16 pixels a side:
page_new.ico (10157, a sheet with a folded corner and a green plus: a new page, also the
page's properties), page_saveas.ico (10112, the sheet with a blue arrow down into a tray:
saved under another name) and page_open.ico (10113, an open yellow folder with the sheet
rising out of it)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "art"))
from bmp_file import write_ico_of  # noqa: E402

CLEAR = (0, 0, 0, 0)
OUTLINE = (60, 60, 60, 255)
PAPER = (250, 250, 250, 255)
LINES = (170, 180, 200, 255)
GREEN = (30, 150, 40, 255)
BLUE = (30, 90, 200, 255)
FOLDER = (235, 190, 60, 255)
FOLDER_DARK = (170, 120, 20, 255)


def sheet(x, y, s, left, top, right, bottom):
    """The page: a rectangle whose top right corner is folded over."""
    fold = (right - left) // 3
    if not (left <= x <= right and top <= y <= bottom):
        return None
    if x - (right - fold) > y - top:  # cut off by the fold
        return None
    edge = x in (left, right) or y in (top, bottom) or x - (right - fold) == y - top
    if edge or (x == right - fold and y <= top + fold) or (y == top + fold and x >= right - fold):
        return OUTLINE
    if (y - top) % max(2, s // 8) == 0 and left + 2 < x < right - 2 and y > top + fold:
        return LINES
    return PAPER


def new_page(x, y, s):
    u = s / 32
    cx, cy, arm, w = int(23 * u), int(23 * u), max(2, int(6 * u)), max(1, int(1.5 * u))
    if (abs(x - cx) <= w and abs(y - cy) <= arm) or (abs(y - cy) <= w and abs(x - cx) <= arm):
        return GREEN
    return sheet(x, y, s, int(5 * u), int(2 * u), int(22 * u), int(28 * u)) or CLEAR


def save_as(x, y, s):
    u = s / 32
    # The tray along the bottom, the arrow coming down into it.
    if int(26 * u) <= y <= int(29 * u) and int(4 * u) <= x <= int(28 * u):
        return BLUE if y == int(29 * u) or x in (int(4 * u), int(28 * u)) else CLEAR
    ax, w = int(22 * u), max(1, int(1.5 * u))
    if int(10 * u) <= y <= int(19 * u) and abs(x - ax) <= w:
        return BLUE
    if int(19 * u) <= y <= int(25 * u) and abs(x - ax) <= int(25 * u) - y:
        return BLUE
    return sheet(x, y, s, int(4 * u), int(2 * u), int(19 * u), int(24 * u)) or CLEAR


def open_page(x, y, s):
    u = s / 32
    page = sheet(x, y, s, int(10 * u), int(2 * u), int(24 * u), int(18 * u))
    # The folder's back with its tab, and its front flap tilted open below the sheet.
    back = int(4 * u) <= x <= int(26 * u) and int(10 * u) <= y <= int(28 * u)
    tab = int(4 * u) <= x <= int(12 * u) and int(7 * u) <= y < int(10 * u)
    flap_top = int(17 * u)
    flap = flap_top <= y <= int(28 * u) and int(2 * u) + (y - flap_top) // 3 <= x <= int(30 * u) - (y - flap_top) // 3 \
        and x >= int(2 * u)
    if flap:
        edge = y in (flap_top, int(28 * u))
        return FOLDER_DARK if edge else FOLDER
    if page:
        return page
    if back or tab:
        edge = x in (int(4 * u), int(26 * u)) or y == int(7 * u) or (tab and x == int(12 * u))
        return FOLDER_DARK if edge else FOLDER
    return CLEAR


write_ico_of("page_new.ico", (32, 16), new_page)
write_ico_of("page_saveas.ico", (32, 16), save_as)
write_ico_of("page_open.ico", (32, 16), open_page)
