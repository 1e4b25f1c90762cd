#!/usr/bin/env python3
"""Writes the library's two splitter cursors (our own drawing), 32 x 32 monochrome:
split_we.cur, a double arrow left-right across a bar (the X splitter, 28549), and
split_ns.cur, the same turned upright (the Y splitter, 28551). Hot spot in the middle."""
import struct

N = 32
C = 15  # centre


def shape_we(x, y):
    """0 transparent, 1 black outline, 2 white fill."""
    dx, dy = x - C, y - C
    inside = False
    # the two upright bars of the divider
    if dx in (-1, 1) and abs(dy) <= 8:
        inside = True
    # the shafts
    if abs(dy) <= 1 and 2 <= abs(dx) <= 9:
        inside = True
    # the arrow heads
    if 9 <= abs(dx) <= 13 and abs(dy) <= 13 - abs(dx):
        inside = True
    return 2 if inside else 0


def outline(shape):
    grid = [[shape(x, y) for x in range(N)] for y in range(N)]
    out = [[0] * N for _ in range(N)]
    for y in range(N):
        for x in range(N):
            if grid[y][x]:
                out[y][x] = 2
                continue
            near = any(0 <= x + i < N and 0 <= y + j < N and grid[y + j][x + i]
                       for i in (-1, 0, 1) for j in (-1, 0, 1))
            out[y][x] = 1 if near else 0
    return out


def cur(grid):
    xor = bytearray()
    mask = bytearray()
    for y in range(N - 1, -1, -1):  # bottom row first
        xbits = mbits = 0
        for x in range(N):
            v = grid[y][x]
            if v == 0:
                mbits |= 1 << (31 - x)
            elif v == 2:
                xbits |= 1 << (31 - x)
        xor += struct.pack(">I", xbits)
        mask += struct.pack(">I", mbits)
    info = struct.pack("<IiiHHIIiiII", 40, N, N * 2, 1, 1, 0, len(xor) + len(mask), 0, 0, 2, 0)
    image = info + bytes((0, 0, 0, 0, 255, 255, 255, 0)) + xor + mask
    head = struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", N, N, 2, 0, C, C, len(image), 22)
    return head + image


we = outline(shape_we)
ns = outline(lambda x, y: shape_we(y, x))
with open("split_we.cur", "wb") as f:
    f.write(cur(we))
with open("split_ns.cur", "wb") as f:
    f.write(cur(ns))
