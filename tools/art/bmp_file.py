"""The bitmap and icon files the picture scripts write: bottom-up rows, each padded to four
bytes, behind the file and info headers (2835 pixels a metre, as a paint program saves).

A picture is given either as rows from the top or as a function of the pixel position;
the scripts draw both ways, and the files come out the same."""
import struct


def _file(info_tail, bits, table=b""):
    info = struct.pack("<IiiHHIIiiII", 40, *info_tail[:4], 0, len(bits), 2835, 2835, info_tail[4], 0)
    off = 14 + len(info) + len(table)
    return b"BM" + struct.pack("<IHHI", off + len(bits), 0, 0, off) + info + table + bits


def rows_of(w, h, pixel):
    """The rows from the top of a w x h picture whose pixel(x, y) gives each pixel."""
    return [[pixel(x, y) for x in range(w)] for y in range(h)]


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


def write_rgb_of(path, w, h, pixel):
    """A 24-bit w x h picture whose pixel(x, y) gives each (r, g, b)."""
    write_rgb(path, rows_of(w, h, pixel))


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


def _icon_image(rows):
    # The colour bits carry the alpha, and the AND mask still marks the clear pixels, so a
    # reader that ignores alpha cuts out the same shape. The info header's height counts both
    # halves; no resolution is given, as icon readers ignore it.
    w, h = len(rows[0]), len(rows)
    xor = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    stride = ((w + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return info + xor + mask


def write_ico(path, images):
    """An icon of 32-bit images, in the order given; each image is rows from the top, each a
    list of (r, g, b, a), and a pixel of alpha 0 is clear."""
    blobs = [_icon_image(rows) for rows in images]
    out = struct.pack("<HHH", 0, 1, len(blobs))
    offset = 6 + 16 * len(blobs)
    for rows, blob in zip(images, blobs):
        # A side of 256 is written as 0.
        out += struct.pack("<BBBBHHII", len(rows[0]) % 256, len(rows) % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    with open(path, "wb") as f:
        f.write(out + b"".join(blobs))


def write_ico_of(path, sizes, pixel):
    """An icon of square 32-bit images, one a side in sizes, whose pixel(x, y, side) gives
    each (r, g, b, a)."""
    write_ico(path, [rows_of(s, s, lambda x, y, s=s: pixel(x, y, s)) for s in sizes])


def write_256(path, rows):
    """A 256-colour picture; rows from the top, each a list of (r, g, b), at most 256 colours."""
    w, h = len(rows[0]), len(rows)
    palette = []
    for row in rows:
        for c in row:
            if c not in palette:
                palette.append(c)
    if len(palette) > 256:
        raise ValueError("more than 256 colours")
    index = {c: i for i, c in enumerate(palette)}
    stride = (w + 3) // 4 * 4
    bits = b""
    for row in reversed(rows):
        line = bytes(index[c] for c in row)
        bits += line + b"\0" * (stride - w)
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette + [(0, 0, 0)] * (256 - len(palette)))
    with open(path, "wb") as f:
        f.write(_file((w, h, 1, 8, 256), bits, table))
