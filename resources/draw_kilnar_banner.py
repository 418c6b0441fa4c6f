#!/usr/bin/env python3
"""Draws the picture of Kilnar's about box (kilnar/banner.bmp beside this
script): a dark blue band fading to a lighter one with a disc on its left.
Run it again after changing the drawing; the build uses the file it
writes."""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
WIDTH, HEIGHT = 357, 106


def pixel(x, y):
    shade = x / (WIDTH - 1)
    colour = (int(24 + 40 * shade), int(40 + 80 * shade), int(96 + 120 * shade))
    dx, dy = x - 53, y - HEIGHT / 2
    distance = (dx * dx + dy * dy) ** 0.5
    if distance < 9:
        return (40, 40, 48)
    if distance < 42:
        glow = int(200 + 40 * ((dx + dy) / 84))
        return (glow, glow, min(255, glow + 12))
    return colour


def main():
    row_size = (WIDTH * 3 + 3) // 4 * 4
    rows = []
    for y in range(HEIGHT - 1, -1, -1):
        row = bytearray()
        for x in range(WIDTH):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += bytes(row_size - len(row))
        rows.append(bytes(row))
    image = b''.join(rows)
    header = struct.pack('<IiiHHIIiiII', 40, WIDTH, HEIGHT, 1, 24, 0, len(image), 3780, 3780, 0, 0)
    file_header = struct.pack('<2sIHHI', b'BM', 14 + len(header) + len(image), 0, 0, 14 + len(header))
    with open(os.path.join(HERE, 'kilnar', 'banner.bmp'), 'wb') as out:
        out.write(file_header + header + image)


if __name__ == '__main__':
    main()
