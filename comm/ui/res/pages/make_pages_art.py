"""The settings sheet's tree pictures: 32 x 32, 24-bit, magenta where the tree shows
through. One a market page (a coloured tile with its sign) and one for the advanced page
(a gear). Run beside pages.rc's folder to write the .bmp files it names."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "art"))
from bmp_file import write_rgb  # noqa: E402

W = H = 32
KEY = (255, 0, 255)


def canvas():
    return [[KEY] * W for _ in range(H)]


def tile(px, colour):
    """A rounded tile with a darker rim, lighter towards the top."""
    for y in range(2, 30):
        for x in range(2, 30):
            cx, cy = min(x - 5, 0) + max(x - 26, 0), min(y - 5, 0) + max(y - 26, 0)
            if cx * cx + cy * cy > 10:
                continue
            rim = x in (2, 29) or y in (2, 29) or cx * cx + cy * cy > 5
            k = 0.65 if rim else 1.0 - (y - 2) * 0.012
            px[y][x] = tuple(min(255, int(c * k)) for c in colour)


def dot(px, x, y, c=(255, 255, 255)):
    if 0 <= x < W and 0 <= y < H:
        px[y][x] = c


def line(px, x0, y0, x1, y1, c=(255, 255, 255), w=2):
    n = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(n + 1):
        x = x0 + (x1 - x0) * i / n
        y = y0 + (y1 - y0) * i / n
        for dx in range(w):
            for dy in range(w):
                dot(px, int(round(x)) + dx, int(round(y)) + dy, c)


def rect(px, x0, y0, x1, y1, c=(255, 255, 255)):
    for y in range(y0, y1):
        for x in range(x0, x1):
            dot(px, x, y, c)


def circle(px, cx, cy, r, c=(255, 255, 255)):
    for a in range(0, 360, 4):
        dot(px, int(round(cx + r * math.cos(math.radians(a)))), int(round(cy + r * math.sin(math.radians(a)))), c)


def quotes(px):  # a rising price line
    line(px, 7, 22, 12, 15)
    line(px, 12, 15, 17, 19)
    line(px, 17, 19, 24, 9)


def information(px):  # lines of text
    for y in (9, 14, 19, 24):
        rect(px, 8, y, 24 if y != 24 else 18, y + 2)


def futures(px):  # candles
    for x, top, bottom in ((9, 12, 23), (15, 8, 19), (21, 14, 25)):
        rect(px, x, top, x + 4, bottom)
        rect(px, x + 1, top - 3, x + 3, bottom + 3)


def forex(px):  # two linked coins
    circle(px, 13, 14, 6)
    circle(px, 19, 19, 6)


def hongkong(px):  # towers
    for x, top in ((8, 14), (13, 8), (18, 11), (23, 16)):
        rect(px, x, top, x + 3, 25)


def foreign(px):  # a globe
    circle(px, 16, 16, 9)
    line(px, 7, 16, 25, 16, w=1)
    for r in (4,):
        for a in range(0, 360, 6):
            dot(px, int(round(16 + r * math.cos(math.radians(a)))), int(round(16 + 9 * math.sin(math.radians(a)))))
    line(px, 16, 7, 16, 25, w=1)


def trading(px):  # buy and sell arrows
    line(px, 11, 24, 11, 9)
    line(px, 7, 13, 11, 9)
    line(px, 12, 9, 15, 13)
    line(px, 20, 8, 20, 23)
    line(px, 16, 19, 20, 23)
    line(px, 21, 23, 24, 19)


def gear(px):
    body = (120, 128, 140)
    for y in range(H):
        for x in range(W):
            dx, dy = x - 15.5, y - 15.5
            r = math.hypot(dx, dy)
            a = math.atan2(dy, dx)
            tooth = (math.cos(a * 8) > 0.3)
            if r <= 9.5 or (tooth and r <= 13):
                shade = 1.15 - (y / H) * 0.5
                px[y][x] = tuple(min(255, int(c * shade)) for c in body)
            if r <= 4:
                px[y][x] = KEY


PAGES = {
    "userinfo_1_0": ((200, 40, 40), quotes),
    "userinfo_1_1": ((40, 110, 200), information),
    "userinfo_1_2": ((220, 130, 20), futures),
    "userinfo_1_3": ((30, 150, 90), forex),
    "userinfo_1_4": ((150, 60, 170), hongkong),
    "userinfo_1_5": ((20, 140, 160), foreign),
    "userinfo_1_7": ((190, 150, 20), trading),
}

if __name__ == "__main__":
    for name, (colour, sign) in PAGES.items():
        px = canvas()
        tile(px, colour)
        sign(px)
        write_rgb(name + ".bmp", px)
    px = canvas()
    gear(px)
    write_rgb("userinfo_2.bmp", px)
