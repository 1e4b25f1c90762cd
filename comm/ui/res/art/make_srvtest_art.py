#!/usr/bin/env python3
# Draws the server test's image strip: three 16x16 server towers on white (the mask
# colour), whose lamp says ready (green), testing (amber) and failed (red).
import struct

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
    width = W * len(tiles)
    row = width * 3
    pad = (4 - row % 4) % 4
    data = bytearray()
    for y in range(H - 1, -1, -1):
        for t in tiles:
            for x in range(W):
                r, g, b = t[y][x]
                data += bytes((b, g, r))
        data += b"\0" * pad
    head = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(head + info + data)


if __name__ == "__main__":
    import os
    write(os.path.join(os.path.dirname(os.path.abspath(__file__)), "srvtest_servers.bmp"))
