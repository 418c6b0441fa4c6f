#!/usr/bin/env python3
"""Writes blocks of dragged playlist entries, with nothing but struct, as
another player (or a damaged one) would hand them over.

  entries_blocks.py DIR SOURCE   one file per case in DIR, named after it,
                                 the blocks claiming instance SOURCE

Block (little-endian unsigned 32-bit fields): size of the rest, source,
record count, records. Record: size of the rest, kind (0 file, 1 folder),
entry token, URL length with its zero, the URL, and for files the volume."""

import os
import struct
import sys


def record(kind, url, volume=None, token=7, url_length=None, size_change=0):
    data = url.encode('utf-8') + b'\0'
    rest = struct.pack('<III', kind, token, len(data) if url_length is None else url_length) + data
    if volume is not None:
        rest += struct.pack('<I', volume)
    return struct.pack('<I', len(rest) + size_change) + rest


def block(source, records, count=None, size_change=0):
    body = struct.pack('<II', source, len(records) if count is None else count) + b''.join(records)
    return struct.pack('<I', len(body) + size_change) + body


def cases(source):
    foreign = [record(0, 'http://example.invalid/a.ogg', 150), record(1, 'file:///m/dir'),
               record(0, 'file:///m/b.wav', 40)]
    whole = block(source, foreign)
    return {
        'foreign': whole,
        'empty': block(source, []),
        # The size field promises more than there is.
        'cut_short': whole[:-6],
        'record_past_end': block(source, [record(0, 'file:///m/c.wav', 50, size_change=64)]),
        'url_past_record': block(source, [record(0, 'file:///m/c.wav', 50, url_length=400)]),
        'url_without_zero': block(source, [record(1, 'file:///m/dir', url_length=5)]),
        'more_records_than_bytes': block(source, foreign, count=1000),
        'unusable_kind': block(source, [record(0, 'file:///m/c.wav', 50), record(7, 'file:///m/x')]),
        # A URL field of nothing but its zero, or with a zero before its text.
        'url_only_zero': block(source, [record(0, 'file:///m/c.wav', 50), record(0, '', 50)]),
        'folder_url_only_zero': block(source, [record(1, '')]),
        'url_zero_first': block(source, [record(0, '\0http://h/x.mp3', 50)]),
    }


def main(args):
    if len(args) != 2:
        sys.stderr.write(__doc__)
        sys.exit(1)
    for name, data in cases(int(args[1])).items():
        with open(os.path.join(args[0], name + '.bin'), 'wb') as out:
            out.write(data)


if __name__ == '__main__':
    main(sys.argv[1:])
