#!/usr/bin/env python3
# Writes the three 16-colour bitmaps a host carries for the data tip's buttons: the lock
# open (28595), the lock closed (28594), 11 by 11, and the close cross (140), 10 by 11.
# Run it after changing a drawing; '#' is black, '.' the button face (light grey).
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "art"))
from bmp_file import write_16  # noqa: E402

OPEN = """
....###....
...#...#...
...#.......
...#.......
..#######..
..#.....#..
..#..#..#..
..#..#..#..
..#.....#..
..#######..
...........
"""
LOCKED = """
....###....
...#...#...
...#...#...
...#...#...
..#######..
..#######..
..###.###..
..###.###..
..#######..
..#######..
...........
"""
CLOSE = """
..........
.##....##.
..##..##..
...####...
....##....
...####...
..##..##..
.##....##.
..........
..........
..........
"""

def write(name, art):
    rows = art.strip('\n').split('\n')
    write_16(name, [[0 if c == '#' else 1 for c in r] for r in rows], [(0, 0, 0), (192, 192, 192)])

write('tip_lock_open.bmp', OPEN)
write('tip_locked.bmp', LOCKED)
write('tip_close.bmp', CLOSE)
