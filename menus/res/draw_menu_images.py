"""Writes menuimages26151.bmp: the item images of the context menus (tool bar 26151), 16 x 15
each, side by side in the order of the tool bar's buttons in bars.rc. Magenta is the key
colour: the menus show their own background there.

Run from anywhere: python3 menus/res/draw_menu_images.py"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "art"))
import bmp_file  # noqa: E402

KEY = (255, 0, 255)
INK = (40, 40, 40)
RED = (210, 30, 30)
GREEN = (20, 150, 40)
BLUE = (30, 80, 200)
GOLD = (200, 150, 20)
GREY = (128, 128, 128)
PAPER = (250, 250, 240)

# Pictures of 16 x 15: '.' key, and letters for the colours below.
INKS = {"k": INK, "r": RED, "g": GREEN, "b": BLUE, "y": GOLD, "s": GREY, "w": PAPER}

P = {
    "back": ["................", "......b.........", ".....bb.........", "....bbbbbbbbb...",
             "...bbbbbbbbbbb..", "....bbbbbbbbbbb.", ".....bb......bb.", "......b......bb.",
             ".............bb.", ".............bb.", "........bbbbbb..", "........bbbbb...",
             "................", "................", "................"],
    "candles": ["................", "...k............", "...k.......k....", "..rrr......k....",
                "..rrr.....ggg...", "..rrr.....ggg...", "..rrr.....ggg...", "...k......ggg...",
                "...k......ggg...", "...........k....", "......k....k....", ".....rrr........",
                ".....rrr........", "......k.........", "................"],
    "trend": ["................", "................", "............b...", "...........b.b..",
              "..........b...b.", "...b.....b......", "..b.b...b.......", ".b...b.b........",
              "b.....b.........", "................", "ssssssssssssssss", "..s..s..s..s..s.",
              "..s..s.ss.ss.ss.", ".ss.ss.ss.ss.ss.", "................"],
    "page": ["................", ".kkkkkkkkkk.....", ".kwwwwwwwwkk....", ".kwwwwwwwwkwk...",
             ".kwbbbbbwwkkkk..", ".kwwwwwwwwwwwk..", ".kwbbbbbbbbwwk..", ".kwwwwwwwwwwwk..",
             ".kwbbbbbbbbwwk..", ".kwwwwwwwwwwwk..", ".kwbbbbbwwwwwk..", ".kwwwwwwwwwwwk..",
             ".kkkkkkkkkkkkk..", "................", "................"],
    "fx": ["................", "....yyy.........", "...y............", "..yyyy..........",
           "...y...b....b...", "...y....b..b....", "...y.....bb.....", "...y.....bb.....",
           "...y....b..b....", "...y...b....b...", "..y.............", ".y..............",
           "................", "................", "................"],
    "blockadd": ["................", ".yyyy...........", ".yyyyyyyyyyy....", ".ywwwwwwwwwy....",
                 ".ywwwwwwwwwy....", ".ywwwwwwwwwy....", ".ywwwwwwwwwy....", ".ywwwwwwwggg....",
                 ".ywwwwwwwggg....", ".yyyyyyggggggggg", "...........ggg..", "...........ggg..",
                 "................", "................", "................"],
    "blockdel": ["................", ".yyyy...........", ".yyyyyyyyyyy....", ".ywwwwwwwwwy....",
                 ".ywwwwwwwwwy....", ".ywwwwwwwwwy....", ".ywwwwwwwwwy....", ".ywwwwwwwwwy....",
                 ".ywwwwwwwwwy....", ".yyyyyyrrrrrrrrr", ".......rrrrrrrrr", "................",
                 "................", "................", "................"],
    "export": ["................", ".kkkkkkkk.......", ".kwwwwwwk.......", ".kwwwwwwk....g..",
               ".kwwwwwwk....gg.", ".kwwwwggggggggg.", ".kwwwwggggggggg.", ".kwwwwwwk....gg.",
               ".kwwwwwwk....g..", ".kwwwwwwk.......", ".kkkkkkkk.......", "................",
               "................", "................", "................"],
    "import": ["................", "........kkkkkkk.", "........kwwwwwk.", "...b....kwwwwwk.",
               "...bb...kwwwwwk.", "bbbbbbbbbbwwwwk.", "bbbbbbbbbbwwwwk.", "...bb...kwwwwwk.",
               "...b....kwwwwwk.", "........kwwwwwk.", "........kkkkkkk.", "................",
               "................", "................", "................"],
    "overlay": ["................", "................", "..........rr....", ".........r..r...",
                "..rr....r....r..", ".r..r..r........", "r....rr.........", "................",
                "..........bb....", ".bb......b..b...", "b..b....b....b..", "....b..b........",
                ".....bb.........", "................", "................"],
    "delete": ["................", "..rr.......rr...", "...rr.....rr....", "....rr...rr.....",
               ".....rr.rr......", "......rrr.......", "......rrr.......", ".....rr.rr......",
               "....rr...rr.....", "...rr.....rr....", "..rr.......rr...", "................",
               "................", "................", "................"],
    "pan": ["................", ".......k........", "......kkk.......", ".....k.k.k......",
            ".......k........", "..k....k....k...", ".kk....k....kk..", "kkkkkkkkkkkkkkk.",
            ".kk....k....kk..", "..k....k....k...", ".......k........", ".....k.k.k......",
            "......kkk.......", ".......k........", "................"],
    "pencil": ["................", "...........kk...", "..........kyyk..", ".........kyyk...",
               "........kyyk....", ".......kyyk.....", "......kyyk......", ".....kyyk.......",
               "....kyyk........", "...kwwk.........", "...kkk..........", "..kk............",
               "................", "................", "................"],
    "grid4": ["................", ".kkkkkkkkkkkkk..", ".kbbbbbkrrrrrk..", ".kbbbbbkrrrrrk..",
              ".kbbbbbkrrrrrk..", ".kbbbbbkrrrrrk..", ".kkkkkkkkkkkkk..", ".kgggggkyyyyyk..",
              ".kgggggkyyyyyk..", ".kgggggkyyyyyk..", ".kgggggkyyyyyk..", ".kkkkkkkkkkkkk..",
              "................", "................", "................"],
    "grid8": ["................", "kkkkkkkkkkkkkkkk", "kbbbkrrrkgggkyyk", "kbbbkrrrkgggkyyk",
              "kbbbkrrrkgggkyyk", "kkkkkkkkkkkkkkkk", "kyyykbbbkrrrkggk", "kyyykbbbkrrrkggk",
              "kyyykbbbkrrrkggk", "kkkkkkkkkkkkkkkk", "................", "................",
              "................", "................", "................"],
    "stats": ["................", "................", "............bb..", "............bb..",
              "........rr..bb..", "........rr..bb..", "....gg..rr..bb..", "....gg..rr..bb..",
              "....gg..rr..bb..", "gg..gg..rr..bb..", "gg..gg..rr..bb..", "kkkkkkkkkkkkkkkk",
              "................", "................", "................"],
    "zoomin": ["................", "....kkkk........", "...k....k.......", "..k..g...k......",
               "..k..g...k......", "..k.ggg..k......", "..k..g...k......", "...k....k.......",
               "....kkkkk.......", "........kk......", ".........kk.....", "..........kk....",
               "................", "................", "................"],
    "zoomout": ["................", "....kkkk........", "...k....k.......", "..k.......k.....",
                "..k......k......", "..k.rrrr.k......", "..k......k......", "...k....k.......",
                "....kkkkk.......", "........kk......", ".........kk.....", "..........kk....",
                "................", "................", "................"],
    "buy": ["................", ".......r........", "......rrr.......", ".....rrrrr......",
            "....rrrrrrr.....", "...rrrrrrrrr....", "..rrrrrrrrrrr...", "......rrr.......",
            "......rrr.......", "......rrr.......", "......rrr.......", "................",
            "................", "................", "................"],
    "sell": ["................", "......ggg.......", "......ggg.......", "......ggg.......",
             "......ggg.......", "..ggggggggggg...", "...ggggggggg....", "....ggggggg.....",
             ".....ggggg......", "......ggg.......", ".......g........", "................",
             "................", "................", "................"],
    "ticks": ["................", ".kkkkkkkkkkkkk..", ".kwwwwwwwwwwwk..", ".kwrrrwwwrrrwk..",
              ".kwwwwwwwwwwwk..", ".kwgggwwwgggwk..", ".kwwwwwwwwwwwk..", ".kwrrrwwwrrrwk..",
              ".kwwwwwwwwwwwk..", ".kwgggwwwgggwk..", ".kwwwwwwwwwwwk..", ".kkkkkkkkkkkkk..",
              "................", "................", "................"],
    "prices": ["................", "..rrrrrrrrr.....", "................", "..rrrrrrrrrrr...",
               "................", "..rrrrrrrrrrrrr.", "................", "..gggggggggggg..",
               "................", "..gggggggg......", "................", "..gggggg........",
               "................", "................", "................"],
    "index": ["................", "................", "..........bbb...", ".........b......",
              "...bb...b.......", "..b..b.b........", ".b....b.........", "b...............",
              "................", "..yy..yy..yy..yy", "..yy..yy..yy..yy", "..yy..yy..yy..yy",
              "................", "................", "................"],
    "cost": ["................", "ssrrrrrrr.......", "ssrrrrrrrrrr....", "ssrrrrrrrrrrrrr.",
             "ssrrrrrrrrr.....", "ssrrrrr.........", "ssrrrr..........", "ssbbbbbbbb......",
             "ssbbbbbbbbbbbb..", "ssbbbbbbbbb.....", "ssbbbbb.........", "ssbbb...........",
             "................", "................", "................"],
}

# The tool bar's buttons in order (bars.rc lists the same ids), each with its picture.
IMAGES = [
    (30002, "back"), (30005, "candles"), (30006, "trend"), (30007, "page"), (29797, "page"),
    (29855, "fx"), (28819, "fx"), (29991, "blockadd"), (30022, "blockadd"), (30032, "blockadd"),
    (30037, "blockdel"), (30057, "export"), (30059, "import"), (29872, "overlay"), (29856, "delete"),
    (29875, "delete"), (29974, "pan"), (29790, "pencil"), (29849, "grid4"), (29850, "grid8"),
    (30058, "stats"), (30035, "zoomin"), (30036, "zoomout"), (29815, "buy"), (29816, "sell"),
    (40001, "ticks"), (40002, "prices"), (40003, "trend"), (40004, "index"), (40008, "cost"),
]


def picture(name):
    rows = P[name]
    assert len(rows) == 15 and all(len(r) == 16 for r in rows), name
    return [[INKS.get(ch, KEY) for ch in line] for line in rows]


def main():
    strip = [[] for _ in range(15)]
    for _, name in IMAGES:
        for y, row in enumerate(picture(name)):
            strip[y] += row
    bmp_file.write_rgb(os.path.join(HERE, "menuimages26151.bmp"), strip)


if __name__ == "__main__":
    main()
