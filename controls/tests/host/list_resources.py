#!/usr/bin/env python3
"""Writes what a host carries for the list control base and the toolbar tests:

- list_images.bmp (28601): four 16 x 16 images of the programs' lists, on the mask colour
  RGB(0, 128, 128) that the list cuts away;
- list_checks.bmp (28604): the check images, 0 an empty box, 1 a ticked box, on white;
- drag_over.cur (28547) and drag_out.cur (28548): the drag cursors over and off the list;
- toolbar_buttons.bmp: four 16 x 15 tool buttons for the toolbar tests and the gallery.

Run it after changing a drawing: python3 list_resources.py
"""
import pathlib
import struct
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "tools" / "art"))
from bmp_file import write_rgb  # noqa: E402

HERE = pathlib.Path(__file__).parent

# One letter a colour; rows of equal length, images side by side.
COLOURS = {
    "t": (0, 128, 128),    # mask of 28601
    "w": (255, 255, 255),  # mask of 28604, white
    "k": (0, 0, 0),
    "g": (128, 128, 128),
    "r": (200, 0, 0),
    "b": (0, 0, 200),
    "y": (230, 180, 0),
    "e": (0, 150, 0),
    "f": (192, 192, 192),  # the face of the tool buttons
}

LIST_IMAGES = [
    # a rising price line
    """
tttttttttttttttt
tttttttttttttttt
tttttttttttttrrt
ttttttttttttrrtt
tttttttttttrrttt
ttttttttttrrtttt
trrtttttttrttttt
tttrrtttrrtttttt
tttttrrrrttttttt
tttttttrtttttttt
tttttttttttttttt
tgtttttttttttttt
tgtttttttttttttt
tgggggggggggggtt
tttttttttttttttt
tttttttttttttttt
""",
    # a block of members
    """
tttttttttttttttt
tbbbbbttbbbbbttt
tbbbbbttbbbbbttt
tbbbbbttbbbbbttt
tttttttttttttttt
tbbbbbttbbbbbttt
tbbbbbttbbbbbttt
tbbbbbttbbbbbttt
tttttttttttttttt
tbbbbbttbbbbbttt
tbbbbbttbbbbbttt
tbbbbbttbbbbbttt
tttttttttttttttt
tttttttttttttttt
tttttttttttttttt
tttttttttttttttt
""",
    # a formula sheet
    """
tttttttttttttttt
ttkkkkkkkkkktttt
ttkwwwwwwwwkkttt
ttkwkkkwwwwkwktt
ttkwwwwwwwwkkkkt
ttkwkkkkkwwwwwkt
ttkwwwwwwwwwwwkt
ttkwkkkkwwwwwwkt
ttkwwwwwwwwwwwkt
ttkwkkkkkkkwwwkt
ttkwwwwwwwwwwwkt
ttkwkkkkkwwwwwkt
ttkwwwwwwwwwwwkt
ttkkkkkkkkkkkkkt
tttttttttttttttt
tttttttttttttttt
""",
    # a folder
    """
tttttttttttttttt
tttttttttttttttt
tttttttttttttttt
tyyyyytttttttttt
ykkkkkytttttttt
ykyyyyykkkkkkktt
ykyyyyyyyyyyykkt
ykyyyyyyyyyyykkt
ykyyyyyyyyyyykkt
ykyyyyyyyyyyykkt
ykyyyyyyyyyyykkt
ykyyyyyyyyyyykkt
ykkkkkkkkkkkkkkt
tttttttttttttttt
tttttttttttttttt
tttttttttttttttt
""",
]

CHECK_IMAGES = [
    """
wwwwwwwwwwwwwwww
wwwwwwwwwwwwwwww
wwgggggggggggwww
wwgkkkkkkkkkfwww
wwgkffffffffwfww
wwgkffffffffwfww
wwgkffffffffwfww
wwgkffffffffwfww
wwgkffffffffwfww
wwgkffffffffwfww
wwgkffffffffwfww
wwgkffffffffwfww
wwgfwwwwwwwwwfww
wwgffffffffffwww
wwwwwwwwwwwwwwww
wwwwwwwwwwwwwwww
""",
    """
wwwwwwwwwwwwwwww
wwwwwwwwwwwwwwww
wwgggggggggggwww
wwgkkkkkkkkkfwww
wwgkffffffffwfww
wwgkfffffffewfww
wwgkffffffeewfww
wwgkfefffeeewfww
wwgkfeefeeefwfww
wwgkfeeeeeffwfww
wwgkffeeefffwfww
wwgkfffeffffwfww
wwgfwwwwwwwwwfww
wwgffffffffffwww
wwwwwwwwwwwwwwww
wwwwwwwwwwwwwwww
""",
]

