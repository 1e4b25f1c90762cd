#!/usr/bin/env python3
"""Writes the cursor the chart test host carries in its resources: host_cursor.cur, a
32 x 32 arrow-like wedge with its hot spot at 0, 0. The chart pictures a host ships come
from chart/res (chart_images.py)."""
import struct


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


with open("host_cursor.cur", "wb") as f:
    f.write(cur())
