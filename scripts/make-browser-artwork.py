#!/usr/bin/env python3
"""Draws the browser views' pictures into resources/ as PNG files (standard library only).

drop-images-active / drop-images-inactive: the empty list's and the drop overlay's picture, a
dashed frame around a photo with an arrow into it. relocate-image / show-in-file-manager: the
metadata row's button icons (40 x 40, shown at 20 x 20).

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

    def plot(self, x, y, colour):
        if 0 <= x < self.w * SS and 0 <= y < self.h * SS:
            self.px[y][x] = colour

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


def triangle(a, b, c):
    def sign(p, q, r):
        return (p[0] - r[0]) * (q[1] - r[1]) - (q[0] - r[0]) * (p[1] - r[1])

    def inside(x, y):
        p = (x, y)
        d1, d2, d3 = sign(p, a, b), sign(p, b, c), sign(p, c, a)
        neg = d1 < 0 or d2 < 0 or d3 < 0
        pos = d1 > 0 or d2 > 0 or d3 > 0
        return not (neg and pos)
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def drop_picture(colour, path):
    w, h = 240, 180
    c = Canvas(w, h)
    rgba = colour + (1.0,)
    # Dashed frame: a ring kept only on the dashes.
    frame = ring(rounded_rect(4, 4, w - 4, h - 4, 18), rounded_rect(8, 8, w - 8, h - 8, 14))

    def dashed(x, y):
        if not frame(x, y):
            return False
        along = x if (y < 10 or y > h - 10) else y
        return int(along // 12) % 2 == 0
    c.fill(dashed, rgba)
    # A photo: frame, sun and two hills.
    px0, py0, px1, py1 = 70, 62, 170, 140
    c.fill(ring(rounded_rect(px0, py0, px1, py1, 6), rounded_rect(px0 + 5, py0 + 5, px1 - 5, py1 - 5, 3)), rgba)
    c.fill(circle(145, 85, 9), rgba)
    c.fill(lambda x, y: triangle((px0 + 8, py1 - 8), (108, 92), (140, py1 - 8))(x, y), rgba)
    c.fill(lambda x, y: triangle((120, py1 - 8), (142, 108), (px1 - 8, py1 - 8))(x, y), rgba)
    # An arrow coming down into the photo.
    c.fill(lambda x, y: 113 <= x <= 127 and 20 <= y <= 42, rgba)
    c.fill(triangle((100, 40), (140, 40), (120, 58)), rgba)
    Path(path).write_bytes(c.png())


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
    drop_picture((30, 110, 200), resources / "drop-images-active.png")
    drop_picture((150, 150, 150), resources / "drop-images-inactive.png")
    relocate_icon(resources / "relocate-image.png")
    folder_icon(resources / "show-in-file-manager.png")
