#!/usr/bin/env python3
# Writes the 16-colour bitmap a host carries for the tab window's "more" button (28592):
# a chevron pointing up, 9 by 9. Run it after changing the drawing; '#' is black, '.' the
# button face (light grey).
import struct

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
    rows = [r for r in art.strip('\n').split('\n')]
    w, h = len(rows[0]), len(rows)
    palette = [(0, 0, 0), (192, 192, 192)] + [(0, 0, 0)] * 14
    stride = ((w * 4 + 31) // 32) * 4
    bits = b''
    for r in reversed(rows):
        idx = [0 if c == '#' else 1 for c in r] + [0] * (stride * 2 - w)
        bits += bytes((idx[i] << 4) | idx[i + 1] for i in range(0, stride * 2, 2))
    table = b''.join(bytes((b, g, r, 0)) for r, g, b in palette)
    off = 14 + 40 + len(table)
    head = b'BM' + struct.pack('<IHHI', off + len(bits), 0, 0, off)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 4, 0, len(bits), 2835, 2835, 16, 0)
    with open(name, 'wb') as f:
        f.write(head + info + table + bits)

write('more_button.bmp', MORE)
