#!/usr/bin/env python3
"""Writes the PC's code page 437 glyph tables as C++ from Debian's console fonts.

8 x 16: console-data's default8x16, a code page 437 font with a Unicode table (checked
here).  8 x 14 and 8 x 8: console-data's cp865 fonts, which are in code-page order and
equal code page 437 except at 9Bh, 9Dh and AFh; those three come from
console-setup-linux's Uni2-VGA14 and Uni2-VGA8 through their Unicode tables.

usage: make_glyphs.py FONT_DIR OUTPUT.cpp
"""
import gzip
import os
import struct
import sys

# Code page 437 positions where the cp865 fonts differ, and the characters they must show.
SUBSTITUTED = {0x9B: 0x00A2, 0x9D: 0x00A5, 0xAF: 0x00BB}


def load_psf1(path):
    data = gzip.open(path).read()
    if data[:2] != b"\x36\x04":
        sys.exit(f"{path}: not a PSF1 font")
    mode, height = data[2], data[3]
    count = 512 if mode & 1 else 256
    glyphs = [data[4 + i * height:4 + (i + 1) * height] for i in range(count)]
    if any(len(g) != height for g in glyphs):
        sys.exit(f"{path}: truncated")
    unicode = {}
    if mode & 2:
        pos, i = 4 + count * height, 0
        while pos + 1 < len(data) and i < count:
            (u,) = struct.unpack("<H", data[pos:pos + 2])
            pos += 2
            if u == 0xFFFF:
                i += 1
            elif u != 0xFFFE:
                unicode.setdefault(u, i)
    return height, glyphs, unicode


def cp437_unicode(code):
    if code < 32 or code == 127:
        return None  # the control-code glyphs have no single Unicode spelling to check
    return ord(bytes([code]).decode("cp437"))


def table_16(font_dir):
    height, glyphs, uni = load_psf1(os.path.join(font_dir, "default8x16.psf.gz"))
    if height != 16:
        sys.exit("default8x16: not 16 scan lines")
    for code in range(256):
        u = cp437_unicode(code)
        if u is not None and uni.get(u) is not None and glyphs[uni[u]] != glyphs[code]:
            sys.exit(f"default8x16: glyph {code:02X}h is not code page 437")
    return glyphs[:256]


def table_cp865(font_dir, height):
    h, glyphs, _ = load_psf1(os.path.join(font_dir, f"cp865-8x{height}.psf.gz"))
    uh, uglyphs, uni = load_psf1(os.path.join(font_dir, f"Uni2-VGA{height}.psf.gz"))
    if h != height or uh != height:
        sys.exit(f"8x{height} fonts: wrong height")
    table = list(glyphs[:256])
    for code, u in SUBSTITUTED.items():
        if u not in uni:
            sys.exit(f"Uni2-VGA{height}: no glyph for U+{u:04X}")
        table[code] = uglyphs[uni[u]]
    return table


def main():
    font_dir, out = sys.argv[1], sys.argv[2]
    tables = {16: table_16(font_dir), 14: table_cp865(font_dir, 14), 8: table_cp865(font_dir, 8)}
    lines = ["// Generated at build time from Debian's console fonts by make_glyphs.py.",
             '#include "platform/pc/glyphs.h"', "", "namespace pc {", "namespace {"]
    for height, glyphs in tables.items():
        lines.append(f"const uint8_t kGlyphs{height}[256 * {height}] = {{")
        for code, g in enumerate(glyphs):
            lines.append("  " + ", ".join(f"0x{b:02X}" for b in g) + f",  // {code:02X}")
        lines.append("};")
    lines += ["}  // namespace", "",
              "const uint8_t* glyph(int height, uint8_t code) {",
              "  switch (height) {",
              "    case 16: return kGlyphs16 + code * 16;",
              "    case 14: return kGlyphs14 + code * 14;",
              "    case 8: return kGlyphs8 + code * 8;",
              "    default: return nullptr;",
              "  }",
              "}", "", "}  // namespace pc", ""]
    tmp = out + ".tmp"
    with open(tmp, "w") as f:
        f.write("\n".join(lines))
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
