#!/usr/bin/env python3
"""Writes the splitter bar cursors, 32 x 32, black outline on white, hot spot 15, 15:
split_we.cur (28549, two upright strokes with arrows left and right, for a bar that moves
sideways) and split_ns.cur (28551, the same turned a quarter, for a bar that moves up and down)."""
import struct

N = 32
C = 15


def we(x, y):
    bars = x in (C - 1, C + 1) and 6 <= y <= 24
    shaft = y == C and (4 <= x <= C - 3 or C + 3 <= x <= 26)
    left = 4 <= x <= 8 and abs(y - C) <= x - 4
    right = 22 <= x <= 26 and abs(y - C) <= 26 - x
    return bars or shaft or left or right


def ns(x, y):
    return we(y, x)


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


for name, shape in (("split_we.cur", we), ("split_ns.cur", ns)):
    with open(name, "wb") as f:
        f.write(cur(shape))
