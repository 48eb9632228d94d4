#!/usr/bin/env python3
"""Decodes an 8-bit RGB PNG on its own (zlib only) for the PNG test: prints the width and
height, then the colour of each pixel asked for as RRGGBB.
usage: png_pixels.py FILE x,y ..."""
import struct
import sys
import zlib

data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
pos, idat, width = 8, b"", 0
while pos < len(data):
    (n,) = struct.unpack(">I", data[pos:pos + 4])
    kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
    (crc,) = struct.unpack(">I", data[pos + 8 + n:pos + 12 + n])
    assert zlib.crc32(kind + body) == crc, "bad CRC"
    if kind == b"IHDR":
        width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        assert (depth, colour) == (8, 2), "not 8-bit RGB"
    elif kind == b"IDAT":
        idat += body
    pos += 12 + n
raw = zlib.decompress(idat)
stride = 1 + 3 * width
assert len(raw) == stride * height, "wrong size"
print(width, height)
for arg in sys.argv[2:]:
    x, y = map(int, arg.split(","))
    assert raw[y * stride] == 0
    p = y * stride + 1 + 3 * x
    print("%02X%02X%02X" % tuple(raw[p:p + 3]))
