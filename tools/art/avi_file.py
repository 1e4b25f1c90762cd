"""The clips the animation scripts write: uncompressed 24-bit frames behind the RIFF "AVI "
header list (main header, one video stream) and the movie list, with an index."""
import struct


def _chunk(fourcc, data):
    return fourcc + struct.pack("<I", len(data)) + data + (b"\0" if len(data) & 1 else b"")


def _list(kind, body):
    return _chunk(b"LIST", kind + body)


def _rows(width, height, pixel):
    """Bottom-up rows of (r, g, b) from pixel(x, y), y counted from the top."""
    stride = (width * 3 + 3) & ~3
    out = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (stride - len(row))
        out += row
    return bytes(out)


def write_avi(path, width, height, frames, ms_per_frame, pixel):
    """frames pictures of width x height, ms_per_frame apart; pixel(frame, x, y) gives (r, g, b)."""
    size = ((width * 3 + 3) & ~3) * height
    avih = struct.pack("<10I4I", ms_per_frame * 1000, size * 1000 // max(ms_per_frame, 1), 0, 0x10, frames, 0, 1,
                       size, width, height, 0, 0, 0, 0)
    # the stream's rate as scale / rate: ms_per_frame units of a thousandth of a second
    strh = b"vids" + b"DIB " + struct.pack("<IHHIIIIIIIIhhhh", 0, 0, 0, 0, ms_per_frame, 1000, 0, frames, size,
                                           0xFFFFFFFF, 0, 0, 0, width, height)
    strf = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, size, 0, 0, 0, 0)
    hdrl = _list(b"hdrl", _chunk(b"avih", avih) + _list(b"strl", _chunk(b"strh", strh) + _chunk(b"strf", strf)))
    movie = b""
    index = b""
    for f in range(frames):
        index += b"00db" + struct.pack("<III", 0x10, 4 + len(movie), size)
        movie += _chunk(b"00db", _rows(width, height, lambda x, y: pixel(f, x, y)))
    body = b"AVI " + hdrl + _list(b"movi", movie) + _chunk(b"idx1", index)
    with open(path, "wb") as out:
        out.write(b"RIFF" + struct.pack("<I", len(body)) + body)
