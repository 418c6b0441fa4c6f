#!/usr/bin/env python3
"""Damages the session that begins at block START of an emulated recorder's
disc image (Kilnar's own, with at least one folder besides the root), the
way a damaged or crafted disc would be: damage_session.py DISC START CASE.
Cases: unknown-parent, identifier-255, record-past-block, path-table-size,
extent-beyond-disc, parents-directory, no-primary."""
import struct
import sys

BLOCK = 2048


def primaries(data, start):
    """The blocks of every primary descriptor before the terminator (Kilnar
    repeats it)."""
    found = []
    for block in range(start + 16, start + 56):
        kind = data[block * BLOCK]
        if kind == 255:
            break
        if kind == 1:
            found.append(block * BLOCK)
    return found


def main(disc, start, case):
    data = bytearray(open(disc, 'rb').read())
    primary = (start + 16) * BLOCK
    table = struct.unpack_from('<I', data, primary + 140)[0] * BLOCK
    root_extent = struct.unpack_from('<I', data, table + 2)[0]
    second = table + 10  # the root's record takes 8 + 1 + 1 pad bytes
    if case == 'unknown-parent':
        struct.pack_into('<H', data, second + 6, 99)
    elif case == 'identifier-255':
        data[second] = 255
    elif case == 'path-table-size':
        for at in primaries(data, start):
            struct.pack_into('<I', data, at + 132, 0x7FFFFFF0)
            struct.pack_into('>I', data, at + 136, 0x7FFFFFF0)
    elif case == 'extent-beyond-disc':
        struct.pack_into('<I', data, second + 2, 400000)
    elif case == 'parents-directory':
        struct.pack_into('<I', data, second + 2, root_extent)
    elif case == 'no-primary':
        for at in primaries(data, start):
            data[at] = 0
    elif case == 'record-past-block':
        # Skipped folder records of 250 bytes fill the root's directory
        # after its last record, and the last of them runs past the block.
        directory = root_extent * BLOCK
        at = 0
        while data[directory + at] != 0:
            at += data[directory + at]
        while at < BLOCK:
            record = bytearray(250)
            record[0] = 250
            record[25] = 2
            record[32] = 1
            record[33] = ord('X')
            data[directory + at:directory + min(at + 250, BLOCK)] = record[:min(250, BLOCK - at)]
            at += 250
    else:
        sys.exit('unknown case ' + case)
    open(disc, 'wb').write(data)


if __name__ == '__main__':
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(sys.argv[1], int(sys.argv[2]), sys.argv[3])
