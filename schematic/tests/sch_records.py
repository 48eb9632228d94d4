#!/usr/bin/env python3
"""Independent encoder and decoder of the drawing file's records, written from the
record layout alone (little-endian; element 72 bytes, wire 20, text 116).

  sch_records.py make-rc OUT   writes the RC drawing (V1, G1, C1, ground, output
                               marker and one wire; 380 bytes)
  sch_records.py decode FILE   prints one line per record
"""
import struct
import sys

ELEMENT = struct.Struct("<hh4hH10s3dhhhhhhhhhhI")  # 72 bytes
WIRE = struct.Struct("<8hI")                       # 20 bytes
TEXT = struct.Struct("<4h100shIh")                 # 116 bytes
assert (ELEMENT.size, WIRE.size, TEXT.size) == (72, 20, 116)


def element(variant, kind, name, symbolic, x, y, label, size, last):
    return ELEMENT.pack(variant, kind, 0, 0, 0, 0, 0, name.encode(), 1.0, 1.0, 1.0,
                        symbolic, 0, x, y, label[0], label[1], -1000, -1000,
                        size[0], size[1], 0 if last else 1)


def make_rc(out):
    data = b"".join([
        element(0, 3, "V1", 0, 100, 100, (24, 30), (20, 60), False),
        element(0, 0, "G1", 1, 110, 90, (30, -16), (60, 20), False),
        element(1, 1, "C1", 1, 160, 100, (24, 30), (20, 60), False),
        element(0, 12, "_G1", 1, 100, 160, (0, 0), (20, 20), False),
        element(0, 13, "_V1", 1, 170, 90, (0, 0), (20, 20), True),
        WIRE.pack(110, 160, 170, 160, -1000, -1000, 0, 0, 0),
    ])
    assert len(data) == 380
    with open(out, "wb") as f:
        f.write(data)


def cstr(b):
    return b.split(b"\0", 1)[0].decode("latin-1")


def decode(path):
    data = open(path, "rb").read()
    pos = 0
    lists = [("E", ELEMENT), ("W", WIRE), ("T", TEXT)]
    for tag, rec in lists:
        while pos + rec.size <= len(data):
            f = rec.unpack_from(data, pos)
            pos += rec.size
            if tag == "E":
                if not 0 <= f[1] <= 18:
                    break
                print("E variant=%d kind=%d nodes=%d,%d,%d,%d name=%s values=%g,%g,%g "
                      "symbolic=%d selected=%d pos=%d,%d label=%d,%d ghost=%d,%d size=%d,%d last=%d"
                      % (f[0], f[1], f[2], f[3], f[4], f[5], cstr(f[7]), f[8], f[9], f[10],
                         f[11], f[12], f[13], f[14], f[15], f[16], f[17], f[18], f[19], f[20],
                         f[21] == 0))
                last = f[21] == 0
            elif tag == "W":
                print("W %d,%d-%d,%d ghost=%d,%d first=%d selected=%d last=%d"
                      % (f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8] == 0))
                last = f[8] == 0
            else:
                print("T pos=%d,%d size=%d,%d text=%s selected=%d length=%d last=%d"
                      % (f[0], f[1], f[2], f[3], cstr(f[4]), f[5], f[7], f[6] == 0))
                last = f[6] == 0
            if last:
                break
    print("rest=%d" % (len(data) - pos))


if __name__ == "__main__":
    if sys.argv[1] == "make-rc":
        make_rc(sys.argv[2])
    else:
        decode(sys.argv[2])
