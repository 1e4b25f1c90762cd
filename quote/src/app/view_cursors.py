#!/usr/bin/env python3
"""Writes the page view's drawing-tool cursors, 32 x 32, black outline on white:
view_pick.cur (28558, a cross with a small box at its centre, hot spot 15, 15),
view_line.cur (28552, a cross with a slanted stroke to the lower right, hot spot 15, 15)
and view_arrow.cur (28557, a cross with an upward arrow head beside it, hot spot 15, 15)."""
import struct

N = 32
C = 15


def cross(x, y):
    return (x == C and 4 <= y <= 26) or (y == C and 4 <= x <= 26)


def pick(x, y):
    return cross(x, y) or (max(abs(x - C), abs(y - C)) == 3)


def line(x, y):
    return cross(x, y) or (x - C == y - C and 18 <= x <= 29)


def arrow(x, y):
    head = 20 <= y <= 26 and abs(x - 25) <= (y - 20) // 2
    shaft = x == 25 and 20 <= y <= 30
    return cross(x, y) or head or shaft


def cur(shape):
    xor = bytearray()
    mask = bytearray()
    for y in range(N - 1, -1, -1):  # bottom row first
        xbits = mbits = 0
        for x in range(N):
            ink = shape(x, y)
            halo = any(shape(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1))
            if ink:
                pass  # black
            elif halo:
                xbits |= 1 << (31 - x)  # white edge keeps the stroke visible on black
            else:
                mbits |= 1 << (31 - x)  # transparent
        xor += struct.pack(">I", xbits)
        mask += struct.pack(">I", mbits)
    info = struct.pack("<IiiHHIIiiII", 40, N, N * 2, 1, 1, 0, len(xor) + len(mask), 0, 0, 2, 0)
    image = info + bytes((0, 0, 0, 0, 255, 255, 255, 0)) + xor + mask
    head = struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", N, N, 2, 0, C, C, len(image), 22)
    return head + image


for name, shape in (("view_pick.cur", pick), ("view_line.cur", line), ("view_arrow.cur", arrow)):
    with open(name, "wb") as f:
        f.write(cur(shape))
