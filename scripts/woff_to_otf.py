#!/usr/bin/env python3
"""Unpacks a WOFF 1.0 font into the plain OpenType file it wraps.

Windows cannot load WOFF files as application fonts, so the vendored icon font is kept unpacked:
    scripts/woff_to_otf.py material-icons-outlined.woff src/theme/fonts/MaterialIconsOutlined-Regular.otf
"""
import math
import struct
import sys
import zlib


def unpack(woff: bytes) -> bytes:
    signature, flavor, _length, count, _reserved, _total = struct.unpack('>4sLLHHL', woff[:20])
    if signature != b'wOFF':
        raise ValueError('not a WOFF 1.0 file')
    tables = []
    for i in range(count):
        tag, offset, packed, size, checksum = struct.unpack('>4sLLLL', woff[44 + 20 * i:64 + 20 * i])
        data = woff[offset:offset + packed]
        table = zlib.decompress(data) if packed < size else data
        if len(table) != size:
            raise ValueError('table %r has the wrong size' % tag)
        tables.append((tag, table, checksum))
    tables.sort(key=lambda t: t[0])

    power = 1
    while power * 2 <= count:
        power *= 2
    header = struct.pack('>LHHHH', flavor, count, power * 16, int(math.log2(power)), count * 16 - power * 16)
    directory = bytearray()
    body = bytearray()
    start = 12 + 16 * count
    for tag, table, checksum in tables:
        directory += struct.pack('>4sLLL', tag, checksum, start + len(body), len(table))
        body += table
        body += b'\0' * (-len(body) % 4)
    return header + bytes(directory) + bytes(body)


if __name__ == '__main__':
    with open(sys.argv[1], 'rb') as source:
        font = unpack(source.read())
    with open(sys.argv[2], 'wb') as target:
        target.write(font)
