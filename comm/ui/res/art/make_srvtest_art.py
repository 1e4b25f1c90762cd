#!/usr/bin/env python3
# Draws the server test's image strip: three 16x16 server towers on white (the mask
# colour), whose lamp says ready (green), testing (amber) and failed (red).
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "art"))
from bmp_file import write_rgb  # noqa: E402

W, H = 16, 16
LAMPS = [(0x20, 0xB0, 0x30), (0xF0, 0xA0, 0x10), (0xD0, 0x20, 0x20)]
BODY, EDGE, SLOT = (0xC8, 0xC8, 0xD0), (0x50, 0x50, 0x60), (0x80, 0x80, 0x90)


def tile(lamp):
    px = [[(255, 255, 255)] * W for _ in range(H)]
    for y in range(1, 15):
        for x in range(4, 12):
            edge = x in (4, 11) or y in (1, 14)
            px[y][x] = EDGE if edge else BODY
    for y in (3, 5, 7):
        for x in range(6, 10):
            px[y][x] = SLOT
    for y in (11, 12):
        for x in range(6, 10):
            px[y][x] = lamp
    return px


def write(path):
    tiles = [tile(l) for l in LAMPS]
    write_rgb(path, [[p for t in tiles for p in t[y]] for y in range(H)])


if __name__ == "__main__":
    write(os.path.join(os.path.dirname(os.path.abspath(__file__)), "srvtest_servers.bmp"))
