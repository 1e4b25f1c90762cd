#!/usr/bin/env python3
"""Writes the pictures the chart test host carries in its resources: express_icons.bmp,
two 16 x 17 formula icons (a filled square, a cross) on teal (0, 128, 128), the colour the
icon lists mask; and host_cursor.cur, a 32 x 32 arrow-like wedge with its hot spot at 0, 0."""
import struct

W, H = 32, 17
TEAL, INK = (0, 128, 128), (200, 30, 30)


def icon_pixel(x, y):
    i, lx = divmod(x, 16)
    if i == 0:
        return INK if 3 <= lx <= 12 and 4 <= y <= 13 else TEAL
    return INK if lx == y - 1 or lx == 16 - y else TEAL


def bmp():
    row = (W * 3 + 3) // 4 * 4
    bits = bytearray()
    for y in range(H - 1, -1, -1):
        line = bytearray()
        for x in range(W):
            r, g, b = icon_pixel(x, y)
            line += bytes((b, g, r))
        bits += line + bytes(row - len(line))
    header = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(bits), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + 40 + len(bits), 0, 0, 54) + header + bits


def cur():
    n = 32
    xor = bytearray()
    mask = bytearray()
    for y in range(n - 1, -1, -1):  # bottom row first
        xbits = mbits = 0
        for x in range(n):
            inside = x <= y // 2
            if not inside:
                mbits |= 1 << (31 - x)  # transparent
            elif x == y // 2 or y == n - 1:
                pass  # black outline
            else:
                xbits |= 1 << (31 - x)  # white fill
        xor += struct.pack(">I", xbits)
        mask += struct.pack(">I", mbits)
    info = struct.pack("<IiiHHIIiiII", 40, n, n * 2, 1, 1, 0, len(xor) + len(mask), 0, 0, 2, 0)
    image = info + bytes((0, 0, 0, 0, 255, 255, 255, 0)) + xor + mask
    head = struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", n, n, 2, 0, 0, 0, len(image), 22)
    return head + image


with open("express_icons.bmp", "wb") as f:
    f.write(bmp())
with open("host_cursor.cur", "wb") as f:
    f.write(cur())
