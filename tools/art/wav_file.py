"""The wave files the sound scripts write: 16-bit mono PCM behind the RIFF, fmt and data
chunks, samples given as a function of the sample's index."""
import struct


def write_wav(path, rate, count, sample):
    """A count-sample file at rate samples a second; sample(i) gives each value in -1 .. 1."""
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(sample(i) * 32767)))) for i in range(count))
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)
