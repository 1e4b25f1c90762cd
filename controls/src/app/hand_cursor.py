#!/usr/bin/env python3
"""Writes hand.cur, the library's pointing-hand cursor, from the drawing below.

X is black, . is white, anything else shows what lies under the cursor; H marks the
hot spot (drawn black). Run it after changing the drawing: python3 hand_cursor.py
"""
import struct
import pathlib

DRAWING = """
      H
     X.X
     X.X
     X.X
     X.X
     X.XXX
     X.X.XXX
     X.X.X.XXX
  XX X.X.X.X.X
 X..XX.......X
 X...X.......X
  X..........X
  X..........X
   X.........X
   X........X
    X.......X
    X.......X
     X.....X
     X.....X
     XXXXXXX
"""

SIZE = 32


def main() -> None:
    rows = DRAWING.strip("\n").split("\n")
    hot = next((r.index("H"), y) for y, r in enumerate(rows) if "H" in r)
    xor_rows, and_rows = [], []
    for y in range(SIZE):
        line = rows[y] if y < len(rows) else ""
        xor = and_ = 0
        for x in range(SIZE):
            ch = line[x] if x < len(line) else " "
            bit = 1 << (SIZE - 1 - x)
            if ch == ".":
                xor |= bit  # white: colour entry 1, opaque
            elif ch not in "XH":
                and_ |= bit  # transparent: keep the screen
        xor_rows.append(struct.pack(">I", xor))
        and_rows.append(struct.pack(">I", and_))
    # Bottom-up rows; the height counts the colour mask and the transparency mask.
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 1, 0, 0, 0, 0, 2, 0)
    palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    image = header + palette + b"".join(reversed(xor_rows)) + b"".join(reversed(and_rows))
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, hot[0], hot[1], len(image), 6 + 16)
    out = pathlib.Path(__file__).with_name("hand.cur")
    out.write_bytes(directory + entry + image)


if __name__ == "__main__":
    main()
