"""A small pixel canvas for the scripts that draw button pictures: lines, boxes, discs and
arcs in whole pixels on a filled ground, saved as a 24-bit bitmap strip."""
import math

from bmp_file import write_rgb


class Canvas:
    def __init__(self, w, h, ground):
        self.w, self.h = w, h
        self.rows = [[ground] * w for _ in range(h)]

    def dot(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.rows[y][x] = c

    def line(self, x0, y0, x1, y1, c, dash=0):
        """Bresenham's line, both ends drawn; dash n leaves n pixels out after every n."""
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err, n = dx + dy, 0
        while True:
            if not dash or (n // dash) % 2 == 0:
                self.dot(x0, y0, c)
            n += 1
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def box(self, x0, y0, x1, y1, c):
        """The outline of the box from (x0, y0) to (x1, y1), both corners inside."""
        self.line(x0, y0, x1, y0, c)
        self.line(x0, y1, x1, y1, c)
        self.line(x0, y0, x0, y1, c)
        self.line(x1, y0, x1, y1, c)

    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y, c)

    def disc(self, cx, cy, r, c):
        for y in range(self.h):
            for x in range(self.w):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r + r * 0.5:
                    self.dot(x, y, c)

    def arc(self, cx, cy, r, a0, a1, c):
        """The circle's arc from angle a0 to a1 (degrees, counter-clockwise, 0 to the right)."""
        steps = max(8, int(abs(a1 - a0) * r / 20))
        for i in range(steps + 1):
            a = math.radians(a0 + (a1 - a0) * i / steps)
            self.dot(round(cx + r * math.cos(a)), round(cy - r * math.sin(a)), c)

    def poly(self, points, c):
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            self.line(x0, y0, x1, y1, c)

    def shape(self, x, y, rows, colours):
        """Pixel art: each character of rows picks a colour of colours ('.' and ' ' leave)."""
        for j, row in enumerate(rows):
            for i, ch in enumerate(row):
                if ch in colours:
                    self.dot(x + i, y + j, colours[ch])


def write_strip(path, pictures):
    """The pictures side by side, left to right, as one 24-bit bitmap."""
    h = pictures[0].h
    rows = [sum((p.rows[y] for p in pictures), []) for y in range(h)]
    write_rgb(path, rows)
