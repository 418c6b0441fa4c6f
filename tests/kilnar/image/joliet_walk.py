"""Walks the Joliet tree of an ISO 9660 image with struct, the way a reader
that searches directories by name relies on it, and prints one line per
finding: `unordered PATH` (a directory whose records are not in the order
of their identifiers' UCS-2 units), `forbidden PATH` (an identifier with a
character Joliet forbids: U+0000-U+001F, * / : ; ? \\, or a surrogate),
`table_unordered` (the Joliet path table is not ordered by level, parent
number and identifier), `table_mismatch PATH` (a folder whose path table
record names another directory), then `name PATH` for every entry and
`walked N`. Usage: joliet_walk.py IMAGE [START]; START is the sector the
image was made for."""
import struct
import sys

SECTOR = 2048
FORBIDDEN = set('*/:;?\\')


def main():
    data = open(sys.argv[1], 'rb').read()
    start = int(sys.argv[2]) if len(sys.argv) > 2 else 0

    def at(absolute):
        return (absolute - start) * SECTOR

    svd = None
    n = 16
    while n * SECTOR < len(data):
        d = data[at(start + n):at(start + n) + SECTOR]
        if d[1:6] != b'CD001' or d[0] == 255:
            break
        if d[0] == 2 and d[88:90] == b'%/':
            svd = d
        n += 1
    if svd is None:
        print('no_joliet')
        return
    out = []

    def records(extent, length):
        found = []
        for k in range((length + SECTOR - 1) // SECTOR):
            d = data[at(extent + k):at(extent + k) + SECTOR]
            j = 0
            while j < SECTOR and d[j]:
                size = d[j]
                identifier = d[j + 33:j + 33 + d[j + 32]]
                if identifier not in (b'\0', b'\1'):
                    found.append((identifier, struct.unpack_from('<I', d, j + 2)[0],
                                  struct.unpack_from('<I', d, j + 10)[0], d[j + 25] & 2))
                j += size
        return found

    def bad(identifier):
        units = struct.unpack('>%dH' % (len(identifier) // 2), identifier)
        return any(u < 0x20 or 0xD800 <= u <= 0xDFFF or chr(u) in FORBIDDEN for u in units)

    tree = {}
    walked = 0
    pending = [('', struct.unpack_from('<I', svd, 158)[0], struct.unpack_from('<I', svd, 166)[0])]
    while pending:
        path, extent, length = pending.pop(0)
        tree[path] = extent
        entries = records(extent, length)
        identifiers = [e[0] for e in entries]
        if identifiers != sorted(identifiers):
            out.append('unordered /' + path)
        for identifier, child, size, folder in entries:
            name = identifier.decode('utf-16-be', 'replace')
            child_path = path + name
            walked += 1
            if bad(identifier):
                out.append('forbidden /' + child_path)
            out.append('name /' + child_path)
            if folder:
                pending.append((child_path + '/', child, size))

    table_size = struct.unpack_from('<I', svd, 132)[0]
    table = data[at(struct.unpack_from('<I', svd, 140)[0]):][:table_size]
    rows = []
    i = 0
    while i < len(table) and table[i]:
        length = table[i]
        extent, parent = struct.unpack_from('<IH', table, i + 2)
        rows.append((extent, parent, table[i + 8:i + 8 + length]))
        i += 8 + length + (length & 1)
    paths = {1: ''}
    level = {1: 0}
    keys = []
    for number, (extent, parent, identifier) in enumerate(rows, 1):
        if number > 1:
            if parent < 1 or parent >= number:
                out.append('table_unordered')
                break
            paths[number] = paths[parent] + identifier.decode('utf-16-be', 'replace') + '/'
            level[number] = level[parent] + 1
            keys.append((level[number], parent, identifier))
        if tree.get(paths[number]) != extent:
            out.append('table_mismatch /' + paths[number])
    if keys != sorted(keys):
        out.append('table_unordered')
    out.append('walked %d' % walked)
    print('\n'.join(out))


main()
