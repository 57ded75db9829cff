"""Pictures as (width, height, RGBA bytes): zorbsim's indexed PNG screenshots read, compared,
and written back for a look."""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'scenarios', 'lib'))
from scenario_tools import palette, pixels  # noqa: E402


def indexed_png_rgba(path):
    rows, colours = pixels(path), palette(path)
    out = bytearray()
    for row in rows:
        for index in row:
            out += bytes(colours[index]) + b'\xff'
    return len(rows[0]), len(rows), bytes(out)


def differing_pixels(a, b, rows=None):
    """None when two pictures are the same (in their first `rows` rows), else how they differ."""
    if a[:2] != b[:2]:
        return f'size {a[0]}x{a[1]} against {b[0]}x{b[1]}'
    end = len(a[2]) if rows is None else rows * a[0] * 4
    n = sum(1 for i in range(0, end, 4) if a[2][i:i + 3] != b[2][i:i + 3])
    return f'{n} pixels differ' if n else None


def write_rgba_png(path, picture):
    width, height, rgba = picture
    raw = b''.join(b'\0' + rgba[y * width * 4:(y + 1) * width * 4] for y in range(height))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))
