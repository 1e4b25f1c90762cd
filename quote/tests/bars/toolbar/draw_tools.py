#!/usr/bin/env python3
"""Draws bars_tools.bmp: 40 tool images of 16 x 15 on the light-grey face, 4 bits a pixel
with the 16-colour table, each a coloured square in a black frame with a white gleam, so the
tests can tell the images apart and see the system colours replace the table's greys."""
import struct

W, H, N = 16, 15, 40
PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
           (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
           (255, 0, 255), (0, 255, 255), (255, 255, 255)]
FACE, BLACK, WHITE, GREY = 7, 0, 15, 8
FILLS = [9, 10, 12, 11, 13, 14, 1, 2, 4, 3]


def pixel(x, y):
    i, cx = divmod(x, W)
    if 2 <= cx <= 13 and 1 <= y <= 13:
        if cx in (2, 13) or y in (1, 13):
            return BLACK
        if cx == 3 and y == 2:
            return WHITE
        if cx == 12 and y == 12:
            return GREY
        return FILLS[i % len(FILLS)]
    return FACE


def main():
    width = W * N
    stride = ((width * 4 + 31) // 32) * 4
    rows = []
    for y in range(H - 1, -1, -1):
        row = bytearray()
        for x in range(0, width, 2):
            row.append(pixel(x, y) << 4 | (pixel(x + 1, y) if x + 1 < width else 0))
        row += b"\0" * (stride - len(row))
        rows.append(bytes(row))
    bits = b"".join(rows)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, width, H, 1, 4, 0, len(bits), 2835, 2835, 16, 0)
    offset = 14 + len(header) + len(table)
    with open("bars_tools.bmp", "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset))
        f.write(header + table + bits)


if __name__ == "__main__":
    main()
