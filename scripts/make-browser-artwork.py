#!/usr/bin/env python3
"""Draws the metadata row's button icons into resources/ as PNG files (standard library only):
relocate-image and show-in-file-manager, 40 x 40, shown at 20 x 20. (The drop pictures come from
scripts/make-strip-buttons.cpp.)

Run from the repository root: python3 scripts/make-browser-artwork.py
"""
import math
import struct
import zlib
from pathlib import Path

SS = 4  # supersampling per axis


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0, 0, 0, 0.0)] * (w * SS) for _ in range(h * SS)]

    def fill(self, inside, colour):
        """Fills every subpixel whose centre (in output pixels) satisfies inside(x, y)."""
        for sy in range(self.h * SS):
            y = (sy + 0.5) / SS
            row = self.px[sy]
            for sx in range(self.w * SS):
                if inside((sx + 0.5) / SS, y):
                    row[sx] = colour

    def png(self):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                r = g = b = a = 0.0
                for sy in range(SS):
                    for sx in range(SS):
                        cr, cg, cb, ca = self.px[y * SS + sy][x * SS + sx]
                        r += cr * ca
                        g += cg * ca
                        b += cb * ca
                        a += ca
                n = SS * SS
                if a > 0:
                    raw += bytes((round(r / a), round(g / a), round(b / a), round(255 * a / n)))
                else:
                    raw += bytes((0, 0, 0, 0))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
                + chunk(b"IEND", b""))


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def ring(outer, inner):
    return lambda x, y: outer(x, y) and not inner(x, y)


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def relocate_icon(path):
    c = Canvas(40, 40)
    grey = (70, 70, 70, 1.0)
    c.fill(ring(circle(17, 17, 12), circle(17, 17, 8)), grey)

    def handle(x, y):
        # A thick segment from (25, 25) to (35, 35).
        t = max(0.0, min(1.0, ((x - 25) + (y - 25)) / 20))
        return math.hypot(x - (25 + 10 * t), y - (25 + 10 * t)) <= 3.2
    c.fill(handle, grey)
    Path(path).write_bytes(c.png())


def folder_icon(path):
    c = Canvas(40, 40)
    grey = (70, 70, 70, 1.0)
    c.fill(rounded_rect(4, 8, 18, 16, 2), grey)
    c.fill(ring(rounded_rect(4, 12, 36, 33, 3), rounded_rect(7.5, 15.5, 32.5, 29.5, 1.5)), grey)
    Path(path).write_bytes(c.png())


if __name__ == "__main__":
    resources = Path(__file__).resolve().parent.parent / "resources"
    relocate_icon(resources / "relocate-image.png")
    folder_icon(resources / "show-in-file-manager.png")
