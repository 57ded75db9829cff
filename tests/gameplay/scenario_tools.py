#!/usr/bin/env python3
"""Small readers for the gameplay scenarios: zorbsim's trace lines and its indexed PNGs."""
import json
import struct
import sys
import zlib


def read_trace(path):
    with open(path) as f:
        return [json.loads(line) for line in f if line.strip()]


def read_png(path):
    """The 8-bit indexed picture as (width, height, rows of palette indices)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour != 3:
                raise ValueError(path + ": not an 8-bit indexed PNG")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    rows, prev, stride = [], bytearray(width), width + 1
    for y in range(height):
        filt, line = raw[y * stride], bytearray(raw[y * stride + 1:(y + 1) * stride])
        for x in range(width):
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
    return width, height, rows


def count(path, x1, y1, x2, y2, colour=None):
    """Pixels in the box (both ends included) of the colour, or non-black ones without one."""
    _, _, rows = read_png(path)
    n = 0
    for y in range(y1, y2 + 1):
        for x in range(x1, x2 + 1):
            v = rows[y][x]
            n += (v == colour) if colour is not None else (v != 0)
    return n


def differ(path_a, path_b, x1, y1, x2, y2):
    """Pixels in the box (both ends included) whose index differs between two pictures."""
    _, _, a = read_png(path_a)
    _, _, b = read_png(path_b)
    return sum(a[y][x] != b[y][x] for y in range(y1, y2 + 1) for x in range(x1, x2 + 1))


if __name__ == "__main__":
    if len(sys.argv) > 2 and sys.argv[1] == "count":
        print(count(sys.argv[2], *[int(a) for a in sys.argv[3:]]))
    elif len(sys.argv) > 3 and sys.argv[1] == "differ":
        print(differ(sys.argv[2], sys.argv[3], *[int(a) for a in sys.argv[4:]]))
    else:
        sys.exit("usage: scenario_tools.py count FILE.png X1 Y1 X2 Y2 [COLOUR]\n"
                 "       scenario_tools.py differ A.png B.png X1 Y1 X2 Y2")
