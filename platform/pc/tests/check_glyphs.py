#!/usr/bin/env python3
"""Independent reading of the console fonts for the glyph test: prints, for each height,
the code page 437 glyphs that the PC must show at 9Bh, 9Dh and AFh (cent, yen and right
guillemet), and for the 16-line font also at A (41h), one line "height code hex" each."""
import gzip
import struct
import sys

font_dir = sys.argv[1]


def psf(name):
    d = gzip.open(f"{font_dir}/{name}").read()
    mode, h = d[2], d[3]
    n = 512 if mode & 1 else 256
    glyphs = [d[4 + i * h:4 + (i + 1) * h] for i in range(n)]
    uni, pos, i = {}, 4 + n * h, 0
    while mode & 2 and pos + 1 < len(d) and i < n:
        (u,) = struct.unpack("<H", d[pos:pos + 2])
        pos += 2
        if u == 0xFFFF:
            i += 1
        elif u != 0xFFFE:
            uni.setdefault(u, glyphs[i])
    return glyphs, uni


for height, font in ((16, "default8x16.psf.gz"), (14, "Uni2-VGA14.psf.gz"), (8, "Uni2-VGA8.psf.gz")):
    _, uni = psf(font)
    for code in (0x9B, 0x9D, 0xAF) + ((0x41,) if height == 16 else ()):
        u = ord(bytes([code]).decode("cp437"))
        print(height, code, uni[u].hex())
