"""Cursor files of our own drawing: a 32 x 32 two-colour cursor whose strokes are black with
a one-pixel white edge, so that they stay visible on the black chart pages and on light
dialogs alike."""
import struct

N = 32


def outlined_cursor(shape, hot=(15, 15)):
    """The bytes of a .cur file; shape(x, y) is true for the pixels of the strokes."""
    xor = bytearray()
    mask = bytearray()
    for y in range(N - 1, -1, -1):  # bottom row first
        xbits = mbits = 0
        for x in range(N):
            ink = shape(x, y)
            halo = any(shape(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1))
            if ink:
                pass  # black
            elif halo:
                xbits |= 1 << (31 - x)  # the white edge
            else:
                mbits |= 1 << (31 - x)  # transparent
        xor += struct.pack(">I", xbits)
        mask += struct.pack(">I", mbits)
    info = struct.pack("<IiiHHIIiiII", 40, N, N * 2, 1, 1, 0, len(xor) + len(mask), 0, 0, 2, 0)
    image = info + bytes((0, 0, 0, 0, 255, 255, 255, 0)) + xor + mask
    head = struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", N, N, 2, 0, hot[0], hot[1], len(image), 22)
    return head + image


def write_cursor(path, shape, hot=(15, 15)):
    with open(path, "wb") as f:
        f.write(outlined_cursor(shape, hot))
