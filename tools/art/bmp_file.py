"""The bitmap files the host's picture scripts write: bottom-up rows, each padded to four
bytes, behind the file and info headers (2835 pixels a metre, as a paint program saves)."""
import struct


def _file(info_tail, bits, table=b""):
    info = struct.pack("<IiiHHIIiiII", 40, *info_tail[:4], 0, len(bits), 2835, 2835, info_tail[4], 0)
    off = 14 + len(info) + len(table)
    return b"BM" + struct.pack("<IHHI", off + len(bits), 0, 0, off) + info + table + bits


def write_rgb(path, rows):
    """A 24-bit picture; rows from the top, each a list of (r, g, b)."""
    w, h = len(rows[0]), len(rows)
    stride = (w * 3 + 3) // 4 * 4
    bits = b""
    for row in reversed(rows):
        line = b"".join(bytes((b, g, r)) for r, g, b in row)
        bits += line + b"\0" * (stride - len(line))
    with open(path, "wb") as f:
        f.write(_file((w, h, 1, 24, 0), bits))


def write_16(path, rows, palette):
    """A 16-colour picture; rows from the top, each a list of palette indices."""
    w, h = len(rows[0]), len(rows)
    palette = list(palette) + [(0, 0, 0)] * (16 - len(palette))
    stride = ((w * 4 + 31) // 32) * 4
    bits = b""
    for row in reversed(rows):
        idx = list(row) + [0] * (stride * 2 - w)
        bits += bytes((idx[i] << 4) | idx[i + 1] for i in range(0, stride * 2, 2))
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    with open(path, "wb") as f:
        f.write(_file((w, h, 1, 4, 16), bits, table))
