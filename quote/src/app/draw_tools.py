#!/usr/bin/env python3
"""Writes draw_tools.bmp, the pictures of the main frame's floating drawing bar (bitmap 10162):
twenty-two 16 x 15 images in the bar's button order, commands 30075 to 30096: the nineteen
line tools as the page's own drawing bar shows them, then the list of drawn objects, delete
all and the selected object's properties."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "bars", "drawbar"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools", "art"))
import draw_tool_buttons as t  # noqa: E402
from pixel_canvas import Canvas  # noqa: E402
from pixel_canvas import write_strip  # noqa: E402


def object_list(c):
    for y in (3, 7, 11):
        c.fill(2, y, 3, y + 1, t.RED)
        c.line(5, y, 13, y, t.INK)
        c.line(5, y + 1, 11, y + 1, t.BLUE)


def properties(c):
    c.box(2, 1, 11, 13, t.INK)
    for y in (4, 7, 10):
        c.line(4, y, 9, y, t.BLUE)
    c.line(14, 5, 8, 11, t.GOLD)
    c.line(15, 6, 9, 12, t.GOLD)
    c.dot(8, 12, t.INK)


# Command order 30075..30096; the arcs are 30089 and 30090, the text tool 30091.
ORDER = [t.speed_lines, t.gann, t.segment, t.straight, t.parallel, t.golden, t.wave, t.percentage,
         t.regression, t.band, t.channel, t.cycles, t.fibonacci, t.rectangle, t.arc, t.half_arc,
         t.text, t.up_arrow, t.down_arrow, object_list, t.delete_all, properties]


def draw(tool):
    c = Canvas(16, 15, t.FACE)
    tool(c)
    return c


if __name__ == "__main__":
    write_strip(os.path.join(HERE, "draw_tools.bmp"), [draw(x) for x in ORDER])
