#!/usr/bin/env python3
"""Writes menu_glyphs.bmp, bitmap 16129 of images.rc, from the glyph table below.

The table is the source: edit it and run this script again. 22 glyphs of 9 x 9 side by
side (198 x 9), 4 bits per pixel over the standard 16-colour palette. Letters: K black,
G gray, S silver, W white, '.' magenta (drawn transparent).
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "art"))
from bmp_file import write_16  # noqa: E402

# Glyph rows from top to bottom, in the order of CZetMenuImages::IMAGES_IDS.
ARROW_DOWN = [".........", ".........", ".........", "..KKKKK..", "...KKK...", "....K....",
              ".........", ".........", "........."]
ARROW_RIGHT = [".........", ".........", "...K.....", "...KK....", "...KKK...", "...KK....",
               "...K.....", ".........", "........."]
CHECK = [".........", ".........", ".......K.", "......KK.", "WK...KKW.", "WKK.KKW..",
         ".WKKKW...", "..WKW....", "...W....."]
CHECK_DISABLED = [".........", ".........", "......G..", ".....GGW.", "G...GGWW.", "GG.GGWW..",
                  ".GGGWW...", "..GWW....", "...W....."]
MINIMIZE = [".........", ".........", ".........", ".........", ".........", ".........",
            "..KKKKKK.", "..KKKKKK.", "........."]
RESTORE = ["...KKKKKK", "...KKKKKK", "...K....K", ".KKKKKK.K", ".KKKKKK.K", ".K....KKK",
           ".K....K..", ".K....K..", ".KKKKKK.."]
RESTORE_DISABLED = ["..GGGGGG.", "..GGGGGG.", "..G....G.", "GGGGGG.G.", "GGGGGG.G.", "G....GGG.",
                    "G....G...", "G....G...", "GGGGGG..."]
CLOSE = [".........", ".KK....KK", "..KK..KK.", "...KKKK..", "....KK...", "...KKKK..",
         "..KK..KK.", ".KK....KK", "........."]
MAXIMIZE = ["KKKKKKKKK", "KKKKKKKKK", "K.......K", "K.......K", "K.......K", "K.......K",
            "K.......K", "K.......K", "KKKKKKKKK"]
ARROW_UP = [".........", ".........", ".........", "....K....", "...KKK...", "..KKKKK..",
            ".........", ".........", "........."]
CHEVRON_DOWN = [".........", "..K...K..", "..KK.KK..", "...KKK...", "....K....", "..K...K..",
                "..KK.KK..", "...KKK...", "....K...."]
ARROW_LEFT = [".........", ".........", ".....K...", "....KK...", "...KKK...", "....KK...",
              ".....K...", ".........", "........."]
CLOSE_SMALL = [".........", ".........", "..KK..KK.", "...KKKK..", "....KK...", "...KKKK..",
               "..KK..KK.", ".........", "........."]
CHEVRON_RIGHT = [".........", ".........", ".KK..KK..", "..KK..KK.", "...KK..KK", "..KK..KK.",
                 ".KK..KK..", ".........", "........."]


def tinted(rows, letter):
    return [r.replace("K", letter) for r in rows]


GLYPHS = [
    ARROW_DOWN, tinted(ARROW_DOWN, "G"),
    ARROW_RIGHT, tinted(ARROW_RIGHT, "G"), tinted(ARROW_RIGHT, "W"), tinted(ARROW_RIGHT, "S"),
    CHECK, CHECK_DISABLED,
    MINIMIZE, tinted(MINIMIZE, "G"),
    RESTORE, RESTORE_DISABLED,
    CLOSE, tinted(CLOSE, "G"),
    MAXIMIZE, tinted(MAXIMIZE, "G"),
    ARROW_UP, tinted(ARROW_UP, "G"),
    CHEVRON_DOWN, ARROW_LEFT, CLOSE_SMALL, CHEVRON_RIGHT,
]

# The standard 16-colour palette as (red, green, blue).
PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
           (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
           (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
INDEX = {"K": 0, "S": 7, "G": 8, ".": 13, "W": 15}


def main():
    assert len(GLYPHS) == 22 and all(len(g) == 9 and all(len(r) == 9 for r in g) for g in GLYPHS)
    rows = [[INDEX[ch] for glyph in GLYPHS for ch in glyph[y]] for y in range(9)]
    write_16(os.path.join(os.path.dirname(os.path.abspath(__file__)), "menu_glyphs.bmp"), rows, PALETTE)


if __name__ == "__main__":
    main()
