#!/usr/bin/env python3
"""Draws the quick introduction's arrow (intro/ beside this script): a
29 x 29 picture with 8 bits per pixel whose tip is its top-right corner,
pointing up and to the right, and its shape, one byte per pixel, rows top
first (1 inside, 0 outside). Run it again after changing the drawing; the
build uses the files it writes."""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 29

# The palette's first entries; the rest stay black.
PALETTE = [(0, 0, 0), (255, 214, 40), (196, 140, 0)]
OUTLINE, FILL, SHADE = 0, 1, 2


def inside_head(x, y):
    """The head: a triangle with its point at the top-right corner."""
    # Edges of the triangle (29, 0), (12, 0), (29, 17) in pixel-centre space.
    return x + 0.5 >= 12 and y + 0.5 <= 17 and (x + 0.5) - (y + 0.5) >= 12


def inside_shaft(x, y):
    """The shaft: a band along the diagonal from the lower-left corner."""
    cx, cy = x + 0.5, y + 0.5
    along = (cx - (SIZE - cy)) / 2 ** 0.5  # distance from the diagonal
    reach = (cx + (SIZE - cy)) / 2 ** 0.5  # how far up the diagonal
    return abs(along) <= 3.2 and 1.0 <= reach <= 30


def shape():
    return [[1 if inside_head(x, y) or inside_shaft(x, y) else 0 for x in range(SIZE)] for y in range(SIZE)]


def picture(mask):
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            if not mask[y][x]:
                row.append(OUTLINE)
                continue
            edge = any(not (0 <= x + dx < SIZE and 0 <= y + dy < SIZE) or not mask[y + dy][x + dx]
                       for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            row.append(OUTLINE if edge else (SHADE if x < y - 8 else FILL))
        rows.append(row)
    return rows


def bmp(rows):
    stride = (SIZE + 3) // 4 * 4
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    palette += b"\0\0\0\0" * (256 - len(PALETTE))
    pixels = b"".join(bytes(row) + b"\0" * (stride - SIZE) for row in reversed(rows))
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 8, 0, len(pixels), 2835, 2835, 256, 0)
    offset = 14 + len(info) + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + palette + pixels


def main():
    mask = shape()
    folder = os.path.join(HERE, "intro")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "arrow.bmp"), "wb") as f:
        f.write(bmp(picture(mask)))
    with open(os.path.join(folder, "arrow-mask.bin"), "wb") as f:
        f.write(bytes(value for row in mask for value in row))
    for row in mask:
        print("".join("#" if v else "." for v in row))


if __name__ == "__main__":
    main()
