#!/usr/bin/env python3
"""Draws the Orbalise icon (an orange orb framed by the corners of a capture zone).

    make_icon.py [orbalise.ico]      the multi-size .ico of the Windows program, kept in
                                     the sources; run it again after changing the drawing
    make_icon.py --png SIZE FILE     one size as a PNG, for the desktops of Linux (made
                                     by the build)"""
import math
import struct
import sys
import zlib


def pixel(size, x, y):
    """RGBA of one pixel: a shaded orb inside four corner marks."""
    c = (size - 1) / 2
    r = size * 0.30
    d = math.hypot(x - c, y - c)
    if d <= r:
        # light from the upper left
        lx, ly = (x - c + r * 0.35) / r, (y - c + r * 0.35) / r
        shade = max(0.0, 1.0 - 0.55 * math.hypot(lx, ly))
        edge = min(1.0, (r - d) + 0.5)
        return (int(235 * (0.55 + 0.45 * shade)), int(120 * (0.45 + 0.55 * shade)), int(30 + 60 * shade), int(255 * edge))
    m = max(1, size // 16)          # stroke
    arm = size // 4                 # length of a corner mark
    inset = max(0, size // 16)
    lo, hi = inset, size - 1 - inset
    near_x = x - lo < m or hi - x < m
    near_y = y - lo < m or hi - y < m
    in_arm_x = x - lo < arm or hi - x < arm
    in_arm_y = y - lo < arm or hi - y < arm
    if lo <= x <= hi and lo <= y <= hi and ((near_x and in_arm_y) or (near_y and in_arm_x)):
        return (40, 70, 140, 255)
    return (0, 0, 0, 0)


def png(size):
    rows = b"".join(b"\0" + b"".join(bytes(pixel(size, x, y)) for x in range(size)) for y in range(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def ico(sizes):
    images = [png(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for s, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


if __name__ == "__main__":
    if sys.argv[1:2] == ["--png"]:
        with open(sys.argv[3], "wb") as f:
            f.write(png(int(sys.argv[2])))
    else:
        with open(sys.argv[1] if len(sys.argv) > 1 else "orbalise.ico", "wb") as f:
            f.write(ico([16, 24, 32, 48, 256]))
