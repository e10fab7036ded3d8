#!/usr/bin/env python3
"""Writes varnok.ico, the window's icon: a shield with a check mark, at 16, 32 and 48 pixels,
drawn here so that the icon comes from this tree alone. usage: make_icon.py OUT.ico"""
import struct
import sys


def pixel(x, y, size):
    """The BGRA colour of the pixel (x, y) of an icon size pixels wide."""
    u, v = (x + 0.5) / size, (y + 0.5) / size
    # The shield: straight sides above, a point below.
    half = 0.42 if v < 0.55 else 0.42 * max(0.0, (1.0 - v) / 0.45)
    inside = 0.08 < v < 0.97 and abs(u - 0.5) < half
    if not inside:
        return (0, 0, 0, 0)
    edge = abs(u - 0.5) > half - 1.6 / size or v < 0.08 + 1.6 / size
    if edge:
        return (60, 40, 20, 255)
    # The check mark: two strokes, from (0.28, 0.5) to (0.45, 0.68) to (0.74, 0.32).
    def near(ax, ay, bx, by):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy)))
        return (u - ax - t * dx) ** 2 + (v - ay - t * dy) ** 2 < (0.075) ** 2
    if near(0.28, 0.50, 0.45, 0.68) or near(0.45, 0.68, 0.74, 0.32):
        return (255, 255, 255, 255)
    return (170, 110, 30, 255)      # a blue shield (BGR order)


def image(size):
    rows = []
    for y in reversed(range(size)):     # a DIB is stored bottom row first
        rows.append(b"".join(bytes(pixel(x, y, size)) for x in range(size)))
    mask_row = ((size + 31) // 32) * 4
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    return header + b"".join(rows) + b"\0" * (mask_row * size)


def main():
    sizes = [16, 32, 48]
    images = [image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for size, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(sys.argv[1], "wb") as f:
        f.write(out + b"".join(images))


main()
