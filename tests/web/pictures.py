"""Pictures as (width, height, RGBA bytes): zorbsim's indexed PNG screenshots and the browser's
own read, compared, and written back for a look."""
import os
import struct
import sys
import time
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


def png_rgba(data):
    """A browser's screenshot (an 8-bit RGB or RGBA PNG) as (width, height, RGBA bytes)."""
    at, chunks, header = 8, [], None
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            chunks.append(body)
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f'an unexpected PNG: depth {depth}, colour type {colour}, interlace {interlace}')
    step = 4 if colour == 6 else 3
    raw, stride = zlib.decompress(b''.join(chunks)), width * step
    out, previous = bytearray(), bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up, corner = previous[i], previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                nearest = min((abs(p - left), 0, left), (abs(p - up), 1, up), (abs(p - corner), 2, corner))[2]
                line[i] = (line[i] + nearest) & 0xFF
        previous = line
        for x in range(width):
            out += line[x * step:x * step + 3] + (line[x * step + 3:x * step + 4] if step == 4 else b'\xff')
    return width, height, bytes(out)


def differing_pixels(a, b, rows=None):
    """None when two pictures are the same (in their first `rows` rows), else how they differ.
    Alpha counts: a transparent canvas is no monitor's picture."""
    if a[:2] != b[:2]:
        return f'size {a[0]}x{a[1]} against {b[0]}x{b[1]}'
    end = len(a[2]) if rows is None else rows * a[0] * 4
    n = sum(1 for i in range(0, end, 4) if a[2][i:i + 4] != b[2][i:i + 4])
    return f'{n} pixels differ' if n else None


def write_rgba_png(path, picture):
    width, height, rgba = picture
    raw = b''.join(b'\0' + rgba[y * width * 4:(y + 1) * width * 4] for y in range(height))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def canvas_becomes(browser, expected, timeout_s, what, keep_in, fail):
    """Waits for the canvas to equal a picture (the text cursor blinks, so it may take a beat);
    else keeps both pictures in `keep_in` and fails."""
    deadline = time.monotonic() + timeout_s
    last = None
    while time.monotonic() < deadline:
        last = differing_pixels(browser.canvas_rgba(), expected)
        if last is None:
            return True
        time.sleep(0.05)
    name = ''.join(c if c.isalnum() else '_' for c in what)
    write_rgba_png(os.path.join(keep_in, f'page_{name}.png'), browser.canvas_rgba())
    write_rgba_png(os.path.join(keep_in, f'zorbsim_{name}.png'), expected)
    fail(f'{what}: the canvas never equalled zorbsim\'s screen ({last}); both kept in {keep_in}')
    return False


def cannon_x(picture, colour=(32, 243, 49), rows=range(189, 197)):
    """The cannon's leftmost column in a picture of play, or None when it is not there."""
    width, _, rgba = picture
    columns = [x for y in rows for x in range(width)
               if tuple(rgba[(y * width + x) * 4:(y * width + x) * 4 + 3]) == colour]
    return min(columns) if columns else None
