#!/usr/bin/env python3
"""Writes help_button.bmp: the caption help button a host carries for the dialog base, one
16 x 14 image of a question mark on a raised face, teal (0, 128, 128) where it is clear."""
import struct

W, H = 16, 14
CLEAR, FACE, LIGHT, DARK, INK = (0, 128, 128), (192, 192, 192), (255, 255, 255), (128, 128, 128), (0, 0, 0)
MARK = [
    "................",
    "................",
    "......XXXX......",
    ".....XX..XX.....",
    ".........XX.....",
    "........XX......",
    ".......XX.......",
    ".......XX.......",
    "................",
    ".......XX.......",
    ".......XX.......",
    "................",
    "................",
    "................",
]


def pixel(x, y):
    if x == 0 or y == 0 or x == W - 1 or y == H - 1:
        return LIGHT if (x == 0 or y == 0) and x != W - 1 and y != H - 1 else DARK
    return INK if MARK[y][x] == "X" else FACE


def main():
    rows = []
    for y in reversed(range(H)):
        row = b"".join(struct.pack("<BBB", *reversed(pixel(x, y))) for x in range(W))
        rows.append(row + b"\0" * ((4 - len(row) % 4) % 4))
    bits = b"".join(rows)
    header = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(bits), 2835, 2835, 0, 0)
    with open("help_button.bmp", "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", 14 + 40 + len(bits), 0, 0, 54) + header + bits)


if __name__ == "__main__":
    main()
