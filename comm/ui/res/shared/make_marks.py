#!/usr/bin/env python3
# Bitmap 11003 is one strip that three windows share (the proxy list, the server address
# pages and the server test): 0 the check of a default row or of a server that answered,
# 1 a server being tested, 2 a server that failed. Made from the pictures the dialogs'
# and the server test's scripts draw (../dlg/proxy_marks.bmp, ../art/srvtest_servers.bmp).
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', '..', '..', 'tools', 'art'))
from bmp_file import write_rgb  # noqa: E402


def read_rgb(path):
    """A 24-bit picture's rows from the top, each a list of (r, g, b), as the writer takes them."""
    data = open(path, 'rb').read()
    offset = struct.unpack_from('<I', data, 10)[0]
    width, height = struct.unpack_from('<ii', data, 18)
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in reversed(range(height)):
        line = data[offset + y * stride:]
        rows.append([(line[3 * x + 2], line[3 * x + 1], line[3 * x]) for x in range(width)])
    return rows


def main():
    check = read_rgb(os.path.join(HERE, '..', 'dlg', 'proxy_marks.bmp'))
    towers = read_rgb(os.path.join(HERE, '..', 'art', 'srvtest_servers.bmp'))
    assert len(check) == len(towers) == 16 and len(check[0]) == 16 and len(towers[0]) == 48
    # The check replaces the ready tower; the other two towers keep their places.
    write_rgb(os.path.join(HERE, 'marks.bmp'), [c + t[16:] for c, t in zip(check, towers)])


if __name__ == '__main__':
    main()
