#!/usr/bin/env python3
"""Writes small picture files that claim many pixels ("decompression
bombs"), each a valid file of its format, with nothing but struct and zlib.

  bombs.py KIND WIDTH HEIGHT OUT

KIND: png (1-bit grey, every row compressed), tif (1-bit, one Deflate
strip), gif (two colours, one LZW clear-and-end code), bmp (8 bits, RLE8
data of nothing but its end-of-bitmap escape), bmp-core (24 bits under the
12-byte core header, no pixel data: only its header counts)."""

import struct
import sys
import zlib


def deflated_rows(width, height, filter_byte):
    row = (b'\0' if filter_byte else b'') + b'\0' * ((width + 7) // 8)
    compressor = zlib.compressobj(9)
    parts = [compressor.compress(row) for _ in range(height)]
    parts.append(compressor.flush())
    return b''.join(parts)


def png(width, height):
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    header = struct.pack('>IIBBBBB', width, height, 1, 0, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', deflated_rows(width, height, True)) +
            chunk(b'IEND', b''))


def tif(width, height):
    strip = deflated_rows(width, height, False)
    tags = [(256, 4, width), (257, 4, height), (258, 3, 1), (259, 3, 8), (262, 3, 1), (273, 4, 0),
            (277, 3, 1), (278, 4, height), (279, 4, len(strip))]
    ifd_size = 2 + 12 * len(tags) + 4
    strip_at = 8 + ifd_size
    entries = b''
    for tag, kind, value in tags:
        value = strip_at if tag == 273 else value
        packed = struct.pack('<HI', value, 0)[:4] if kind == 3 else struct.pack('<I', value)
        entries += struct.pack('<HHI', tag, kind, 1) + packed
    return b'II*\0' + struct.pack('<I', 8) + struct.pack('<H', len(tags)) + entries + b'\0\0\0\0' + strip


def gif(width, height):
    screen = struct.pack('<HHBBB', width, height, 0x80, 0, 0) + b'\0\0\0\xff\xff\xff'
    image = b',' + struct.pack('<HHHHB', 0, 0, width, height, 0)
    # Minimum code size 2: the clear code 4, then the end code 5.
    return b'GIF89a' + screen + image + b'\x02\x02\x44\x01\x00;'


def bmp(width, height):
    palette = b'\0\0\0\0\xff\xff\xff\0'
    rle = b'\0\1'
    offset = 14 + 40 + len(palette)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 8, 1, len(rle), 0, 0, 2, 0)
    return b'BM' + struct.pack('<IHHI', offset + len(rle), 0, 0, offset) + info + palette + rle


def bmp_core(width, height):
    info = struct.pack('<IHHHH', 12, width, height, 1, 24)
    return b'BM' + struct.pack('<IHHI', 26, 0, 0, 26) + info


def main(args):
    if len(args) != 4:
        sys.stderr.write(__doc__)
        sys.exit(1)
    makers = {'png': png, 'tif': tif, 'gif': gif, 'bmp': bmp, 'bmp-core': bmp_core}
    with open(args[3], 'wb') as out:
        out.write(makers[args[0]](int(args[1]), int(args[2])))


if __name__ == '__main__':
    main(sys.argv[1:])