TOOL_BUTTONS = [
    # buy: an up arrow
    """
ffffffffffffffff
fffffffrrfffffff
ffffffrrrrffffff
fffffrrrrrrfffff
ffffrrrrrrrrffff
fffrrrrrrrrrrfff
ffffffrrrrffffff
ffffffrrrrffffff
ffffffrrrrffffff
ffffffrrrrffffff
ffffffrrrrffffff
ffffffrrrrffffff
ffffffffffffffff
ffffffffffffffff
ffffffffffffffff
""",
    # sell: a down arrow
    """
ffffffffffffffff
ffffffeeeeffffff
ffffffeeeeffffff
ffffffeeeeffffff
ffffffeeeeffffff
ffffffeeeeffffff
ffffffeeeeffffff
fffeeeeeeeeeefff
ffffeeeeeeeeffff
fffffeeeeeefffff
ffffffeeeeffffff
fffffffeefffffff
ffffffffffffffff
ffffffffffffffff
ffffffffffffffff
""",
    # chart: bars
    """
ffffffffffffffff
ffffffffffffbbff
ffffffffffffbbff
ffffffffbbffbbff
ffffffffbbffbbff
ffffffffbbffbbff
ffffbbffbbffbbff
ffffbbffbbffbbff
ffffbbffbbffbbff
ffbbbbffbbffbbff
ffbbbbffbbffbbff
ffbbbbffbbffbbff
fkkkkkkkkkkkkkkf
ffffffffffffffff
ffffffffffffffff
""",
    # help: a question mark
    """
ffffffffffffffff
ffffffkkkkffffff
fffffkkffkkfffff
fffffkkffkkfffff
ffffffffkkffffff
fffffffkkfffffff
fffffffkkfffffff
fffffffkkfffffff
ffffffffffffffff
fffffffkkfffffff
fffffffkkfffffff
ffffffffffffffff
ffffffffffffffff
ffffffffffffffff
ffffffffffffffff
""",
]


def strip(images):
    grids = [[row.ljust(16, row[-1])[:16] for row in art.strip("\n").split("\n")] for art in images]
    height = len(grids[0])
    return ["".join(g[y] for g in grids) for y in range(height)]


def write_bmp(name, rows):
    write_rgb(HERE / name, [[COLOURS[c] for c in row] for row in rows])


# Cursors: X black, . white, H the hot spot (black), anything else transparent.
DRAG_OVER = """
H
X.X
X..X
X...X
X....X
X.....X
X......X
X.......X
X....XXXXX
X.X..X
XX X..X
X  X..X
    X..X
    X..X    XXXXXXXXX
     XX     X.......X
            X.XXXXX.X
            X.......X
            X.XXX...X
            X.......X
            XXXXXXXXX
"""
DRAG_OUT = """
H
X.X
X..X
X...X
X....X
X.....X
X......X
X.......X
X....XXXXX
X.X..X
XX X..X
X  X..X        XXXXX
    X..X     XX.....XX
    X..X    X..XXXXX.X
     XX    X..X   X...X
           X.X   X.X.X
           X.X  X.X X.X
           X.X X.X  X.X
           X..X.X  X..X
            X..X  X..X
             X..XX..X
              XX...X
                XXX
"""


def write_cur(name, drawing, size=32):
    rows = drawing.strip("\n").split("\n")
    hot = next((r.index("H"), y) for y, r in enumerate(rows) if "H" in r)
    xor_rows, and_rows = [], []
    for y in range(size):
        line = rows[y] if y < len(rows) else ""
        xor = and_ = 0
        for x in range(size):
            ch = line[x] if x < len(line) else " "
            bit = 1 << (size - 1 - x)
            if ch == ".":
                xor |= bit
            elif ch not in "XH":
                and_ |= bit
        xor_rows.append(struct.pack(">I", xor))
        and_rows.append(struct.pack(">I", and_))
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 1, 0, 0, 0, 0, 2, 0)
    palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    image = header + palette + b"".join(reversed(xor_rows)) + b"".join(reversed(and_rows))
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, hot[0], hot[1], len(image), 6 + 16)
    (HERE / name).write_bytes(directory + entry + image)


write_bmp("list_images.bmp", strip(LIST_IMAGES))
write_bmp("list_checks.bmp", strip(CHECK_IMAGES))
write_bmp("toolbar_buttons.bmp", strip(TOOL_BUTTONS))
write_cur("drag_over.cur", DRAG_OVER)
write_cur("drag_out.cur", DRAG_OUT)
