#!/usr/bin/env python3
"""Draws the library's icon 128 (comm.ico, 32x32 and 16x16): a light tile with the
monitor's two colours, a red arrow going up (sent) and a blue arrow coming down
(received), over a dark base line."""
import struct

SEND = (240, 0, 0)
RECV = (0, 0, 213)
TILE_TOP = (236, 242, 250)
TILE_BOTTOM = (196, 210, 232)
EDGE = (70, 90, 130)


def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def in_arrow(x, y, cx, top, bottom, up):
    """A vertical arrow between top and bottom (units of a 32 grid), head at the top
    when up, else at the bottom."""
    head = 7.0
    if not (top <= y < bottom):
        return False
    dy = (y - top) if up else (bottom - 1 - y)
    if dy < head:
        return abs(x - cx) <= dy * 0.75 + 0.5
    return abs(x - cx) <= 1.5


def pixel(x, y, s):
    u = s / 32.0
    gx, gy = (x + 0.5) / u, (y + 0.5) / u
    r = 5.0
    cx, cy = min(max(gx, r), 32 - r), min(max(gy, r), 32 - r)
    d2 = (gx - cx) ** 2 + (gy - cy) ** 2
    if d2 > r * r:
        return (0, 0, 0, 0)
    if d2 > (r - 1.2) ** 2 or gx < 1.2 or gy < 1.2 or gx > 30.8 or gy > 30.8:
        return EDGE + (255,)
    if in_arrow(gx, gy, 11.0, 5.0, 24.0, True):
        return SEND + (255,)
    if in_arrow(gx, gy, 21.0, 5.0, 24.0, False):
        return RECV + (255,)
    if 26.0 <= gy < 28.0 and 6.0 <= gx < 26.0:
        return EDGE + (255,)
    return lerp(TILE_TOP, TILE_BOTTOM, gy / 32.0) + (255,)


def image(s):
    xor = bytearray()
    for y in range(s - 1, -1, -1):
        for x in range(s):
            r, g, b, a = pixel(x, y, s)
            xor += bytes((b, g, r, a))
    row = ((s + 31) // 32) * 4
    mask = bytearray()
    for y in range(s - 1, -1, -1):
        bits = bytearray(row)
        for x in range(s):
            if pixel(x, y, s)[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    head = struct.pack('<IiiHHIIiiII', 40, s, s * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return head + xor + mask


def write_ico(path, sizes):
    images = [image(s) for s in sizes]
    out = struct.pack('<HHH', 0, 1, len(images))
    at = 6 + 16 * len(images)
    for s, img in zip(sizes, images):
        out += struct.pack('<BBBBHHII', s % 256, s % 256, 0, 0, 1, 32, len(img), at)
        at += len(img)
    with open(path, 'wb') as f:
        f.write(out + b''.join(images))


if __name__ == '__main__':
    write_ico('comm.ico', [32, 16])
