#!/usr/bin/env python3
# Bitmap 11003 is one strip that three windows share (the proxy list, the server address
# pages and the server test): 0 the check of a default row or of a server that answered,
# 1 a server being tested, 2 a server that failed. Made from the pictures the dialogs'
# and the server test's scripts draw (../dlg/proxy_marks.bmp, ../art/srvtest_servers.bmp).
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def read_bmp(path):
    data = open(path, 'rb').read()
    offset = struct.unpack_from('<I', data, 10)[0]
    width, height = struct.unpack_from('<ii', data, 18)
    stride = (width * 3 + 3) & ~3
    rows = [data[offset + y * stride: offset + y * stride + width * 3] for y in range(height)]
    return width, height, rows  # bottom-up rows of BGR bytes


def main():
    _, h, check = read_bmp(os.path.join(HERE, '..', 'dlg', 'proxy_marks.bmp'))
    w2, h2, towers = read_bmp(os.path.join(HERE, '..', 'art', 'srvtest_servers.bmp'))
    assert h == h2 == 16 and w2 == 48
    width = 48
    row = width * 3
    pad = (4 - row % 4) % 4
    data = bytearray()
    for y in range(16):
        data += check[y] + towers[y][16 * 3:] + b'\0' * pad
    head = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, 16, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(os.path.join(HERE, 'marks.bmp'), 'wb') as f:
        f.write(head + info + data)


if __name__ == '__main__':
    main()
