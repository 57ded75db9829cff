#!/usr/bin/env python3
"""What the scenarios read from a run, with the standard library only: zorbsim's trace and
other JSON lines, and its 8-bit indexed screenshots (pixels and palette).

Scripts that source common.bash have this folder on PYTHONPATH: `import scenario_tools`.
As a program:
  scenario_tools.py count FILE.png X1 Y1 X2 Y2 [COLOUR]   pixels of the colour (or non-black)
  scenario_tools.py differ A.png B.png X1 Y1 X2 Y2        pixels whose index differs
  scenario_tools.py size FILE.png                         prints the width and height
  scenario_tools.py first-refresh TRACE | last-refresh TRACE
  scenario_tools.py screen-digest FILE.png                sha256 of the palette and the pixels
"""
import hashlib
import json
import struct
import sys
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def read_json_lines(path):
    """One JSON value per non-empty line: zorbsim's trace, sound_measure.py's tones."""
    with open(path) as f:
        return [json.loads(line) for line in f if line.strip()]


read_trace = read_json_lines


def first_refresh(path):
    """The refresh of the trace's first frame of play, or None for a run that never played."""
    trace = read_json_lines(path)
    return trace[0]["refresh"] if trace else None


def last_refresh(path):
    trace = read_json_lines(path)
    return trace[-1]["refresh"] if trace else None


def chunks(path):
    """The PNG's chunks as (kind, body)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != PNG_SIGNATURE:
        raise ValueError(path + ": not a PNG")
    pos = 8
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        yield kind, data[pos + 8:pos + 8 + length]
        pos += 12 + length


def _unfilter(raw, width, height):
    rows, prev, stride = [], bytearray(width), width + 1
    for y in range(height):
        filt, line = raw[y * stride], bytearray(raw[y * stride + 1:(y + 1) * stride])
        for x in range(width if filt else 0):
            a = line[x - 1] if x else 0
            b = prev[x]
            c = prev[x - 1] if x else 0
            if filt == 1:
                line[x] = (line[x] + a) & 255
            elif filt == 2:
                line[x] = (line[x] + b) & 255
            elif filt == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif filt == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return rows


def read_png(path):
    """The 8-bit indexed picture as (width, height, rows of palette indices)."""
    idat, width, height = b"", 0, 0
    for kind, body in chunks(path):
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour != 3:
                raise ValueError(path + ": not an 8-bit indexed PNG")
        elif kind == b"IDAT":
            idat += body
    return width, height, _unfilter(zlib.decompress(idat), width, height)


def size(path):
    """The picture's width and height, from its header alone."""
    for kind, body in chunks(path):
        if kind == b"IHDR":
            return struct.unpack(">II", body[:8])
    raise ValueError(path + ": no header")


def pixels(path):
    """The picture's rows of palette indices."""
    return read_png(path)[2]


def palette(path):
    """The PNG's palette as (r, g, b) 0-255: the DAC as the screenshot caught it."""
    for kind, body in chunks(path):
        if kind == b"PLTE":
            return [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
    raise ValueError(path + ": no palette")


def screen_digest(path):
    """sha256 of what the player sees: the palette and every pixel's index, not the PNG's bytes
    (which change with the compressor's version)."""
    digest = hashlib.sha256()
    for rgb in palette(path):
        digest.update(bytes(rgb))
    for row in pixels(path):
        digest.update(row)
    return digest.hexdigest()


def count(path, x1, y1, x2, y2, colour=None):
    """Pixels in the box (both ends included) of the colour, or non-black ones without one."""
    rows = pixels(path)
    n = 0
    for y in range(y1, y2 + 1):
        for x in range(x1, x2 + 1):
            v = rows[y][x]
            n += (v == colour) if colour is not None else (v != 0)
    return n


def differ(path_a, path_b, x1, y1, x2, y2):
    """Pixels in the box (both ends included) whose index differs between two pictures."""
    a, b = pixels(path_a), pixels(path_b)
    return sum(a[y][x] != b[y][x] for y in range(y1, y2 + 1) for x in range(x1, x2 + 1))


def _main(args):
    if len(args) > 1 and args[0] == "count":
        print(count(args[1], *[int(a) for a in args[2:]]))
    elif len(args) > 2 and args[0] == "differ":
        print(differ(args[1], args[2], *[int(a) for a in args[3:]]))
    elif len(args) == 2 and args[0] in ("first-refresh", "last-refresh"):
        refresh = (first_refresh if args[0] == "first-refresh" else last_refresh)(args[1])
        print("" if refresh is None else refresh)
    elif len(args) == 2 and args[0] == "size":
        print(*size(args[1]))
    elif len(args) == 2 and args[0] == "screen-digest":
        print(screen_digest(args[1]))
    else:
        sys.exit(__doc__.split("As a program:\n", 1)[1])


if __name__ == "__main__":
    _main(sys.argv[1:])
