"""Writes toolbar109.bmp: the 28 button images of tool bar 109, 16 x 15 each, side by side
in 16 colours. Each image shows its command's last four digits under a small picture of
what the command does, so a button says which command it sends.

Run from anywhere: python3 menus/res/draw_toolbar.py"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "art"))
import bmp_file  # noqa: E402

# Tool bar 109's buttons in order, separators left out: one image each.
COMMANDS = [30002, 30010, 30006, 30005, 30007, 29999] + list(range(30075, 30088)) + [
    30091, 30088, 30089, 30090, 30092, 30093, 30095, 30099, 30100]
assert len(COMMANDS) == 28

# The standard 16 colours; 12 (light grey) is the face a tool bar maps to the button face.
PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
           (128, 128, 128), (192, 192, 192), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
           (255, 0, 255), (0, 255, 255), (255, 255, 255)]
FACE, INK, RED, GREEN, BLUE, WHITE = 8, 0, 9, 2, 12, 15

DIGITS = {  # 3 x 5
    "0": ["###", "#.#", "#.#", "#.#", "###"], "1": [".#.", "##.", ".#.", ".#.", "###"],
    "2": ["###", "..#", "###", "#..", "###"], "3": ["###", "..#", ".##", "..#", "###"],
    "4": ["#.#", "#.#", "###", "..#", "..#"], "5": ["###", "#..", "###", "..#", "###"],
    "6": ["###", "#..", "###", "#.#", "###"], "7": ["###", "..#", ".#.", ".#.", ".#."],
    "8": ["###", "#.#", "###", "#.#", "###"], "9": ["###", "#.#", "###", "..#", "###"],
}

# Pictures of 14 x 8 for the commands whose action is plain; the rest get a framed button.
PICTURES = {
    30002: ["....#.........", "...##.........", "..############", ".#############", "..############",
            "...##.........", "....#.........", ".............."],  # back
    30006: ["..............", "...........#..", "..........#.#.", "..#......#...#", ".#.#....#.....",
            "#...#..#......", ".....##.......", ".............."],  # intraday trend line
    30005: ["..#.......#...", ".###......#...", ".###.....###..", ".###.....#.#..", "..#......#.#..",
            "..#......###..", "..........#...", ".............."],  # candles
    30007: ["###########...", "#.........#...", "#.###.#.#.#...", "#.#...#.#.#...", "#.##..#.#.#...",
            "#.#...#.#.#...", "#.........#...", "###########..."],  # F10 page
    29999: ["..###.........", ".#............", "####..#...#...", ".#.....#.#....", ".#......#.....",
            ".#.....#.#....", ".#....#...#...", ".............."],  # fx: formulas
}
COLOURS = {30002: BLUE, 30006: WHITE, 30005: RED, 30007: INK, 29999: INK}


def image(cmd):
    rows = [[FACE] * 16 for _ in range(15)]
    pic = PICTURES.get(cmd)
    if pic:
        for y, line in enumerate(pic):
            for x, ch in enumerate(line):
                if ch == "#":
                    rows[y][x + 1] = COLOURS[cmd]
    else:  # a small raised button with a coloured dot, its colour from the command
        for x in range(3, 13):
            rows[0][x] = WHITE
            rows[7][x] = INK
        for y in range(0, 8):
            rows[y][3] = WHITE
            rows[y][12] = INK
        colour = [RED, GREEN, BLUE, 5, 6, 3, 1][cmd % 7]
        for y in range(2, 6):
            for x in range(6, 10):
                rows[y][x] = colour
    for i, d in enumerate(str(cmd)[-4:]):
        for y, line in enumerate(DIGITS[d]):
            for x, ch in enumerate(line):
                if ch == "#":
                    rows[9 + y][i * 4 + x] = INK
    return rows


def main():
    strip = [[] for _ in range(15)]
    for cmd in COMMANDS:
        for y, row in enumerate(image(cmd)):
            strip[y] += row
    bmp_file.write_16(os.path.join(HERE, "toolbar109.bmp"), strip, PALETTE)


if __name__ == "__main__":
    main()
