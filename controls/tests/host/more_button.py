#!/usr/bin/env python3
# Writes the 16-colour bitmap a host carries for the tab window's "more" button (28592):
# a chevron pointing up, 9 by 9. Run it after changing the drawing; '#' is black, '.' the
# button face (light grey).
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "art"))
from bmp_file import write_16  # noqa: E402

MORE = """
.........
....#....
...###...
..##.##..
.##...##.
....#....
...###...
..##.##..
.##...##.
"""

def write(name, art):
    rows = art.strip('\n').split('\n')
    write_16(name, [[0 if c == '#' else 1 for c in r] for r in rows], [(0, 0, 0), (192, 192, 192)])

write('more_button.bmp', MORE)
